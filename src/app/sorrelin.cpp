// sorrelin: the RTTY decoder program, started by its host.
//   sorrelin -r -a -hHHHHHHHH
// HHHHHHHH is the host window's handle, whose shared block it opens.
#include "decoder/DecoderCommandLine.h"
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"
#include "decoder/ComPorts.h"
#include "decoder/ui/ComPortDialog.h"
#include "decoder/ui/SorrelinWindow.h"

#include "platform/AppFolders.h"
#include "platform/AudioDevices.h"
#include "platform/PromptFile.h"
#include "platform/PromptService.h"
#include "platform/QtPromptService.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/SystemClose.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    platform::blockCloseSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorrelin"));
    platform::useWidgetPrompts();
    std::unique_ptr<platform::PromptFileService> promptFile;
    if (const QString path = qEnvironmentVariable("MORVANE_TEST_PROMPTS"); !path.isEmpty()) {
        promptFile = std::make_unique<platform::PromptFileService>(path);
        platform::Services services;
        services.prompts = promptFile.get();
        platform::installServices(services);
    }

    decoder::DecoderState state;
    const decoder::DecoderCommandLine line =
        decoder::ScanCommandLine(app.arguments().mid(1).join(QLatin1Char(' ')));
    state.HostLink.OptionCount = line.OptionCount;
    state.HostLink.HostWindow = qint32(line.HostWindow);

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
    platform::QtScreenList screens;
    int result = 0;
    {
        decoder::SorrelinWindow window(
            {state, settings, devices, transmitters, screens, audio.outputNames()});
        transmitters.attach(window.output(), window.keyboard().ring());
        transmitters.attachAudio(devices, [&window] { window.hostLink().StartPttReleaseThread(); });
        const auto portDialog = [&](decoder::ComPortDialog::Kind kind) {
            decoder::ComPortDialog dialog(nullptr, kind, state, settings, transmitters,
                                          window.output());
            return dialog.exec() == QDialog::Accepted;
        };
        transmitters.setPortDialogs([portDialog] { return portDialog(decoder::ComPortDialog::Kind::Fsk); },
                                    [portDialog] { return portDialog(decoder::ComPortDialog::Kind::Ptt); });
        transmitters.setTinyFskDialog([portDialog] { return portDialog(decoder::ComPortDialog::Kind::Tiny); });
        if (!window.Create()) {
            transmitters.shutdown();
            return 0; // the host's block is missing: refused, as the message said
        }
        window.PlaceAndShow();
        platform::SystemCloseRequests closeRequests([&window] { window.Exit(); });
        result = QApplication::exec();
        transmitters.shutdown();
    }
    settings.flush();
    platform::installServices({});
    return result;
}
