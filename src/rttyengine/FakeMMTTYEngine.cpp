/*
 * Stands in for the engine in tests, over the same window messages. Commands arrive as posted
 * events, are recorded in order and answered from the script, so nothing is seen until the event
 * queue is delivered.
 */
#include "rttyengine/FakeMMTTYEngine.h"

#include "rtty/protocol/EngineProtocol.h"

#include <QCoreApplication>

namespace rttyengine {

namespace {
quint32 messageNumber()
{
    return platform::registerMessage(kMessageName);
}
} // namespace

FakeMMTTYEngine::FakeMMTTYEngine()
{
    m_handle = platform::windowMessages().registerEndpoint(this);
    platform::windowMessages().registerTitle(m_handle, kEngineTitle);
}

FakeMMTTYEngine::~FakeMMTTYEngine()
{
    platform::windowMessages().unregisterWindow(m_handle);
}

const std::vector<FakeMMTTYEngine::Received> &FakeMMTTYEngine::commands()
{
    QCoreApplication::sendPostedEvents();
    return m_commands;
}

bool FakeMMTTYEngine::report(int code, qint32 value)
{
    return platform::windowMessages().post(m_host, {messageNumber(), code, value});
}

bool FakeMMTTYEngine::event(QEvent *event)
{
    if (event->type() != platform::WindowMessageEvent::eventType())
        return QObject::event(event);
    const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
    if (m.message != messageNumber())
        return true;
    m_commands.push_back({m.wParam, m.lParam});
    // Taken before the scripted reports go out, so that the answer to this very command reaches
    // the new host.
    if (m.wParam == Command::RXM_HOST_HANDLE)
        m_host = m.lParam;
    // A code without a script gives an empty list and so no answer.
    for (const auto &[code, value] : m_script.value(m.wParam))
        report(code, value);
    return true;
}

} // namespace rttyengine
