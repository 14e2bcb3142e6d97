// sorrelin_host: a minimal host for trying Sorrelin by hand. It makes its
// window endpoint and block, starts sorrelin beside it, prints each
// character Sorrelin sends, sends each line typed on stdin followed by a
// transmit and a stop, and asks Sorrelin to exit at the end of input.
#include "platform/AppFolders.h"
#include "platform/SharedMemory.h"
#include "platform/WindowMessages.h"
#include "rttyengine/EngineProtocol.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

namespace {

namespace Command = rttyengine::Command;
namespace Report = rttyengine::Report;

class Host final : public QObject
{
public:
    platform::WindowHandle sorrelin = 0;
    QByteArray pending; // typed before Sorrelin's handle came

    void send(int code, qint32 value)
    {
        if (sorrelin != 0)
            platform::windowMessages().post(sorrelin, {m_message, code, value});
    }
    void sendLine(const QByteArray &line)
    {
        for (const char c : line)
            send(Command::RXM_CHAR, static_cast<unsigned char>(c));
        send(Command::RXM_CHAR, '\r');
        send(Command::RXM_PTT, rttyengine::Ptt::Transmit);
        send(Command::RXM_PTT, rttyengine::Ptt::StopWhenEmpty);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != platform::WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
        if (m.message != m_message)
            return true;
        if (m.wParam == Report::MMTTY_START) {
            std::fprintf(stderr, "sorrelin_host: Sorrelin connected\n");
        } else if (m.wParam == Report::MMTTY_HANDLE && sorrelin == 0) {
            sorrelin = m.lParam;
            if (!pending.isEmpty())
                sendLine(pending);
            pending.clear();
        } else if (m.wParam == Report::MMTTY_CHAR) {
            std::fputc(m.lParam & 0xFF, stdout);
            std::fflush(stdout);
        }
        return true;
    }

private:
    quint32 m_message = platform::registerMessage(rttyengine::kMessageName);
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--help"))) {
        std::printf("usage: sorrelin_host\n  starts sorrelin from this folder; lines typed are "
                    "transmitted, the end of input ends both\n");
        return 0;
    }
    Host host;
    const platform::WindowHandle handle = platform::windowMessages().registerEndpoint(&host);
    const auto block = platform::SharedMemory::create(rttyengine::kBlockName, quint32(handle),
                                                      rttyengine::Block::kBytes);
    if (handle == 0 || !block) {
        std::fprintf(stderr, "sorrelin_host: no endpoint or block\n");
        return 2;
    }
    rttyengine::initializeBlock(block->data());
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(&child, &QProcess::finished, &app, [](int code) {
        QCoreApplication::exit(code);
    });
    child.start(platform::joinPath(platform::executableFolder(), QStringLiteral("sorrelin")),
                {QStringLiteral("-r"), QStringLiteral("-a"),
                 QStringLiteral("-h")
                     + QStringLiteral("%1").arg(quint32(handle), 8, 16, QLatin1Char('0')).toUpper()});
    if (!child.waitForStarted()) {
        std::fprintf(stderr, "sorrelin_host: sorrelin did not start\n");
        return 2;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray buffer;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[512];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof(chunk));
        if (got <= 0) {
            input.setEnabled(false);
            host.send(Command::RXM_EXIT, 0);
            return;
        }
        buffer.append(chunk, got);
        for (qsizetype nl = buffer.indexOf('\n'); nl >= 0; nl = buffer.indexOf('\n')) {
            const QByteArray line = buffer.left(nl);
            buffer.remove(0, nl + 1);
            if (host.sorrelin == 0)
                host.pending += line;
            else
                host.sendLine(line);
        }
    });
    const int result = QCoreApplication::exec();
    platform::windowMessages().unregisterWindow(handle);
    platform::SharedMemory::remove(rttyengine::kBlockName, quint32(handle));
    return result;
}
