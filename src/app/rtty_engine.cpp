// morvane-rtty-engine: the sound-card RTTY engine that Morvane starts.
//   morvane-rtty-engine (-t [-a] | -m) -h HHHHHHHH
// HHHHHHHH is the host window's handle, whose shared block the engine uses.
#include "platform/AppFolders.h"
#include "platform/SystemClose.h"
#include "rttyengine/RttyEngine.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    platform::blockCloseSignals();
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--help")}) {
        std::printf("usage: morvane-rtty-engine (-t [-a] | -m) -h HHHHHHHH\n"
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
    platform::SystemCloseRequests closeRequests([&engine] { engine.end(); });
    return app.exec();
}
