// The PSK receive road through the main window, offscreen: from a posted
// character message to the character standing in its pane (at most 100 ms),
// draining a full ring of 4096 characters into a pane that already holds
// 200,000 (at most 250 ms), and the transceiver's Enable on the "loopback"
// device of our own engine (at most 500 ms). Prints a table; exits 1 when a
// 99th percentile is over its limit.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AudioDevices.h"
#include "platform/CallJournal.h"
#include "platform/SampleClock.h"
#include "platform/SettingsStore.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "pskengine/EngineCalls.h"
#include "pskengine/EngineMessages.h"
#include "pskengine/FakePttLine.h"
#include "pskengine/MessageSink.h"
#include "pskengine/SoundCardEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char kUsage[] =
    "usage: psk_rx_bench\n"
    "Offscreen: posted character to pane (limit 100 ms), a full ring of 4096\n"
    "drained into a pane of 200,000 characters (limit 250 ms), Enable on the\n"
    "loopback device (limit 500 ms); exit status 1 when a 99th percentile is over.\n";

constexpr int kRingSize = 4096;
constexpr int kPaneCharacters = 200000;

struct Row
{
    const char *what;
    double limitMs;
    std::vector<double> ms;

    double percentile(int p) const { return ms[ms.size() * std::size_t(p) / 100]; }
};

double timeMs(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return double(t.nsecsElapsed()) / 1e6;
}

// The journal of the least subsystems would otherwise grow with every character.
void forgetJournal()
{
    platform::CallJournal::Clear();
}

QString filler()
{
    QString line(79, QLatin1Char('x'));
    line += QLatin1Char('\n');
    QString text;
    text.reserve(kPaneCharacters);
    while (text.size() + line.size() <= kPaneCharacters)
        text += line;
    return text + QString(kPaneCharacters - text.size(), QLatin1Char('y'));
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;
    // The configuration window lists no sound device of this machine.
    platform::AudioDevices noDevices{nullptr};
    pskengine::setProcessDevices(&noDevices);
    platform::settingsFor("Morvane").setValue("General", "Mode", "0");

    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();
    QTextEdit &pane = *window.panes().Display[0];
    forgetJournal();

    // A posted message through the event loop and the 1 ms timer.
    Row posted{"posted 2025 to the pane", 100.0, {}};
    for (int i = 0; i < fullOrShort(200, 3); ++i) {
        pane.clear();
        posted.ms.push_back(timeMs([&] {
            partners.engine.post(pskengine::Msg::Character, 'a', 0);
            while (pane.document()->isEmpty())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }));
        forgetJournal();
    }

    // A full ring, held by the pane's lock, drained by one timer run.
    Row drain{"4096 into 200,000 characters", 250.0, {}};
    const QString before = filler();
    for (int i = 0; i < fullOrShort(10, 1); ++i) {
        pane.setPlainText(before);
        window.panes().LockPane(0);
        for (int c = 0; c < kRingSize; ++c)
            partners.engine.post(pskengine::Msg::Character, 'a' + c % 26, 0);
        QCoreApplication::processEvents();
        window.panes().UnlockPane(0);
        drain.ms.push_back(timeMs([&] { window.psk().CharTimer_Timer(0); }));
        forgetJournal();
    }

    // Our own engine, free-running on the loopback device.
    psk::PSKXcvr::Disable();
    platform::AudioDevices devices{nullptr};
    const auto loop = devices.addVirtualDevice(QStringLiteral("loopback"));
    devices.setDefaultInput(loop.input);
    devices.setDefaultOutput(loop.output);
    platform::MonotonicSampleClock clock;
    pskengine::WindowMessageSink sink{platform::windowMessages()};
    pskengine::FakePttLine ptt;
    pskengine::SoundCardEngine engine{pskengine::EngineServices{&devices, &clock, &sink, &ptt}};
    pskengine::setProcessEngine(&engine);
    Row enable{"Enable on loopback", 500.0, {}};
    bool started = true;
    for (int i = 0; i < fullOrShort(20, 2); ++i) {
        enable.ms.push_back(timeMs([] { psk::PSKXcvr::Enable(); }));
        started = started && psk::PSKXcvr::GetPSKEnabled();
        psk::PSKXcvr::Disable();
        QCoreApplication::processEvents();
        forgetJournal();
    }
    pskengine::setProcessEngine(&partners.engine);
    partners.release();
    pskengine::setProcessDevices(nullptr);

    bool within = true;
    std::printf("%-32s %10s %10s %10s %8s\n", "", "median ms", "p99 ms", "slowest", "limit");
    for (Row *row : {&posted, &drain, &enable}) {
        std::sort(row->ms.begin(), row->ms.end());
        std::printf("%-32s %10.3f %10.3f %10.3f %8.0f\n", row->what, row->percentile(50),
                    row->percentile(99), row->ms.back(), row->limitMs);
        within = within && row->percentile(99) <= row->limitMs;
    }
    if (!started)
        std::printf("the engine did not start on the loopback device\n");
    return started ? judged(within) : 1;
}
