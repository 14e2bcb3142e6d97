// sorrelin_host: a minimal host for trying Sorrelin by hand. It makes its
// window endpoint and block, starts sorrelin beside it, prints each
// character Sorrelin sends, sends each line typed on stdin followed by a
// transmit and a stop, and at the end of input asks Sorrelin to exit once
// the last line's transmission is over.
#include "platform/AppFolders.h"
#include "platform/SharedMemory.h"
#include "platform/WindowMessages.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace {

namespace Command = rttyengine::Command;
namespace Report = rttyengine::Report;

// What of a typed line goes to Sorrelin: no control characters (a Ctrl-T or
// ESC would key or abort it), and a brace command left open is closed, so
// that the line's end is never taken into it.
QByteArray lineToSend(const QByteArray &typed)
{
    QByteArray line;
    for (const char c : typed)
        if (static_cast<unsigned char>(c) >= 32 && c != 127)
            line.append(c);
    if (line.lastIndexOf('{') > line.lastIndexOf('}'))
        line.append('}');
    return line;
}

// Sends one line at a time, each as a transmission of its own: the next
// goes once Sorrelin reports the previous one over.
class Host final : public QObject
{
public:
    void typed(const QByteArray &line)
    {
        m_waiting.append(line);
        sendNext();
    }
    void inputEnded()
    {
        m_inputEnded = true;
        sendNext();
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
        } else if (m.wParam == Report::MMTTY_HANDLE && m_sorrelin == 0) {
            m_sorrelin = m.lParam;
            sendNext();
        } else if (m.wParam == Report::MMTTY_CHAR) {
            std::fputc(m.lParam & 0xFF, stdout);
            std::fflush(stdout);
        } else if (m.wParam == Report::MMTTY_TX_STATE) {
            // Sorrelin also says 0 in its parameter sets: only the 0 that
            // follows the line's 1 ends the line.
            if (m.lParam != 0 && m_line == Line::Asked) {
                m_line = Line::OnAir;
            } else if (m.lParam == 0 && m_line == Line::OnAir) {
                m_line = Line::None;
                sendNext();
            }
        }
        return true;
    }

private:
    enum class Line { None, Asked, OnAir };

    void send(int code, qint32 value)
    {
        platform::windowMessages().post(m_sorrelin, {m_message, code, value});
    }
    void sendNext()
    {
        if (m_sorrelin == 0 || m_line != Line::None)
            return;
        if (m_waiting.isEmpty()) {
            if (m_inputEnded && !m_exitSent) {
                m_exitSent = true;
                send(Command::RXM_EXIT, 0);
            }
            return;
        }
        for (const char c : lineToSend(m_waiting.takeFirst()))
            send(Command::RXM_CHAR, static_cast<unsigned char>(c));
        send(Command::RXM_CHAR, '\r');
        send(Command::RXM_PTT, rttyengine::Ptt::Transmit);
        send(Command::RXM_PTT, rttyengine::Ptt::StopWhenEmpty);
        m_line = Line::Asked;
    }

    quint32 m_message = platform::registerMessage(rttyengine::kMessageName);
    platform::WindowHandle m_sorrelin = 0;
    QList<QByteArray> m_waiting;
    Line m_line = Line::None;
    bool m_inputEnded = false;
    bool m_exitSent = false;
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
        if (got < 0 && errno == EINTR)
            return;
        if (got <= 0) {
            input.setEnabled(false);
            if (!buffer.isEmpty())
                host.typed(buffer); // a last line without its newline
            buffer.clear();
            host.inputEnded();
            return;
        }
        buffer.append(chunk, got);
        for (qsizetype nl = buffer.indexOf('\n'); nl >= 0; nl = buffer.indexOf('\n')) {
            const QByteArray line = buffer.left(nl);
            buffer.remove(0, nl + 1);
            host.typed(line);
        }
    });
    const int result = QCoreApplication::exec();
    platform::windowMessages().unregisterWindow(handle);
    platform::SharedMemory::remove(rttyengine::kBlockName, quint32(handle));
    return result;
}
