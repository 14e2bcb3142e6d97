// The far end of the window-message tests: a second process with an endpoint.
//   window_message_peer TITLE HOST COUNT RUN [exit]
// registers an endpoint titled TITLE, posts COUNT messages of the registered
// "MMTTY" number to HOST (hex) with wParam 0, 1, … and lParam RUN, the first
// one preceded by its own handle (wParam -1, lParam the handle); then stays
// until it is killed, or leaves with "exit".
#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QObject>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    bool ok = false;
    const auto host = static_cast<platform::WindowHandle>(args[2].toUInt(&ok, 16));
    const int count = args[3].toInt();
    const qint32 run = args[4].toInt();
    QObject window;
    platform::LocalWindowMessages &layer = platform::windowMessages();
    const platform::WindowHandle own = layer.registerEndpoint(&window);
    if (!ok || own == 0 || !layer.registerTitle(own, args[1]))
        return 3;
    const quint32 message = platform::registerMessage(QStringLiteral("MMTTY"));
    layer.post(host, {message, -1, own});
    for (int i = 0; i < count; ++i)
        layer.post(host, {message, i, run});
    if (args.size() > 5 && args[5] == QLatin1String("exit"))
        return 0;
    return app.exec();
}
