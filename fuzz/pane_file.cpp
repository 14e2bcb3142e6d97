// A text file sent through the transmit pane, as the operator picks any file:
// every byte but NUL reaches the PSK transmitter once, in order, and a line
// end empties the pane. The main window is loaded once, on the recording
// engine; each input is the file.
#include "DdeSandbox.h"

#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AudioDevices.h"
#include "platform/CallJournal.h"
#include "platform/FakePrompts.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "psk/PSKXcvr.h"
#include "pskengine/EngineCalls.h"
#include "pskengine/FakePskEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextEdit>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &bytes)
{
    std::fprintf(stderr, "pane_file: %s; file of %lld bytes \"%s\"\n", what,
                 static_cast<long long>(bytes.size()), bytes.left(200).toPercentEncoding().constData());
    __builtin_trap();
}

pskengine::FakePskEngine &engine()
{
    static pskengine::FakePskEngine fake;
    return fake;
}

mainwindow::MorvaneMain &loaded()
{
    static mainwindow::MorvaneMain &main = [] () -> mainwindow::MorvaneMain & {
        platform::settingsFor("Morvane").setValue("General", "Mode", "0");
        platform::settingsFor("Morvane").setValue("General", "Callsign", "W9TST");
        // No sound device of this machine: the recording engine stands for the card.
        static platform::AudioDevices noDevices{nullptr};
        pskengine::setProcessDevices(&noDevices);
        pskengine::setProcessEngine(&engine());
        mainwindow::MorvaneMain &m = mainwindow::MorvaneMain::instance();
        m.Form_Load();
        ddesandbox::unloadWindowsAtExit();
        return m;
    }();
    return main;
}

} // namespace

// The window is built before the first input, so that no input's time
// limit pays for its start-up.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ddesandbox::start();
    loaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    mainwindow::MorvaneMain &main = loaded();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzzing::shmFolder() + QStringLiteral("/send.txt");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            std::abort(); // the fuzzer's own folder, not the code under test
    }
    auto &prompts = static_cast<platform::FakePrompts &>(platform::prompts());
    prompts.clear();
    prompts.answerNextFile(1, path);
    platform::CallJournal::Clear();
    engine().calls.clear();
    main.Keyboard->clear();

    display::PSKDisplay::TransmitFile();

    QStringList sent;
    for (const QString &call : engine().calls) {
        if (call.startsWith(QLatin1String("fnSendTXCharacter ")))
            sent.append(call);
    }
    QStringList expected;
    for (const char byte : bytes) {
        if (byte != 0)
            expected.append(QStringLiteral("fnSendTXCharacter %1 0").arg(quint8(byte)));
    }
    if (sent != expected)
        fail("the transmitter did not get each byte once, in order", bytes);
    if (prompts.asked().size() != 1)
        fail("sending the file asked more than its file", bytes);
    const qsizetype lastEnd = std::max(bytes.lastIndexOf('\r'), bytes.lastIndexOf('\n'));
    if (lastEnd >= 0 && bytes.size() - lastEnd - 1 == 0 && !main.Keyboard->document()->isEmpty())
        fail("a line end at the file's end left text in the pane", bytes);
    psk::PSKXcvr::AbortTransmit();
    platform::CallJournal::Clear();
    engine().calls.clear();
    return 0;
}
