/*
 * Turns the engine's reports into calls on MMTTYModule, RTTYXcvr, the settings and the panel's
 * timers, and posts the receive and transmit commands that go the other way. Reports enter through
 * MMTTYMessageHandler, which checks the sending process before actOnReport picks the action. Both
 * directions share one HandlerState. The engine answers a start request later, through the message
 * loop, so a stop asked in between is kept as a flag and carried out once the engine reports that
 * it transmits.
 */
#include "rtty/engine/MMTTYMsgHandler.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "platform/WindowMessages.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/engine/RttyText.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QCheckBox>
#include <QEvent>
#include <QTextEdit>

#include <unistd.h>

namespace rtty::MMTTYMsgHandler {

namespace {

namespace Command = rttyengine::Command;
namespace Report = rttyengine::Report;

struct HandlerState
{
    // Set by StartTransmission when the tune box is chosen. It sends a later stop or abort down a
    // shorter path that posts Abort and returns to receive at once.
    bool tuning = false;
    // True from UnSuspend until the next engine report, which then triggers a single parameter
    // request.
    bool parameterRequestPending = false;
    bool transmitRequested = false;
    bool unexecutedStopFlag = false;
    qint64 enginePid = 0;
};

// One instance for the whole process, built on first use, so it does not depend on the
// construction order of other statics. It has no lock of its own.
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

// A negative interval keeps the one the timer already has. Starting a running QTimer restarts its
// countdown, and without a panel the call does nothing.
void startMainTimer(QTimer RttyPanel::*timer, int intervalMs = -1)
{
    RttyPanel *panel = shellLinks().panel();
    if (!panel)
        return;
    QTimer &t = panel->*timer;
    if (intervalMs >= 0)
        t.setInterval(intervalMs);
    t.start();
}

// Takes the engine's word on whether it transmits: 0 is receive, 1 is transmit, and other values
// change nothing.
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
            // The held stop goes out through the timer, 10 ms after this report, and SendStopTimer
            // then posts it. Clearing the flag here keeps a second state report from arming the
            // timer again.
            startMainTimer(&RttyPanel::MMTTYSendStopTimer, kSendStopMs);
            s.unexecutedStopFlag = false;
        }
    }
}

void actOnReport(qint32 code, qint32 value)
{
    HandlerState &s = state();
    switch (code) {
    case Report::MMTTY_HANDLE: {
        // The handle is stored before the reply is posted, so the reply reaches the engine that
        // has just reported.
        MMTTYModule::SetMMTTYhWnd(value);
        post(Command::RXM_HOST_HANDLE, shellLinks().windowHandle());
        MMTTYModule::UpdatePTTSetting();
        // A start or stop still waiting is dropped, so that neither is carried over to the newly
        // reported engine.
        s.unexecutedStopFlag = false;
        s.transmitRequested = false;
        break;
    }
    case Report::MMTTY_CHAR:
        MMTTYModule::SaveNewChar(value);
        if (RttyPanel *panel = shellLinks().panel())
            panel->MMTTYCharTimer.start();
        break;
    case Report::MMTTY_TX_STATE:
        transmitState(value);
        break;
    case Report::MMTTY_SPEED:
        // The speed arrives in hundredths: 5000 becomes 50.0.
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
        startMainTimer(&RttyPanel::MMTTYLevelTimer);
        break;
    case Report::MMTTY_SHIFT:
        config::setRttyText(config::RttyText::Shift, QString::number(value));
        break;
    default:
        break;
    }
}

// The test for 0 matters while no engine process is known: enginePid is then 0 too, and a message
// with sender 0 would otherwise match it.
bool fromEngine(qint64 pid)
{
    return pid == static_cast<qint64>(::getpid()) || (pid != 0 && pid == state().enginePid);
}

} // namespace

void Initialize()
{
    // Resets only these two fields. The transmit flags and the engine's process id keep their
    // values.
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.Initialize"), [] {
        state().tuning = false;
        state().parameterRequestPending = false;
    });
}

bool MMTTYMessageHandler(QObject *window, QEvent *event)
{
    Q_UNUSED(window);
    // The type must be checked before the cast below, which is valid only for a
    // WindowMessageEvent.
    if (!event || event->type() != platform::WindowMessageEvent::eventType())
        return false;
    const auto *delivered = static_cast<const platform::WindowMessageEvent *>(event);
    const platform::WindowMessage &m = delivered->message();
    if (m.message == MMTTYModule::MMTTYMessage()) {
        if (!fromEngine(delivered->senderPid()))
            return true; // another program's report: not ours to act on
        common::trapErrors(QStringLiteral("MMTTYMsgHandler.MMTTYMessageHandler"), [&] {
            actOnReport(m.wParam, m.lParam);
            // Checked after the report has been acted on and whatever its code, so a report that
            // actOnReport ignores also sets off the request.
            if (state().parameterRequestPending) {
                RequestParameters();
                state().parameterRequestPending = false;
            }
        });
        return true;
    }
    if (m.message == kWmUser) {
        if (m.wParam == 0)
            startMainTimer(&RttyPanel::MMTTYInitTimer);
        return true;
    }
    return false;
}

void SetReceiveSquelch(qint16 threshold)
{
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.SetReceiveSquelch"),
                           [&] { post(Command::RXM_SET_SQUELCH, threshold); });
}

void Suspend()
{
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.Suspend"), [] {
        MMTTYModule::SetMMTTYStateStoppedl();
        state().parameterRequestPending = false;
        post(Command::RXM_SUSPEND, 1);
    });
}

void UnSuspend()
{
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.UnSuspend"), [] {
        common::Common::DebugLog(QStringLiteral("MMTTYMsgHandler.Unsuspend"));
        // The flag is down while the resume is posted and raised only afterwards, so the request
        // belongs to a report handled after the resume command.
        state().parameterRequestPending = false;
        post(Command::RXM_SUSPEND, 0);
        state().parameterRequestPending = true;
    });
}

void RequestParameters()
{
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.RequestParameters"),
                           [] { post(Command::RXM_REQUEST_PARAMETERS, 0); });
}

void RetrieveProfile(qint16 profile)
{
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.RetrieveProfile"),
                           [profile] { post(Command::RXM_PROFILE, qint32(profile)); });
}

void SaveProfile(qint16 profile)
{
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.SaveProfile"), [profile] {
        // Loading and storing share one command, and the added kProfileStore tells them apart:
        // profile 3 is loaded with 3 and stored with kProfileStore + 3.
        post(Command::RXM_PROFILE, rttyengine::kProfileStore + qint32(profile));
    });
}

namespace {

// A box that is checked but disabled does not count, nor does a missing panel or box.
bool tuneChosen()
{
    const RttyPanel *panel = shellLinks().panel();
    return panel && panel->RTTYTuneCheck && panel->RTTYTuneCheck->isChecked() &&
           panel->RTTYTuneCheck->isEnabled();
}

void stopTimers()
{
    if (RttyPanel *panel = shellLinks().panel()) {
        shellLinks().stopIdleTimer();
        panel->MMTTYAutoStopTimer.stop();
    }
}

// Sends one UTF-16 unit per call, so a character outside the basic plane goes out as two units.
void sendText(const QString &text)
{
    for (QChar c : text)
        MMTTYModule::TransmitCharacter(qint16(c.unicode()));
}

} // namespace

void StartTransmission(const QString &beginText)
{
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.StartTransmission"), [&] {
        HandlerState &s = state();
        common::Common::DebugLog(QStringLiteral("MMTTYMsgHandler.StartTransmission, Tune = ") +
                                 (tuneChosen() ? QStringLiteral("True") : QStringLiteral("False")));
        s.tuning = false;
        if (tuneChosen()) {
            s.tuning = true;
            // Tuning sends no text and does not wait for the engine's report: the module is
            // switched to transmit here, and transmitRequested stays unset.
            post(Command::RXM_PTT, rttyengine::Ptt::Transmit);
            MMTTYModule::SetTransmit();
            return;
        }
        MMTTYModule::ExtendAutoStopTimer();
        shellLinks().extendIdleTimer();
        // Raised before the command is posted, so mark and space reports that arrive from now on
        // are ignored until the engine reports its state.
        s.transmitRequested = true;
        MMTTYModule::SetKeyboardMode();
        post(Command::RXM_PTT, rttyengine::Ptt::Transmit);
        // Text is queued only for a fresh start on channel 0. The opening text goes first and has
        // its format characters expanded; the typed text follows as it stands.
        if (!MMTTYModule::Transmitting() && RTTYXcvr::GetActiveChannel() == 0 &&
            shellLinks().panel()) {
            const QString typed = shellLinks().transmitPaneText();
            sendText(beginText.isEmpty() ? typed : ExpandAutoFormatChars(beginText) + typed);
            // Counts only the pane's text, not the opening text: with "RYRY" in the pane the value
            // is 4.
            display::PSKDisplay::SetAutostopKeyboardChar(
                qint32(shellLinks().transmitPaneText().size()));
        }
        // A stop that is already waiting goes out behind the text just queued. Clearing the flag
        // keeps transmitState from sending it a second time.
        if (s.unexecutedStopFlag) {
            post(Command::RXM_PTT, rttyengine::Ptt::StopWhenEmpty);
            s.unexecutedStopFlag = false;
        }
    });
}

void ClearTransmitBuffer()
{
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.ClearTransmitBuffer"),
                           [] { post(Command::RXM_PTT, rttyengine::Ptt::ClearBuffer); });
}

void StopTransmission(const QString &endText)
{
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.StopTransmission"), [&] {
        HandlerState &s = state();
        stopTimers();
        if (s.tuning) {
            s.tuning = false;
            post(Command::RXM_PTT, rttyengine::Ptt::Abort);
            MMTTYModule::SetReceive();
            return;
        }
        // Saved before it is cleared, because the last branch must know whether a start was still
        // on its way.
        const bool requested = s.transmitRequested;
        s.transmitRequested = false;
        if (MMTTYModule::Transmitting()) {
            if (!endText.isEmpty() && RTTYXcvr::GetActiveChannel() == 0)
                sendText(ExpandAutoFormatChars(endText));
            // Posted after the end text, so that text is already queued when the engine is told to
            // stop once empty.
            post(Command::RXM_PTT, rttyengine::Ptt::StopWhenEmpty);
            return;
        }
        // Only a start still on its way can take a stop for later: one
        // kept while idle would cut the next transmission short.
        if (requested) {
            common::Common::DebugLog(
                QStringLiteral("MMTTYMsgHandler.StopTransmission, setting UnexecutedStopFlag"));
            s.unexecutedStopFlag = true;
        }
    });
}

void AbortTransmission()
{
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.AbortTransmission"), [] {
        HandlerState &s = state();
        stopTimers();
        if (s.tuning) {
            s.tuning = false;
            post(Command::RXM_PTT, rttyengine::Ptt::Abort);
            MMTTYModule::SetReceive();
            return;
        }
        // Drops a stop kept for later as well, so it cannot act on the next start. Unlike the tune
        // path, this one leaves the switch to receive to the engine's own state report.
        s.unexecutedStopFlag = false;
        s.transmitRequested = false;
        post(Command::RXM_PTT, rttyengine::Ptt::Abort);
    });
}

void SendStopTimer()
{
    common::Common::DebugLog(QStringLiteral(
        "MorvaneMain.MMTTYSendStopTimer_Timer, directing MMTTY to stop when empty"));
    post(Command::RXM_PTT, rttyengine::Ptt::StopWhenEmpty);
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
