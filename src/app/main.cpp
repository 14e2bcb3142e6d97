#include "mainwindow/Forms.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/EndProgram.h"
#include "platform/PromptFile.h"
#include "platform/Services.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // Without a display Qt aborts with a page of plugin advice; one line is enough.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("morvane: no display; Morvane needs a graphical session\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));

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
        window.show();
        result = QApplication::exec();
    }
    // The windows go before the application object; none runs a shutdown.
    mainwindow::ReleaseWindows();
    platform::installServices({});
    return result;
}
