/*
 * Handles an engine message in two steps: what it carries is stored at once through PSKXcvr, and a
 * timer on the panel is enabled so that the work on it runs later from the event loop.
 * MessageHandler filters and consumes the messages, and handle picks the store and the timer.
 * While the shell has no panel nothing is stored, yet the message still counts as consumed.
 */
#include "psk/PSKCoreMsgHandler.h"

#include "common/ErrorTrap.h"
#include "platform/WindowMessages.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
#include "pskengine/EngineMessages.h"

namespace psk::PSKCoreMsgHandler {

namespace {

// Enabling a running timer leaves its countdown alone.
void enable(QTimer &timer)
{
    // QTimer::start on an active timer restarts its interval, so a steady flow of messages could
    // otherwise keep putting off the timeout.
    if (!timer.isActive())
        timer.start();
}

constexpr qint32 kEchoChannel = -1;
constexpr qint32 kLastPaneChannel = 2;

void handle(PskPanel &panel, const platform::WindowMessage &m)
{
    switch (m.message) {
    case pskengine::Msg::DataReady:
        enable(panel.DataTimer);
        break;
    case pskengine::Msg::Character:
        // Channel 3 and above go to the monitor's store and its one timer; channel 2 still goes to
        // a pane and CharTimer[2].
        if (m.lParam > kLastPaneChannel) {
            PSKXcvr::SaveMonitorChar(m.wParam, m.lParam);
            enable(panel.MonitorCharTimer);
            break;
        }
        PSKXcvr::SaveNewChar(m.wParam, m.lParam);
        if (m.lParam == kEchoChannel) {
            shellLinks().extendIdleTimer();
            // The echo has no pane index of its own, so it takes slot 3, just after the three
            // panes.
            enable(panel.CharTimer[3]);
        } else if (m.lParam >= 0) {
            enable(panel.CharTimer[std::size_t(m.lParam)]);
        }
        break;
    case pskengine::Msg::Status:
        PSKXcvr::SaveNewStatus(m.wParam);
        enable(panel.StatusTimer);
        break;
    case pskengine::Msg::Imd:
        PSKXcvr::SaveNewIMD(m.wParam, m.lParam);
        enable(panel.IMDTimer);
        break;
    }
}

bool isEngineMessage(quint32 message)
{
    // The range test holds only while the four message numbers stay consecutive.
    return message >= pskengine::Msg::DataReady && message <= pskengine::Msg::Imd;
}

} // namespace

bool MessageHandler(QObject * /*window*/, QEvent *event)
{
    if (event->type() != platform::WindowMessageEvent::eventType())
        return false;
    const platform::WindowMessage &m =
        static_cast<platform::WindowMessageEvent *>(event)->message();
    if (!isEngineMessage(m.message))
        return false;
    common::trapErrors(QStringLiteral("PSKCoreMsgHandler.MessageHandler"), [&] {
        if (PskPanel *panel = shellLinks().panel())
            handle(*panel, m);
    });
    return true;
}

} // namespace psk::PSKCoreMsgHandler
