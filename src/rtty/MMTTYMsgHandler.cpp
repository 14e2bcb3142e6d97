/*
 * Turns window messages from the RTTY engine into calls on MMTTYModule and RTTYXcvr, and posts
 * commands back to the engine's window. MMTTYMessageHandler filters a message by type, number and
 * sending process, then actOnReport picks the target from its code. One shared state links the
 * paths: a resume leaves a request that the next accepted report sends out, and a requested
 * transmission holds tone reports back until the engine reports its transmit state. Timers started
 * here belong to the main window, so their work runs later from its event loop.
 */
#include "rtty/MMTTYMsgHandler.h"

#include "common/Common.h"
#include "config/LiveSettings.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/WindowMessages.h"
#include "rtty/MMTTYModule.h"
#include "rtty/RTTYXcvr.h"
#include "rttyengine/EngineProtocol.h"

#include <QEvent>

#include <unistd.h>

namespace rtty::MMTTYMsgHandler {

namespace {

using platform::CallJournal::Quote;
using platform::CallJournal::Record;
namespace Command = rttyengine::Command;
namespace Report = rttyengine::Report;

struct HandlerState
{
    bool tuning = false;
    // Raised by UnSuspend, dropped by Suspend, and used up by the next report accepted from the
    // engine.
    bool parameterRequestPending = false;
    // While true, mark and space reports are dropped. A handle report, or a transmit state of 0 or
    // 1, clears it.
    bool transmitRequested = false;
    // Remembers a stop that came before the engine was transmitting; transmitState turns it into a
    // timer start once state 1 arrives.
    bool unexecutedStopFlag = false;
    // 0 means that no engine process is known.
    qint64 enginePid = 0;
};

HandlerState &state()
{
    static HandlerState s;
    return s;
}

constexpr int kSendStopMs = 10;

void post(int code, qint32 value)
{
    MMTTYModule::postToEngine(code, value);
}

// A negative interval keeps the one the timer already has. Starting a running timer restarts its
// wait, and without a loaded main window nothing happens.
void startMainTimer(QTimer mainwindow::MorvaneMain::*timer, int intervalMs = -1)
{
    mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
    if (!main)
        return;
    QTimer &t = main->*timer;
    if (intervalMs >= 0)
        t.setInterval(intervalMs);
    t.start();
}

// Values other than 0 and 1 change nothing, so a pending transmit request survives them.
void transmitState(qint32 value)
{
    HandlerState &s = state();
    if (value == 0) {
        s.transmitRequested = false;
        MMTTYModule::SetReceive();
        RTTYXcvr::ClearKeyboardOnTXStop();
    } else if (value == 1) {
        MMTTYModule::SetTransmit();
        s.transmitRequested = false;
        if (s.unexecutedStopFlag) {
            common::Common::DebugLog(QStringLiteral(
                "MMTTYMsgHandler.StartTransmission, directing MMTTY to stop when empty"));
            startMainTimer(&mainwindow::MorvaneMain::MMTTYSendStopTimer, kSendStopMs);
            s.unexecutedStopFlag = false;
        }
    }
}

void actOnReport(qint32 code, qint32 value)
{
    HandlerState &s = state();
    switch (code) {
    case Report::MMTTY_HANDLE: {
        MMTTYModule::SetMMTTYhWnd(value);
        const mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
        // The reply goes to the window stored just above; posted before that, it would go to the
        // previous handle or to nobody.
        post(Command::RXM_HOST_HANDLE, main ? main->windowHandle() : 0);
        MMTTYModule::UpdatePTTSetting();
        s.unexecutedStopFlag = false;
        s.transmitRequested = false;
        break;
    }
    case Report::MMTTY_CHAR:
        MMTTYModule::SaveNewChar(value);
        startMainTimer(&mainwindow::MorvaneMain::MMTTYCharTimer);
        break;
    case Report::MMTTY_TX_STATE:
        transmitState(value);
        break;
    case Report::MMTTY_SPEED:
        // The engine reports hundredths of a baud: 4545 becomes 45.45.
        MMTTYModule::UpdateSpeed(static_cast<float>(value) / 100.0f);
        break;
    case Report::MMTTY_MARK:
        if (!s.transmitRequested)
            MMTTYModule::NewMark(value);
        break;
    case Report::MMTTY_SPACE:
        if (!s.transmitRequested)
            MMTTYModule::NewSpace(value);
        break;
    case Report::MMTTY_SWITCH:
        MMTTYModule::UpdateSwitch(value);
        break;
    case Report::MMTTY_LEVEL:
        MMTTYModule::SaveSquelchAndSignalStrength(value);
        startMainTimer(&mainwindow::MorvaneMain::MMTTYLevelTimer);
        break;
    case Report::MMTTY_SHIFT:
        config::setRttyText(config::RttyText::Shift, QString::number(value));
        break;
    default:
        break;
    }
}

// Messages from this same process pass as well as those from the known engine process. A sender of
// 0 is refused even while enginePid is still 0.
bool fromEngine(qint64 pid)
{
    return pid == static_cast<qint64>(::getpid()) || (pid != 0 && pid == state().enginePid);
}

} // namespace

void Initialize()
{
    mainwindow::trapErrors(QStringLiteral("MMTTYMsgHandler.Initialize"), [] {
        state().tuning = false;
        state().parameterRequestPending = false;
    });
}

// Returns true for the engine's registered message, even when a foreign sender makes it ignored,
// and for kWmUser with any wParam. Everything else gets false and is left untouched.
bool MMTTYMessageHandler(QObject *window, QEvent *event)
{
    Q_UNUSED(window);
    if (!event || event->type() != platform::WindowMessageEvent::eventType())
        return false;
    const auto *delivered = static_cast<const platform::WindowMessageEvent *>(event);
    const platform::WindowMessage &m = delivered->message();
    if (m.message == MMTTYModule::MMTTYMessage()) {
        if (!fromEngine(delivered->senderPid()))
            return true; // another program's report: not ours to act on
        mainwindow::trapErrors(QStringLiteral("MMTTYMsgHandler.MMTTYMessageHandler"), [&] {
            actOnReport(m.wParam, m.lParam);
            // Even a code that actOnReport ignores triggers the waiting request. The flag is
            // cleared after the post, so one resume leads to one request.
            if (state().parameterRequestPending) {
                RequestParameters();
                state().parameterRequestPending = false;
            }
        });
        return true;
    }
    if (m.message == kWmUser) {
        if (m.wParam == 0)
            startMainTimer(&mainwindow::MorvaneMain::MMTTYInitTimer);
        return true;
    }
    return false;
}

void SetReceiveSquelch(qint16 threshold)
{
    mainwindow::trapErrors(QStringLiteral("MMTTYMsgHandler.SetReceiveSquelch"),
                           [&] { post(Command::RXM_SET_SQUELCH, threshold); });
}

void Suspend()
{
    mainwindow::trapErrors(QStringLiteral("MMTTYMsgHandler.Suspend"), [] {
        MMTTYModule::SetMMTTYStateStoppedl();
        // A request left over from an earlier resume must not go to an engine that is being
        // suspended.
        state().parameterRequestPending = false;
        post(Command::RXM_SUSPEND, 1);
    });
}

void UnSuspend()
{
    mainwindow::trapErrors(QStringLiteral("MMTTYMsgHandler.UnSuspend"), [] {
        common::Common::DebugLog(QStringLiteral("MMTTYMsgHandler.Unsuspend"));
        state().parameterRequestPending = false;
        post(Command::RXM_SUSPEND, 0);
        // Raised only after the resume command is posted, so the parameter request cannot go out
        // ahead of it.
        state().parameterRequestPending = true;
    });
}

void RequestParameters()
{
    mainwindow::trapErrors(QStringLiteral("MMTTYMsgHandler.RequestParameters"),
                           [] { post(Command::RXM_REQUEST_PARAMETERS, 0); });
}

void StartTransmission(const QString &beginText)
{
    Record("MMTTYMsgHandler.StartTransmission", {Quote(beginText)});
}

void StopTransmission(const QString &endText)
{
    Record("MMTTYMsgHandler.StopTransmission", {Quote(endText)});
}

void SetEnginePid(qint64 pid)
{
    state().enginePid = pid;
}

qint64 EnginePid()
{
    return state().enginePid;
}

bool TransmitRequested()
{
    return state().transmitRequested;
}

void SetTransmitRequested(bool requested)
{
    state().transmitRequested = requested;
}

bool UnexecutedStopFlag()
{
    return state().unexecutedStopFlag;
}

void SetUnexecutedStopFlag(bool flag)
{
    state().unexecutedStopFlag = flag;
}

bool Tuning()
{
    return state().tuning;
}

} // namespace rtty::MMTTYMsgHandler
