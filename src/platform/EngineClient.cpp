#include "platform/EngineClient.h"

#include "platform/SharedMemory.h"

#include <QProcess>

#include <algorithm>

namespace platform {

namespace {
constexpr int kChildGraceMs = 2000;
constexpr int kKillGraceMs = 1000;
constexpr qint16 kStatusStopped = 0;
constexpr qint16 kStatusEnded = 2;
} // namespace

EngineClient::EngineClient(EngineClientProtocol protocol, QObject *parent)
    : QObject(parent), m_protocol(std::move(protocol))
{
    m_endTimer.setSingleShot(true);
    m_endTimer.setInterval(kChildGraceMs);
    connect(&m_endTimer, &QTimer::timeout, this, [this] { endChild(); });
    if (!m_protocol.messageName.isEmpty())
        m_message = registerMessage(m_protocol.messageName);
}

EngineClient::~EngineClient()
{
    if (m_child) {
        m_child->disconnect(this);
        m_child->terminate();
        if (!m_child->waitForFinished(kKillGraceMs)) {
            m_child->kill();
            m_child->waitForFinished(kKillGraceMs);
        }
    }
    if (m_handle != 0)
        windowMessages().unregisterWindow(m_handle);
    if (m_block)
        SharedMemory::remove(m_protocol.blockName, quint32(m_handle));
}

bool EngineClient::active() const
{
    return m_child && m_child->state() == QProcess::Running && m_connected;
}

qint64 EngineClient::childPid() const
{
    return m_child ? m_child->processId() : 0;
}

void EngineClient::setActive(bool on)
{
    if (on)
        start();
    else
        stop();
}

void EngineClient::postToChild(qint32 code, qint32 value)
{
    if (m_childWindow != 0)
        windowMessages().post(m_childWindow, {m_message, code, value});
}

void EngineClient::start()
{
    if (m_child)
        return; // one child at a time
    if (m_handle == 0)
        m_handle = windowMessages().registerEndpoint(this);
    if (!m_block && m_handle != 0) {
        m_block = SharedMemory::create(m_protocol.blockName, quint32(m_handle),
                                       m_protocol.blockBytes);
    }
    if (m_block && m_protocol.prepareBlock)
        m_protocol.prepareBlock(m_block->data());
    m_connected = false;
    m_stopRequested = false;
    m_childWindow = 0;
    m_child = std::make_unique<QProcess>();
    m_child->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(m_child.get(), &QProcess::finished, this, [this] { childEnded(); });
    // The arguments are a list: nothing passes through a shell.
    m_child->start(m_programPath,
                   {QStringLiteral("-r"), QStringLiteral("-a"),
                    QStringLiteral("-h") + QStringLiteral("%1")
                                               .arg(quint32(m_handle), 8, 16, QLatin1Char('0'))
                                               .toUpper()});
    if (m_handle == 0 || !m_block || !m_child->waitForStarted()) {
        m_child.reset();
        emit OnDisconnected(kStatusEnded);
    }
}

void EngineClient::stop()
{
    if (!m_child)
        return;
    m_stopRequested = true;
    postToChild(m_protocol.exitCommand, 0);
    m_endTimer.start();
}

void EngineClient::endChild()
{
    if (!m_child || m_child->state() == QProcess::NotRunning)
        return;
    m_child->terminate();
    if (!m_child->waitForFinished(kKillGraceMs))
        m_child->kill();
}

void EngineClient::childEnded()
{
    m_endTimer.stop();
    const bool requested = m_stopRequested;
    // Let go of the process object once its signal has returned.
    m_child.release()->deleteLater();
    m_connected = false;
    m_childWindow = 0;
    m_stopRequested = false;
    emit OnDisconnected(requested ? kStatusStopped : kStatusEnded);
}

bool EngineClient::event(QEvent *event)
{
    if (event->type() != WindowMessageEvent::eventType())
        return QObject::event(event);
    const auto *delivered = static_cast<const WindowMessageEvent *>(event);
    const WindowMessage &m = delivered->message();
    // Only the child's posts count.
    if (m.message != m_message || !m_child || delivered->senderPid() != m_child->processId())
        return true;
    if (m.wParam == m_protocol.handleReport)
        m_childWindow = m.lParam;
    const auto &up = m_protocol.connectedReports;
    if (!m_connected && std::find(up.begin(), up.end(), m.wParam) != up.end()) {
        m_connected = true;
        emit OnConnected();
    } else if (m.wParam == m_protocol.charReport) {
        emit OnCharRcvd(qint16(m.lParam));
    }
    return true;
}

} // namespace platform
