// The one terminate sequence, reached by a close of the main window or by a
// partner's "shutdown" through ShutdownTimer.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWXcvr.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/Forms.h"
#include "mainwindow/MorvaneMain.h"
#include "phone/PhoneXcvr.h"
#include "platform/EndProgram.h"
#include "position/PositionModules.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RttyPanel.h"
#include "rtty/RTTYXcvr.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QRadioButton>

namespace mainwindow {

namespace {

using common::Common::DebugLog;

// A hung RTTY engine keeps the program for at most this many MMTTYEndTimer
// ticks of 100 ms: 10 seconds.
constexpr int kEngineWaitTicks = 100;

// Gives the prefix for log lines and for errors trapped inside single steps. The spelling
// "Form_unload" differs from the "Form_Unload" used by the outer trap, and the tests compare the
// log lines literally, so the two must not be unified without changing the tests.
QString pathPrefix(bool queryUnload)
{
    return queryUnload ? QStringLiteral("MorvaneMain.Form_QueryUnload")
                       : QStringLiteral("MorvaneMain.Form_unload");
}

} // namespace

// close() delivers the close event before it returns, so closeEvent reads the reason set here. It
// is put back to User afterwards, because a later close that does not come through this method has
// no one to set it.
void MorvaneMain::closeFor(platform::CloseReason reason)
{
    m_closeReason = reason;
    close();
    m_closeReason = platform::CloseReason::User;
}

// Runs the query and then the unload, each able to keep the window by setting Cancel to 1. A plain
// close normally ends the program in the query already.
void MorvaneMain::closeEvent(QCloseEvent *event)
{
    qint16 Cancel = 0;
    Form_QueryUnload(Cancel, m_closeReason);
    // An end that the query decided has happened; nothing runs after it.
    if (platform::ProgramEnded()) {
        event->accept();
        return;
    }
    if (Cancel == 1) {
        event->ignore();
        return;
    }
    // Reached when the query neither ended the program nor cancelled, as when ShutdownTimer is
    // still running. The subsystems are already terminated by then, so this pass just asks again
    // whether to end.
    Form_Unload(Cancel);
    // ProgramEnded outweighs Cancel, because terminate sets Cancel to 1 before it calls
    // EndOnMMTTYTermination, and that call may itself end the program.
    if (Cancel == 1 && !platform::ProgramEnded())
        event->ignore();
    else
        event->accept();
}

void MorvaneMain::Form_QueryUnload(qint16 &Cancel, platform::CloseReason /*reason*/)
{
    common::trapErrors(QStringLiteral("MorvaneMain.Form_QueryUnload"),
               [this, &Cancel] { terminate(true, Cancel); });
}

void MorvaneMain::Form_Unload(qint16 &Cancel)
{
    common::trapErrors(QStringLiteral("MorvaneMain.Form_Unload"),
               [this, &Cancel] { terminate(false, Cancel); });
}

// The timer must be stopped and the flag set before Form_Unload, since decideEnd reads both. The
// unload is called directly, without a close event, so Cancel is a local that nobody reads
// afterwards.
void MorvaneMain::ShutdownTimer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.ShutdownTimer_Timer"), [this] {
        DebugLog(QStringLiteral("MorvaneMain.ShutdownTimer_Timer"));
        ShutdownTimer.stop();
        ExternalShutdownFlag = true;
        qint16 Cancel = 0;
        Form_Unload(Cancel);
    });
}

void MorvaneMain::MMTTYEndTimer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.MMTTYEndTimer_Timer"), [this] {
        DebugLog(QStringLiteral("MorvaneMain.MMTTYEndTimer_Timer"));
        rtty::MMTTYModule::EndOnMMTTYTermination();
        // The counter moves only while the program has not ended. It is raised before the
        // comparison: tick 99 gives 99 and the wait goes on, tick 100 gives 100 and the wait is
        // over.
        if (!platform::ProgramEnded() && ++m_engineWaitTicks >= kEngineWaitTicks) {
            DebugLog(QStringLiteral("MorvaneMain.MMTTYEndTimer_Timer: the RTTY engine has not "
                                    "ended within 10 seconds; ending anyway"));
            // The engine process is ended first, so that it does not outlive the program that
            // launched it.
            rtty::MMTTYModule::EndEngineProcess();
            platform::EndProgram();
        }
        if (platform::ProgramEnded())
            MMTTYEndTimer.stop();
    });
}

// The subsystems are terminated once per run: a later close or unload only
// looks at the engine again, or ends what the first run left pending.
void MorvaneMain::terminate(bool queryUnload, qint16 &Cancel)
{
    if (!m_terminated) {
        // Set before the sequence runs, so a close that arrives while a step is working takes the
        // short path below instead of terminating everything a second time.
        m_terminated = true;
        runTerminateSequence(queryUnload, Cancel);
        return;
    }
    const QString prefix = pathPrefix(queryUnload);
    DebugLog(prefix + QStringLiteral(": terminate sequence already run"));
    if (rtty::MMTTYModule::EngineEnding()) {
        // The close is refused before the engine is looked at. If the look finds the engine gone
        // and ends the program, closeEvent accepts the event in spite of this value.
        Cancel = 1;
        rtty::MMTTYModule::EndOnMMTTYTermination();
        if (!platform::ProgramEnded())
            DebugLog(prefix + QStringLiteral(": no shutdown"));
        return;
    }
    decideEnd(queryUnload, Cancel);
}

// Takes the subsystems down in a fixed order, each in its own trapped step. The order carries
// meaning: transceiver commands come before the inhibit, the suite client outlives the mode
// modules, and the decision to end comes last because it depends on whether the engine is still
// closing.
void MorvaneMain::runTerminateSequence(bool queryUnload, qint16 &Cancel)
{
    namespace client = suitelinks::PSKDDEClient;
    const QString prefix = pathPrefix(queryUnload);
    // A step that fails is reported and the sequence goes on to the end: a
    // close must always end the program.
    const auto step = [&prefix](auto &&body) { common::trapErrors(prefix, body); };
    DebugLog(prefix + QStringLiteral(": beginning shutdown"));
    step([this] {
        clock.TransmitIdleTimer.stop();
        rtty().MMTTYAutoStopTimer.stop();
    });
    // The split goes off while transceiver commands are still sent.
    step([this] {
        if (ModeIsPSK() && psk().splitTicked())
            client::DisableXcvrSplit();
    });
    step([this] { phone().ShutdownAudioRecording(); });
    // From here on transceiver commands are inhibited, so anything that must still reach the
    // transceiver, such as switching the split off, belongs above this step.
    step([] { client::SetInhibitXcvrCommands(true); });
    step([] { rtty::MMTTYModule::AbortStartPSKCWOnMMTTYSTermination(); });
    // Has to come before both the DDE server and the client are terminated, as the lookup partner
    // is told of the change over these links.
    step([] { client::UpdateGloberinOpMode(QString()); });
    step([this] {
        clock.BlinkTimer.stop();
        clock.ClockTimer.stop();
    });
    step([] { suitelinks::DDEServerModule::Terminate(); });
    step([this] { psk().setTuneTicked(false); });
    // Set after the timers and the server are stopped but before the modules terminate, so code
    // running inside their Terminate calls can tell a shutdown from normal work.
    ShuttingDown = true;

    step([] { logging::PSKMinilog::Terminate(); });
    step([] { rtty::RTTYXcvr::ShutDown(); });
    step([] { rtty::RTTYXcvr::Terminate(); });
    step([] { psk::PSKXcvr::Disable(); });
    step([] { psk::PSKXcvr::Terminate(); });
    step([] { cw::CWXcvr::Terminate(); });
    step([] { phone::PhoneXcvr::Terminate(); });
    // Follows the RTTY, PSK, CW and phone modules, which therefore still find the client loaded
    // while they terminate.
    step([] { client::Terminate(); });
    step([] { position::PositionModule::Terminate(); });
    step([] { position::GPSModule::Terminate(); });
    step([] { cw::CWForm::unload(); });
    step([] { rtty::SorrelinModule::StopSorrelin(); });
    step([] { common::Common::Terminate(); });

    if (rtty::MMTTYModule::EngineEnding()) {
        // Starts the count afresh, so the engine gets the full 100 ticks. Cancel becomes 1 below,
        // which keeps the window open and leaves the end of the program to MMTTYEndTimer.
        m_engineWaitTicks = 0;
        MMTTYEndTimer.setInterval(100);
        MMTTYEndTimer.start();
        Cancel = 1;
        DebugLog(prefix + QStringLiteral(": MMTTYEndTime enabled"));
    } else {
        // The settings window is unloaded only if no engine is pending; during an engine wait it
        // stays loaded.
        step([] { config::unloadWindow(); });
    }
    step([] { UnloadShutdownWindows(); });
    DebugLog(prefix + QStringLiteral(": ExternalShutdownFlag = ") +
             (ExternalShutdownFlag ? QStringLiteral("True") : QStringLiteral("False")));
    decideEnd(queryUnload, Cancel);
}

// Ends the program in two cases, both needing Cancel other than 1: an external shutdown has
// reached its timer tick, or no external shutdown is pending. A user's close during the pending
// second has ExternalShutdownFlag false and ShutdownTimer active, so neither case holds and the
// later tick makes the end.
void MorvaneMain::decideEnd(bool queryUnload, qint16 Cancel)
{
    const QString prefix = pathPrefix(queryUnload);
    if (Cancel != 1 && ExternalShutdownFlag) {
        DebugLog(prefix + (queryUnload ? QStringLiteral(": external shutdown complete")
                                       : QStringLiteral(": shutdown complete")));
        platform::EndProgram();
        return;
    }
    if (Cancel != 1 && !ShutdownTimer.isActive()) {
        DebugLog(prefix + QStringLiteral(": ShutdownTimer.Enabled = false"));
        platform::EndProgram();
        return;
    }
    // The engine is alive, or an external shutdown waits on ShutdownTimer.
    DebugLog(prefix + QStringLiteral(": no shutdown"));
}

} // namespace mainwindow
