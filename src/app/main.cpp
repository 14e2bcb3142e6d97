#include "mainwindow/Forms.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/EndProgram.h"
#include "platform/PromptFile.h"
#include "platform/QtPromptService.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/SystemClose.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // Before any thread exists, so that every thread inherits the mask.
    platform::blockCloseSignals();
    // Without a display Qt aborts with a page of plugin advice; one line is enough.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("morvane: no display; Morvane needs a graphical session\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    platform::useWidgetPrompts();

    // A test that starts the program in another process reads its prompts
    // from a file instead of answering windows.
    std::unique_ptr<platform::PromptFileService> promptFile;
    if (const QString path = qEnvironmentVariable("MORVANE_TEST_PROMPTS"); !path.isEmpty()) {
        promptFile = std::make_unique<platform::PromptFileService>(path);
        platform::Services services;
        services.prompts = promptFile.get();
        platform::installServices(services);
    }

    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();
    int result = 0;
    if (!platform::ProgramEnded()) {
        // Made once the start-up can close: a signal that came during it has
        // waited and is read on the event loop's first pass.
        platform::SystemCloseRequests systemClose(
            [&window] { window.closeFor(platform::CloseReason::System); });
        window.show();
        result = QApplication::exec();
    }
    // The windows go before the application object; none runs a shutdown.
    mainwindow::ReleaseWindows();
    platform::installServices({});
    // Settings changed in the last moments of the run reach their files.
    platform::flushSettings();
    return result;
}
