// sorrelin: the RTTY decoder program, started by its host.
//   sorrelin -r -a -hHHHHHHHH
// HHHHHHHH is the host window's handle, whose shared block it opens.
#include "decoder/DecoderCommandLine.h"
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"
#include "decoder/ComPorts.h"
#include "decoder/ui/ComPortDialog.h"
#include "decoder/ui/DialogRun.h"
#include "decoder/ui/SorrelinWindow.h"

#include "platform/AppFolders.h"
#include "platform/AudioDevices.h"
#include "platform/OpenBoxes.h"
#include "platform/PromptFile.h"
#include "platform/PromptService.h"
#include "platform/QtPromptService.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/StaleEntries.h"
#include "platform/SystemClose.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// How often the start-up and every box look whether the host's window is
// still there (the host link's heartbeat looks once it has connected).
constexpr int kHostWatchMs = 250;

} // namespace

int main(int argc, char *argv[])
{
    platform::blockCloseSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorrelin"));
    // A run that was killed left its endpoints and blocks behind.
    platform::removeStaleEntries();
    platform::useWidgetPrompts();
    // A test's prompts go to a file; with MORVANE_TEST_PROMPTS_HOLD each
    // stays open, as a real box does, until a close request.
    std::unique_ptr<platform::PromptFileService> promptFile;
    if (const QString path = qEnvironmentVariable("MORVANE_TEST_PROMPTS"); !path.isEmpty()) {
        promptFile = std::make_unique<platform::PromptFileService>(
            path, !qEnvironmentVariableIsEmpty("MORVANE_TEST_PROMPTS_HOLD"));
        platform::Services services;
        services.prompts = promptFile.get();
        platform::installServices(services);
    }

    decoder::DecoderState state;
    const decoder::DecoderCommandLine line =
        decoder::ScanCommandLine(app.arguments().mid(1).join(QLatin1Char(' ')));
    state.HostLink.OptionCount = line.OptionCount;
    state.HostLink.HostWindow = qint32(line.HostWindow);

    // A close signal, the host's window gone or its Exit end the program
    // whatever box is open: PTT is released at once, the boxes are ended as
    // their Cancel would, and the exit runs once the start-up is through and
    // no box is open, never inside a box's event loop.
    decoder::SorrelinWindow *window = nullptr;
    decoder::Transmitters *keyed = nullptr;
    bool started = false;
    bool closeAsked = false;
    const auto closeWhenFree = [&] {
        if (closeAsked && started && platform::openBoxCount() == 0 && window)
            window->Exit();
    };
    const auto closeSoon = [&] { QTimer::singleShot(0, &app, closeWhenFree); };
    const auto requestClose = [&] {
        if (closeAsked)
            return;
        closeAsked = true;
        if (keyed)
            keyed->PttOff();
        platform::endBoxesForClose();
        closeSoon();
    };
    platform::setOnLastBoxReturned(closeSoon);
    platform::SystemCloseRequests closeRequests(requestClose);
    QTimer hostWatch;
    if (const platform::WindowHandle host = state.HostLink.HostWindow.load(); host != 0) {
        QObject::connect(&hostWatch, &QTimer::timeout, &app, [&, host] {
            if (platform::windowMessages().isWindow(host))
                return;
            hostWatch.stop();
            if (window)
                window->hostLink().hostGoneNow(); // says so once, with its heartbeat
            else
                std::fprintf(stderr, "Sorrelin: the host's window is gone; ending\n");
            requestClose();
        });
        hostWatch.start(kHostWatchMs);
    }

    platform::ensureUserFolder();
    platform::SettingsStore settings(platform::programIniPath(platform::executableBaseName()));
    if (const QString notice = platform::settingsFileNotice(QStringLiteral("Sorrelin"), settings);
        !notice.isEmpty())
        platform::prompts().messageBox(QStringLiteral("Sorrelin"), notice,
                                       platform::Msg::OkOnly | platform::Msg::Exclamation);
    using K = decoder::SorrelinSettings;
    // Virtual devices only: the sound cards are not opened at all.
    const QString inputName = settings.value(K::RXnameid);
    const bool virtualOnly = inputName.startsWith(platform::kFilePrefix)
                             || inputName == platform::kLoopbackName;
    platform::AudioDevices audio(virtualOnly ? nullptr : platform::makePortAudioHost());
    std::unique_ptr<platform::WaveInClock> clock;
    if (settings.value(K::Clock).compare(QLatin1String("free"), Qt::CaseInsensitive) == 0)
        clock = std::make_unique<platform::VirtualWaveInClock>();
    else
        clock = std::make_unique<platform::MonotonicWaveInClock>();
    platform::WaveInDevices devices(audio, *clock);
    decoder::LoadDecoderSettings(state.settings, settings, &devices, audio.outputNames());

    decoder::ComPortTransmitters transmitters(state);
    keyed = &transmitters;
    platform::QtScreenList screens;
    int result = 0;
    {
        decoder::SorrelinWindow shown(
            {state, settings, devices, transmitters, screens, audio.outputNames()});
        window = &shown;
        shown.setExitRequest(requestClose);
        transmitters.attach(shown.output(), shown.keyboard().ring());
        transmitters.attachAudio(devices, [&shown] { shown.hostLink().StartPttReleaseThread(); });
        const auto portDialog = [&](decoder::ComPortDialog::Kind kind) {
            decoder::ComPortDialog dialog(nullptr, kind, state, settings, transmitters,
                                          shown.output());
            return decoder::runAccepted(dialog);
        };
        transmitters.setPortDialogs([portDialog] { return portDialog(decoder::ComPortDialog::Kind::Fsk); },
                                    [portDialog] { return portDialog(decoder::ComPortDialog::Kind::Ptt); });
        transmitters.setTinyFskDialog([portDialog] { return portDialog(decoder::ComPortDialog::Kind::Tiny); });
        const bool created = shown.Create();
        if (created && !closeAsked)
            shown.PlaceAndShow();
        started = true;
        if (created && closeAsked)
            shown.Exit();
        else if (created)
            result = QApplication::exec();
        hostWatch.stop();
        platform::setOnLastBoxReturned({});
        window = nullptr;
        transmitters.shutdown();
        if (!created)
            return 0; // the host's block is missing: refused, as the message said
    }
    settings.flush();
    platform::installServices({});
    return result;
}
