#include "mainwindow/Forms.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/EndProgram.h"
#include "platform/OpenBoxes.h"
#include "platform/PromptFile.h"
#include "platform/QtPromptService.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/StaleEntries.h"
#include "platform/SystemClose.h"

#include <QApplication>
#include <QTimer>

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
    // A run that was killed left its endpoints and blocks behind.
    platform::removeStaleEntries();

    // A test that starts the program in another process reads its prompts
    // from a file instead of answering windows; with MORVANE_TEST_PROMPTS_HOLD
    // each of them stays open, as a real box does, until a close request.
    std::unique_ptr<platform::PromptFileService> promptFile;
    if (const QString path = qEnvironmentVariable("MORVANE_TEST_PROMPTS"); !path.isEmpty()) {
        promptFile = std::make_unique<platform::PromptFileService>(
            path, !qEnvironmentVariableIsEmpty("MORVANE_TEST_PROMPTS_HOLD"));
        platform::Services services;
        services.prompts = promptFile.get();
        platform::installServices(services);
    }

    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    // A close request ends the open boxes first (as their Cancel would) and
    // runs the shutdown once the start-up has finished and no box is open:
    // never inside a box's event loop, nor half-way through the start-up.
    bool started = false;
    bool closeAsked = false;
    const auto closeWhenFree = [&] {
        if (!closeAsked || !started || platform::openBoxCount() > 0 || platform::ProgramEnded())
            return;
        closeAsked = false;
        window.closeFor(platform::CloseReason::System);
    };
    const auto closeSoon = [&] { QTimer::singleShot(0, &window, closeWhenFree); };
    platform::setOnLastBoxReturned(closeSoon);
    platform::SystemCloseRequests systemClose([&] {
        closeAsked = true;
        platform::endBoxesForClose();
        closeSoon();
    });
    window.Form_Load();
    int result = 0;
    if (!platform::ProgramEnded()) {
        // The first show lays the window out and lets pending events run:
        // still start-up, so a close request waits for the event loop.
        window.show();
        started = true;
        closeSoon(); // a request that came during the start-up
        result = QApplication::exec();
    }
    platform::setOnLastBoxReturned({});
    // The windows go before the application object; none runs a shutdown.
    mainwindow::ReleaseWindows();
    platform::installServices({});
    // Settings changed in the last moments of the run reach their files.
    platform::flushSettings();
    return result;
}
