// morvane-rtty-engine: the sound-card RTTY engine that Morvane starts.
//   morvane-rtty-engine (-t [-a] | -m) -h HHHHHHHH
// HHHHHHHH is the host window's handle, whose shared block the engine uses.
// With a display the engine has a window of its own; without one it runs
// headless.
#include "platform/AppFolders.h"
#include "platform/SystemClose.h"
#include "rttyengine/RttyEngine.h"
#include "rttyengine/ui/EngineWindow.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

bool displayPresent()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[])
{
    platform::blockCloseSignals();
    const bool windowed = displayPresent();
    std::unique_ptr<QCoreApplication> app = windowed
                                                ? std::make_unique<QApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList arguments = app->arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--help")}) {
        std::printf("usage: morvane-rtty-engine (-t [-a] | -m) -h HHHHHHHH\n"
                    "  -t  show the engine's window, on top unless -a is given\n"
                    "  -m  start the window minimised\n"
                    "  -h  the host window's handle, exactly 8 hexadecimal digits\n");
        return 0;
    }
    const std::optional<quint32> host = rttyengine::parseEngineCommandLine(arguments);
    if (!host) {
        std::fprintf(stderr, "morvane-rtty-engine: expected (-t [-a] | -m) -h HHHHHHHH\n");
        return 2;
    }
    rttyengine::EngineEnvironment environment;
    environment.iniPath = platform::userFile(QStringLiteral("mmtty.ini"));
    environment.profilesPath = platform::joinPath(platform::userFolder(),
                                                  QStringLiteral("mmtty-profiles.ini"));
    rttyengine::RttyEngine engine(*host, std::move(environment));
    engine.onFinished = [](int code) { QCoreApplication::exit(code); };
    QString error;
    if (!engine.start(&error)) {
        std::fprintf(stderr, "morvane-rtty-engine: %s\n", qPrintable(error));
        return 2;
    }
    std::unique_ptr<rttyengine::EngineWindow> window;
    if (windowed) {
        // The window goes away with the engine, not the other way round.
        QApplication::setQuitOnLastWindowClosed(false);
        window = std::make_unique<rttyengine::EngineWindow>(
            engine, rttyengine::engineWindowOption(arguments));
        window->start();
    }
    platform::SystemCloseRequests closeRequests([&engine] { engine.end(); });
    const int code = app->exec();
    window.reset();
    return code;
}
