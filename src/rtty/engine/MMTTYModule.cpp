/*
 * Runs the life of the MMTTY engine, a separate process reached by window messages and a shared
 * memory block. Enable wakes a suspended engine or posts a message for a later start;
 * CompleteEnable launches the process, and KickoffMMTTY waits for its window and introduces the
 * host to it. Disable suspends the engine, while StartShutdown asks it to exit and
 * CheckForMMTTYTermination polls until its window is gone, then serves a queued request. These
 * steps share one EngineState, whose ring also carries characters from SaveNewChar to
 * HandleNewChar.
 */
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/MMTTYMsgHandler.h"

#include "common/CharRing.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/MsgInterceptor.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PaneBatch.h"
#include "display/ReceivePanes.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "platform/AppFolders.h"
#include "platform/EndProgram.h"
#include "platform/ErrorNumbers.h"
#include "platform/MonotonicClock.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/SharedMemory.h"
#include "platform/WindowMessages.h"
#include "tuning/PanTrack.h"
#include "tuning/TuningPanel.h"
#include "rtty/engine/CWDelayedStart.h"
#include "rtty/engine/EngineLauncher.h"
#include "rtty/engine/MMTTYSharedBlock.h"
#include "rtty/engine/PSKDelayedStart.h"
#include "rtty/engine/PhoneDelayedStart.h"
#include "rtty/modem/RTTYComm.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/engine/RttyText.h"
#include "rtty/sorrelin/Sorrelin.h"
#include "rtty/protocol/EngineProtocol.h"
#include "suitelinks/radio/RadioControl.h"
#include "display/FrameCaption.h"
#include "rtty/engine/MMTTYEngineWords.h"
#include "rtty/RttyLifecycle.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace rtty {

namespace {

using common::Common::DebugLog;
namespace Mode = common::OperatingMode;
namespace Command = rttyengine::Command;

// A start, a shutdown or an end that has not come about within this time
// is forced: the launched process is ended.
constexpr qint64 kEngineLimitNs = 10'000'000'000;
// Used for both the suspension poll and the shutdown poll.
constexpr int kEnginePollMs = 100;
constexpr int kKickoffMs = 1000;
constexpr int kDefaultFreqMs = 2000;
constexpr int kProfileMs = 200;
// With kProfileMs this bounds the wait for the engine's parameters: 20 ticks of 200 ms, about 4
// seconds.
constexpr int kProfileTicks = 20;
constexpr int kAutoStopMs = 2000;
constexpr qint16 kPTTModeXcvrControl = 4; // the transceiver-control application keys

// The state that the functions below share. A suspended engine still has its process, but enabled
// is false for it; Disable and Enable swap the two flags.
struct EngineState
{
    // Set as soon as the launcher returns a pid, before the engine's window is known. Code that
    // needs the window must look at hWnd.
    bool enabled = false;
    bool suspended = false;
    bool interceptionStarted = false;
    // What StartInterception returned, needed again to stop it; 0 means that nothing is
    // intercepted.
    common::MsgInterceptor::Token previousWindowProc = 0;
    // The engine's window, 0 until KickoffMMTTY finds it and again once the process was ended
    // here.
    qint32 hWnd = 0;
    // One mapping for the whole run, re-zeroed at each start: whatever still
    // reads the block after a shutdown finds it as the engine left it.
    std::unique_ptr<platform::SharedMemory> block;
    // The main window's handle for which the block was created. A start from a window with another
    // handle needs a new block.
    quint32 blockHost = 0;
    // 0 means no launched process; the launcher also returns 0 when a start fails.
    qint64 pid = 0;
    bool processEnded = false; // ended by us: the next poll counts it gone
    bool ending = false;       // an exit was asked and the window not yet seen gone
    // Read anew from the block at each start; findEngineWindow searches by it.
    QString title = rttyengine::kEngineTitle;
    QString version = QStringLiteral("not yet run");
    qint16 state = 0;
    // Indexed 0 to 3 by control, where -1 means that no request waits, the form that
    // withPendingControls takes.
    std::array<qint16, 4> pendingControl{-1, -1, -1, -1};
    // Cleared at each successful launch and set through SetParametersInitialized. Until it is
    // true, no profile is selected.
    bool parametersInitialized = false;
    int profileTicks = 0;
    // Monotonic times from which overdue counts, the first for a launch and the second for a
    // shutdown.
    qint64 kickoffSinceNs = 0;
    qint64 shutdownSinceNs = 0;
    // The after-shutdown requests, in the order they are examined.
    bool startPSKFlag = false;
    bool updateSoundcardRestartMMTTYFlag = false;
    bool updateSoundcardRestartRTTYFlag = false;
    bool updateSoundcardFlag = false;
    bool restartOnShutdownFlag = false;
    bool activateSorrelinOnShutdownFlag = false;
    // Pane 0's characters: what the engine reported, and how the drain shows it.
    common::CharRing<EngineChar> ring;
};

// A function-local static, built at the first call, so it does not depend on the order in which
// other statics are built.
EngineState &engine()
{
    static EngineState s;
    return s;
}

QString procedure(const char *name)
{
    return QStringLiteral("MMTTYModule.") + QLatin1String(name);
}

// The launcher put in place of the real one, or null. The pointer is only borrowed, so its owner
// must keep it alive while it is installed.
EngineLauncher *&installedLauncher()
{
    static EngineLauncher *launcher = nullptr;
    return launcher;
}

// Logs only while enabled is set. Disable and StartShutdown clear that flag, so an engine that
// leaves after them is not reported as unexpected. Nothing else changes here: pid and hWnd keep
// their values.
void engineFinished(int exitStatus)
{
    if (engine().enabled)
        common::Common::WriteLogLine(QStringLiteral("MMTTY engine ended unexpectedly, exit status ") +
                                     QString::number(exitStatus));
}

ProcessLauncher &realLauncher()
{
    static ProcessLauncher real;
    return real;
}

// The engine has normally gone by the program's end; one that has not is
// ended while the application, which its process object needs, still exists.
void releaseRealLauncher()
{
    realLauncher().release();
}

EngineLauncher &launcher()
{
    if (EngineLauncher *installed = installedLauncher())
        return *installed;
    // The static's initialiser runs once, at the first use of the real launcher. The release is
    // thus registered a single time, and not at all in a run that only uses an installed launcher.
    static const bool prepared = [] {
        realLauncher().setFinishedHandler(engineFinished);
        qAddPostRoutine(releaseRealLauncher);
        return true;
    }();
    Q_UNUSED(prepared);
    return realLauncher();
}

// Enabling a running timer does not restart it.
void startIfStopped(QTimer &timer)
{
    if (!timer.isActive())
        timer.start();
}

qint64 nowNs()
{
    return platform::monotonicClock().nowNs();
}

bool overdue(qint64 sinceNs)
{
    // Reaching the limit counts as overdue. The answer is only looked at on a timer tick, so the
    // forced end can come up to one interval after the 10 seconds.
    return nowNs() - sinceNs >= kEngineLimitNs;
}

// The engine's window by its title (the text up to its NUL); 0 once the
// process was ended here, whatever its endpoint still says.
qint32 findEngineWindow()
{
    if (engine().processEnded)
        return 0;
    return platform::windowMessages().findWindow(engine().title.section(QChar(0), 0, 0));
}

// Ends the process, if there is one, and makes findEngineWindow answer 0 from now on. The pid is
// left in place; KickoffMMTTY and CheckForMMTTYTermination clear it when they finish the ending.
void endLaunchedProcess()
{
    EngineState &s = engine();
    if (s.pid != 0)
        launcher().end(s.pid);
    s.processEnded = true;
    s.hWnd = 0;
}

// The RTTY area; the engine's steps run with a main window.
RttyPanel &area()
{
    return *shellLinks().ensurePanel();
}

void setEngineWindowBoxesAvailable(bool available)
{
    config::setRttyCheckAvailable(config::RttyCheck::EngineWindow, available);
    config::setRttyCheckAvailable(config::RttyCheck::OnTop, available);
}

void startInterception(QWidget *form)
{
    EngineState &s = engine();
    // A second start must not happen: it would replace the saved token, and the procedure from
    // before the first start could no longer be given back.
    if (s.interceptionStarted || !form)
        return;
    DebugLog(QStringLiteral("MMTTYModule.Enable: starting MMTTY message interception"));
    s.previousWindowProc =
        common::MsgInterceptor::StartInterception(form, MMTTYMsgHandler::MMTTYMessageHandler);
    // A token of 0 counts as not started, so the next Enable tries again.
    s.interceptionStarted = s.previousWindowProc != 0;
}

void stopInterception(QWidget *form)
{
    EngineState &s = engine();
    if (!s.interceptionStarted)
        return;
    // Without a form the main window is used. If that is gone too, there is nothing to give back
    // and only the state is cleared.
    QObject *window = form ? static_cast<QObject *>(form) : shellLinks().window();
    if (window)
        common::MsgInterceptor::StopInterception(window, s.previousWindowProc);
    s.previousWindowProc = 0;
    s.interceptionStarted = false;
}

// Acts only on a notice that is loaded, so hiding is harmless for one that was never shown.
template <typename Notice> void hideNotice()
{
    if (Notice *notice = Notice::loaded())
        notice->hide();
}

// Over the middle of the main window, and whole on its screen.
void showNotice(QWidget &notice)
{
    area();
    const QWidget &main = *shellLinks().window(); // built by area()
    // The size must be settled before the frame is measured and centred.
    notice.adjustSize();
    QRect place(QPoint(0, 0), notice.frameGeometry().size());
    place.moveCenter(main.frameGeometry().center());
    if (const QScreen *screen = main.screen()) {
        const QRect free = screen->availableGeometry();
        // QRect's right edge is inclusive, hence the + 1: on a screen from 0 to 799 a notice 300
        // wide may start at 500 at most. For a notice wider than the screen the bound would fall
        // below free.left(), which std::clamp does not allow; std::max then pins it to the left
        // edge.
        place.moveLeft(std::clamp(place.left(), free.left(),
                                  std::max(free.left(), free.right() - place.width() + 1)));
        place.moveTop(std::clamp(place.top(), free.top(),
                                 std::max(free.top(), free.bottom() - place.height() + 1)));
    }
    notice.move(place.topLeft());
    notice.show();
}

// Shows the notice and starts the poll behind CheckForMMTTYSuspension. The notice stays up until
// that poll completes the switch or the wait is cancelled.
template <typename Notice> void waitForSuspension()
{
    showNotice(Notice::instance());
    QTimer &timer = area().MMTTYSuspendTimer;
    timer.setInterval(kEnginePollMs);
    startIfStopped(timer);
}

// The first selected mode button in the switch's order; -1 when none is.
qint16 selectedMode()
{
    return shellLinks().currentMode();
}

// The end of a switch into PSK that waited for the engine.
void completePSKStart(qint16 mode)
{
    // Shared by the two ways into PSK, after a shutdown and after a suspension. The caller has
    // already hidden the notice and chosen the mode.
    area();
    shellLinks().newTransceiver();
    MMTTYModule::GetPskLink().enable();
    shellLinks().setPrevMode(mode);
    display::PSKDisplay::UpdateDisplayToolTips(Mode::PSK31);
    MMTTYModule::GetPskLink().clearReceiveDisplay();
    display::PSKDisplay::AdjustWindowControls();
    display::PSKDisplay::UpdateFreqmarkerDisplay();
    display::PSKDisplay::SaveMode();
    shellLinks().restoreFocus();
}

// The engine box unticked and saved, and the window procedure given back:
// a start that did not come about.
void abandonStart()
{
    EngineState &s = engine();
    // While this flag is set, the untick is not to be taken for a click by the operator.
    // processEvents runs before it is cleared, so that events still queued by the untick are
    // delivered under it too.
    MMTTYModule::SetIgnoreMMTTYControlClick(true);
    config::setMmttyEnabled(false);
    QCoreApplication::processEvents();
    MMTTYModule::SetIgnoreMMTTYControlClick(false);
    // A failed save is reported, but the rest of the clean-up still runs.
    if (!common::Common::SaveSetting(common::MMTTYSettings::MMTTYEnabled, QStringLiteral("0")))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           procedure("SaveMMTTYEnabled"));
    stopInterception(shellLinks().window());
    s.enabled = false;
}

void unableToStart()
{
    DebugLog(QStringLiteral("   Unable to start MMTTY engine"));
    platform::prompts().messageBox(QString::fromLatin1(common::kProductName),
                                   QStringLiteral("Unable to start MMTTY engine"));
}

// --- The first posts of each start, which reach the engine only once its
// window is known; kept to their least forms until the tones, the squelch
// and the switches are the link's own.
void InitializeSwitch()
{
    MMTTYMsgHandler::RequestParameters();
}

// Band, zoom and pan of the tuning display for RTTY.
void applyDisplaySettings()
{
    // The band index is looked up only when the BandSegment setting is 1; otherwise -1 is passed.
    // This comes before InitializeBandLimits, which follows from the index.
    MMTTYModule::SetCurrentBandIndexValue(
        config::setupCheck(config::SetupCheck::BandSegment) == 1
            ? display::PSKDisplay::GetBandIndex(shellLinks().bandName())
            : qint16(-1));
    MMTTYModule::InitializeBandLimits();
    const QString zoom =
        common::Common::GetStringSetting(common::DisplaySettings::TuningDisplayHorizontalZoom);
    // The RTTY zoom is preferred, with the general zoom handed in as its fallback.
    display::PSKDisplay::SetHZoom(common::Common::GetIntegerSetting(
        common::DisplaySettings::TuningDisplayHorizontalZoomRTTY.orElse(zoom)));
    const float pan = common::Common::GetSingleSetting(
        QStringLiteral("Morvane"), common::DisplaySettings::TuningDisplayHorizontalPanRTTY.section,
        common::DisplaySettings::TuningDisplayHorizontalPanRTTY.name,
        common::DisplaySettings::TuningDisplayHorizontalPanRTTY.fallback);
    // A stored pan of 1 Hz or less moves nothing, so the display keeps its present left edge.
    if (pan > 1.0f)
        shellLinks().tuningPanel()->setPanLeftHz(double(pan));
    DebugLog(QStringLiteral("MMTTYModule.Enable: complete"));
}

} // namespace

namespace MMTTYModule {

// Passing nullptr returns to the real launcher. The handler is set through launcher(), so it
// reaches whichever of the two is now in use.
void installLauncher(EngineLauncher *installed)
{
    installedLauncher() = installed;
    launcher().setFinishedHandler(engineFinished);
}

bool GetEnabled()
{
    return engine().enabled;
}

bool GetSuspended()
{
    return engine().suspended;
}

bool GetInterceptionStarted()
{
    return engine().interceptionStarted;
}

// The saved setting, which can differ from enabled: a ticked engine may be suspended or not
// started.
qint32 GetMMTTYEnable()
{
    return common::Common::GetIntegerSetting(common::MMTTYSettings::MMTTYEnabled);
}

QString GetMMTTYVersion()
{
    return engine().version;
}

qint32 MMTTYhWnd()
{
    return engine().hWnd;
}

void SetMMTTYhWnd(qint32 window)
{
    engine().hWnd = window;
}

// Null until a start has created the block. The pointer lasts until a start from another host
// window replaces the block, so callers should fetch it again and not keep it.
unsigned char *SharedBlock()
{
    return engine().block ? engine().block->data() : nullptr;
}

quint32 MMTTYMessage()
{
    // Registered once and then reused, since both programs must agree on the number that belongs
    // to this name.
    static const quint32 number = platform::registerMessage(rttyengine::kMessageName);
    return number;
}

// Posts without waiting for an answer. There is no check of the window here: before KickoffMMTTY
// has found it, the target is 0.
void postToEngine(int code, qint32 value)
{
    platform::windowMessages().post(MMTTYhWnd(), {MMTTYMessage(), code, value});
}

void SaveNewChar(qint32 character)
{
    common::trapErrors(procedure("SaveNewChar"), [character] {
        // Code 0 would end a drain early and hold back what follows it.
        if (character <= 0 || character > 255)
            return;
        // The side is noted when the character arrives, because the drain may run after the engine
        // has changed over.
        const bool transmit = Transmitting();
        // With a full ring the new character is dropped and those already waiting are kept.
        if (!engine().ring.save({quint8(character), transmit})) {
            DebugLog(QStringLiteral("MMTTYModule.SaveNewChar: buffer overflow"));
            return;
        }
        DebugLog(QStringLiteral("MMTTYModule.SaveNewChar: ") + QChar(character) +
                 QStringLiteral(" (") + QString::number(character) +
                 QStringLiteral("), TransmitFlag = ") +
                 (transmit ? QStringLiteral("True") : QStringLiteral("False")));
    });
}

bool HoldsNewChar()
{
    return engine().ring.holdsCharacter();
}

// Empties the ring into the engine's pane. Without panes the records are still taken, so they do
// not pile up.
void HandleNewChar()
{
    common::trapErrors(procedure("HandleNewChar"), [] {
        EngineState &s = engine();
        display::ReceivePanes *panes = display::ReceivePanes::current();
        const display::PaneBatch batch(common::RttyPane::MMTTYEngine);
        while (true) {
            const EngineChar record = s.ring.take();
            // A record with character 0 means that the ring is empty. SaveNewChar never stores
            // code 0, so the two cannot be confused.
            if (record.character == 0)
                break;
            // Each transmitted character puts off both the automatic stop and the idle timer, so
            // neither fires while text is still going out.
            if (record.transmit) {
                ExtendAutoStopTimer();
                shellLinks().extendIdleTimer();
            }
            // A line follows the record's side; the colour is the engine's
            // side as it is shown.
            if (panes)
                panes->write(common::RttyPane::MMTTYEngine, record.character,
                             display::PaneSource::rtty(display::PaneWriter::RttyEngine,
                                                       record.transmit, Transmitting()));
        }
    });
}

// The counterpart of SetTransmit: it brings the flags, the engine's switches, the radio and the
// buttons to the receive side.
void SetReceive()
{
    common::trapErrors(procedure("SetReceive"), [] {
        DebugLog(QStringLiteral("MMTTYModule.SetReceive"));
        SetTransmitting(false);
        shellLinks().setTransmitting(false);
        RttyPanel &panel = area();
        shellLinks().stopIdleTimer();
        // Stopped here so that an automatic stop left over from the transmission cannot fire
        // during reception.
        panel.MMTTYAutoStopTimer.stop();
        // Reverse has separate settings for the two directions, so the bit is written again at
        // every changeover.
        SetSwitch(EngineWord::ReverseBit, config::rttyCheck(config::RttyCheck::ReverseRcv));
        // The radio is switched from here only in this PTT mode; in the others this function sends
        // it nothing.
        if (GetPskLink().pttMode() == kPTTModeXcvrControl)
            suitelinks::radio::receive();
        // SetTransmit disabled this button. It comes back only with a connected control server;
        // otherwise it stays as it is.
        if (suitelinks::radio::serverConnected(common::Server::XcvrControl)) {
            DebugLog(QStringLiteral("MMTTYModule.SetReceive: enabling RTTY OPT"));
            panel.RTTYOptimalOffsetCmd->setEnabled(true);
        } else {
            DebugLog(QStringLiteral("MMTTYModule.SetReceive: Tunewright not connected"));
        }
        display::setFrameCaptionColour(panel.RTTYTransmitFrame, QColor(0, 0, 0));
        display::setFrameCaptionColour(panel.RTTYReceiveFrame, QColor(0, 0, 0));
        panel.RTTYStartCmd->setEnabled(true);
        panel.RTTYIdCmd->setEnabled(false);
        panel.RTTYStopCmd->setEnabled(false);
        panel.RTTYAbortCmd->setEnabled(false);
        DrawFrequencyScale();
        display::PSKDisplay::ClearToAutostopKeyboardChar();
        UpdateMMTTYFreqs();
        // Comes after the switch to receive, since a repeat may begin the next transmission.
        shellLinks().checkRepeatMacro();
        DebugLog(QStringLiteral("MMTTYModule.SetReceive complete"));
    });
}

void SetTransmit()
{
    common::trapErrors(procedure("SetTransmit"), [] {
        DebugLog(QStringLiteral("MMTTYModule.SetTransmit"));
        SetTransmitting(true);
        shellLinks().setTransmitting(true);
        // Written before the radio is put into transmit, so the request for the transmit-side
        // polarity goes out first.
        SetSwitch(EngineWord::ReverseBit, config::rttyCheck(config::RttyCheck::ReverseXmit));
        if (GetPskLink().pttMode() == kPTTModeXcvrControl)
            suitelinks::radio::transmit();
        DebugLog(QStringLiteral("MMTTYModule.SetTransmit: disabling RTTY OPT"));
        RttyPanel &panel = area();
        panel.RTTYOptimalOffsetCmd->setEnabled(false);
        display::setFrameCaptionColour(panel.RTTYTransmitFrame, QColor(255, 0, 0));
        display::setFrameCaptionColour(panel.RTTYReceiveFrame, QColor(0, 0, 0));
        // Start and Id are off and Stop and Abort on while transmitting; SetReceive turns Start on
        // and Stop and Abort off again.
        panel.RTTYStartCmd->setEnabled(false);
        panel.RTTYIdCmd->setEnabled(false);
        panel.RTTYStopCmd->setEnabled(true);
        panel.RTTYAbortCmd->setEnabled(true);
        DrawFrequencyScale();
        DebugLog(QStringLiteral("MMTTYModule.SetTransmit complete"));
    });
}

void SetMMTTYStateStoppedl()
{
    engine().state = 0;
}

qint16 GetMMTTYState()
{
    return engine().state;
}

void SetMMTTYState(qint16 state)
{
    engine().state = state;
}

qint16 GetPendingControl(qint16 control)
{
    // A control outside 0 to 3 reads as -1, the same as one without a request; SetPendingControl
    // ignores such a number.
    return control >= 0 && control < 4 ? engine().pendingControl[std::size_t(control)] : -1;
}

void SetPendingControl(qint16 control, qint16 value)
{
    if (control >= 0 && control < 4)
        engine().pendingControl[std::size_t(control)] = value;
}

// --- Start-up ----------------------------------------------------------------------

void Enable(QWidget *form)
{
    // Has three outcomes: RTTY with the engine is not wanted and only the display is set, a
    // suspended engine is woken, or a start is posted. The launch itself is left to
    // CompleteEnable.
    announceStep(QStringLiteral("MMTTYModule.Enable"),
                 form ? form->objectName() : QStringLiteral("Nothing"));
    common::trapErrors(procedure("Enable"), [form] {
        EngineState &s = engine();
        DebugLog(QStringLiteral("MMTTYModule.Enable, MorvaneMain.QSOFrequency.Text = ") +
                 shellLinks().qsoFrequencyText());
        GetVerifiedPTTPort();
        // Both are needed: the engine box ticked and RTTY as the selected mode.
        if (!config::mmttyEnabled() || !shellLinks().modeIsRtty()) {
            DebugLog(QStringLiteral("MMTTYModule.Enable: soundcard RTTY not enabled"));
            SetMMTTYControlVisibility(s.enabled);
            applyDisplaySettings();
            return;
        }
        DebugLog(QStringLiteral("MMTTYModule.Enable: starting or unsuspending MMTTY"));
        const bool multiRadio = shellLinks().multiRadioEnabled();
        if (multiRadio)
            UpdateMMTTYSoundcardSettings();
        // The process of a suspended engine still runs, so it is woken and not launched a second
        // time.
        if (s.suspended) {
            DebugLog(QStringLiteral("MMTTYModule.Enable: unsuspending MMTTY"));
            startInterception(form);
            MMTTYMsgHandler::UnSuspend();
            s.suspended = false;
            s.enabled = true;
            SetMMTTYControlVisibility(true);
            setEngineWindowBoxesAvailable(true);
            if (config::rttyCheck(config::RttyCheck::SorrelinEnabled)) {
                DebugLog(QStringLiteral("MMTTYModule.Enable shutting down MMTTY to activate Sorrelin"));
                // The request is recorded before the shutdown begins, so the poll that finds the
                // engine gone also finds what to do next.
                ActivateSorrelinOnShutdown();
                StartShutdown(form);
                return;
            }
            if (multiRadio) {
                DebugLog(QStringLiteral("MMTTYModuleEnable shutting down becaue MultiRadio enabled"));
                // The woken engine is taken down and started again through EnableClick, after the
                // sound card settings were updated above.
                RestartOnMMTTYShutdown();
                StartShutdown(form);
                return;
            }
        } else {
            DebugLog(QStringLiteral("MMTTYModule.Enable: starting MMTTY"));
            // When Sorrelin is wanted, available, and neither running nor skipped, it is activated
            // first. The return leaves the engine unstarted by this call.
            if (!config::rttyCheckAvailable(config::RttyCheck::SorrelinEnabled)) {
                DebugLog(QStringLiteral("MMTTYModule.Enable: Sorrelin disabled"));
            } else if (config::rttyCheck(config::RttyCheck::SorrelinEnabled) &&
                       !SorrelinModule::GetSorrelinRunning() &&
                       !SorrelinModule::GetSorrelinSkipped()) {
                DebugLog(QStringLiteral("MMTTYModule.Enable activating Sorrelin"));
                Sorrelin::instance().MonitorStartup();
                SorrelinModule::ActivateSorrelin();
                return;
            }
            startInterception(form);
            const platform::WindowHandle handle = shellLinks().windowHandle();
            // Posted and not called, so the start goes on from the event loop after Enable has
            // returned. Interception begins beforehand, so that the handler is in place when the
            // message arrives.
            platform::windowMessages().post(handle, {MMTTYMsgHandler::kWmUser, 0, handle});
        }
        // Reached after a plain wake-up and after a posted start. In the second case the engine
        // has not been launched yet.
        display::PSKDisplay::Archive(0, QStringLiteral("mode: Soundcard RTTY"), true);
        applyDisplaySettings();
    });
}

void CompleteEnable()
{
    // Marks the last step reached, for the error report in the catch block. A value of 9, for
    // example, means that the command line was complete but the launch had not returned a pid.
    int progress = 0;
    QString theCommand;
    try {
        EngineState &s = engine();
        // A repeated call while the engine is enabled must not launch a second process.
        if (s.enabled)
            return;
        DebugLog(QStringLiteral("MMTTYModule.CompleteEnable"));
        RttyPanel &panel = area();
        // Without the shared folder the engine could never find this window:
        // launching it would only fail later without a reason. The box stays
        // ticked, so RTTY starts once the folder is put right.
        if (platform::endpointFolder().isEmpty()) {
            DebugLog(QStringLiteral("   no folder for the engine's window: ") +
                     platform::endpointFolderPath());
            const QString notice = platform::endpointFolderNotice();
            if (!notice.isEmpty())
                platform::prompts().messageBox(QString::fromLatin1(common::kProductName),
                                               notice, platform::Msg::Exclamation);
            // Undoes the interception that Enable began, since no engine will send anything.
            stopInterception(shellLinks().window());
            SetMMTTYControlVisibility(false);
            RTTYXcvr::UpdateChannelSelection(true);
            return;
        }
        common::Common::CheckOwnIniFile(platform::userFile(QStringLiteral("mmtty.ini")),
                                        QStringLiteral("the RTTY engine starts on its default "
                                                       "settings"));
        const quint32 host = quint32(shellLinks().windowHandle());
        bool started = false;
        // The block belongs to one host window. The same host reuses the mapping and only
        // initialises it again; another host has the old name removed and gets a new block.
        if (!s.block || s.blockHost != host) {
            ReleaseSharedBlock();
            s.block = CreateEngineBlock(host);
            s.blockHost = host;
        } else {
            rttyengine::initializeBlock(s.block->data());
        }
        progress = 2;
        if (!s.block) {
            DebugLog(QStringLiteral("   CreateFileMapping failed"));
            platform::prompts().messageBox(QString::fromLatin1(common::kProductName),
                                           QStringLiteral("CreateFileMapping failed"));
        } else {
            progress = 5;
            // Read after the block is initialised and before the launch, because KickoffMMTTY will
            // look for a window with this title.
            s.title = rttyengine::readTitle(s.block->data());
            const EngineCommandLine line = BuildEngineCommandLine(
                platform::executableFolder(), config::rttyCheck(config::RttyCheck::EngineWindow),
                config::rttyCheck(config::RttyCheck::OnTop), host);
            progress = 8;
            DebugLog(QStringLiteral("   HexHwnd = ") + line.arguments.last());
            theCommand = line.program + QLatin1Char(' ') + line.arguments.join(QLatin1Char(' '));
            progress = 9;
            // Cleared before the launch: a mark left from an earlier forced end would make
            // findEngineWindow answer 0 for the new engine too.
            s.processEnded = false;
            s.hWnd = 0;
            s.pid = launcher().start(line.program, line.arguments);
            if (s.pid != 0) {
                progress = 10;
                s.enabled = true;
                started = true;
                MMTTYMsgHandler::SetEnginePid(s.pid);
                DebugLog(QStringLiteral("   MMTTY started"));
            } else {
                progress = 12;
                unableToStart();
                s.enabled = false;
            }
        }
        if (started) {
            progress = 15;
            // A value from an earlier run would let a profile be selected before this engine has
            // reported its parameters.
            s.parametersInitialized = false;
            InitializeSwitch();
            InitializeRcvSquelchThreshold();
            InitializeFreqs();
            progress = 16;
            // The 10 seconds allowed for the window to appear count from here; the timer looks for
            // it once a second.
            s.kickoffSinceNs = nowNs();
            panel.MMTTYKickoffTimer.setInterval(kKickoffMs);
            startIfStopped(panel.MMTTYKickoffTimer);
        } else {
            progress = 13;
            // Unticks the engine box, saves that and gives the window procedure back.
            abandonStart();
        }
        progress = 17;
        SetMMTTYControlVisibility(s.enabled);
        RTTYXcvr::UpdateChannelSelection(true);
        DecodeMMTTYVersion();
        // Older engines have no dual peak filter.
        QCheckBox *dpf = panel.MMTTYDPFEnabledCheck;
        dpf->setVisible(EngineHasDPF(s.version));
        // Hidden and also unticked, so a tick the operator cannot see does not go on asking for
        // the filter.
        if (!EngineHasDPF(s.version))
            dpf->setChecked(false);
        progress = 18;
        GetProfiles();
        if (s.parametersInitialized) {
            SelectRegistryProfile();
        } else {
            progress = 19;
            // The parameters have not arrived yet, so HandleProfileTimer takes over, counting its
            // tries from 0.
            s.profileTicks = 0;
            panel.SelectMMTTYProfileTimer.setInterval(kProfileMs);
            startIfStopped(panel.SelectMMTTYProfileTimer);
        }
    } catch (...) {
        // The exception ends here. The report carries the step number, and the log gets the
        // command line, which is empty if the failure came before it was built.
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                           QStringLiteral("MMTTYModule.CompleteEnable, state = ") +
                                               QString::number(progress));
        common::Common::WriteLogLine(QStringLiteral("  theCommand = ") + theCommand);
    }
}

// One tick of the wait for the engine's window. Without a window it returns and leaves the timer
// running, so the next tick looks again.
void KickoffMMTTY()
{
    common::trapErrors(procedure("KickoffMMTTY"), [] {
        EngineState &s = engine();
        RttyPanel &panel = area();
        DebugLog(QStringLiteral("MMTTYModule.KickoffMMTTY"));
        s.hWnd = findEngineWindow();
        if (s.hWnd == 0) {
            if (!overdue(s.kickoffSinceNs))
                return;
            // An engine that never shows its window is a failed start.
            DebugLog(QStringLiteral("MMTTYModule.KickoffMMTTY: no engine window within 10 seconds"));
            // Stopped first, because abandonStart processes events and another tick could
            // otherwise come in the middle of this clean-up.
            panel.MMTTYKickoffTimer.stop();
            // Must precede the clearing of the pid, which it needs to end the process.
            endLaunchedProcess();
            s.pid = 0;
            MMTTYMsgHandler::SetEnginePid(0);
            abandonStart();
            unableToStart();
            SetMMTTYControlVisibility(false);
            RTTYXcvr::UpdateChannelSelection(true);
            return;
        }
        // The first post to the window just found; it gives the engine the handle of the main
        // window.
        postToEngine(Command::RXM_HOST_HANDLE, shellLinks().windowHandle());
        UpdatePTTSetting();
        panel.MMTTYKickoffTimer.stop();
        // The default frequencies wait a further 2 seconds after the window has appeared.
        panel.MMTTYDefaultFreqTimer.setInterval(kDefaultFreqMs);
        startIfStopped(panel.MMTTYDefaultFreqTimer);
        setEngineWindowBoxesAvailable(true);
        DebugLog(QStringLiteral("MMTTYModule.KickoffMMTTY: complete"));
    });
}

void HandleProfileTimer()
{
    common::trapErrors(procedure("HandleProfileTimer"), [] {
        EngineState &s = engine();
        if (s.parametersInitialized) {
            SelectRegistryProfile();
            return;
        }
        // The count goes up before the test, so ticks 1 to 19 start the timer again and the 20th
        // gives up, leaving the profile unselected.
        if (++s.profileTicks >= kProfileTicks) {
            DebugLog(QStringLiteral("MMTTYModule.HandleProfileTimer: unable to select profile"));
            return;
        }
        startIfStopped(area().SelectMMTTYProfileTimer);
    });
}

void DecodeMMTTYVersion()
{
    common::trapErrors(procedure("DecodeMMTTYVersion"), [] {
        EngineState &s = engine();
        if (!s.block)
            return;
        // At most 16 characters are taken and the first three are dropped, so "abc1.2" would give
        // "1.2". A text shorter than 4 is kept whole, as nothing would remain of it.
        const QString text = rttyengine::readVersion(s.block->data()).left(16);
        s.version = text.size() < 4 ? text : text.mid(3);
    });
}

// --- Suspension, shutdown and the engine's end -------------------------------------

void Disable(QWidget *form)
{
    common::trapErrors(procedure("Disable"), [form] {
        EngineState &s = engine();
        DebugLog(QStringLiteral("MMTTYModule.Disable"));
        setEngineWindowBoxesAvailable(false);
        if (s.enabled) {
            // Asked while interception is still on and enabled still set; both are taken back
            // afterwards.
            MMTTYMsgHandler::Suspend();
            s.suspended = true;
            stopInterception(form);
            s.enabled = false;
        }
        SorrelinModule::StopSorrelin();
        SetMMTTYControlVisibility(false);
        RTTYXcvr::UpdateChannelSelection(true);
        DebugLog(QStringLiteral("MMTTYModule.Disable: complete"));
    });
}

// Begins an ending and returns at once; CheckForMMTTYTermination completes it. A follow-up request
// should be recorded before this call.
void StartShutdown(QWidget *form)
{
    announceStep(QStringLiteral("MMTTYModule.StartShutdown"),
                 form ? form->objectName() : QStringLiteral("Nothing"));
    common::trapErrors(procedure("StartShutdown"), [form] {
        EngineState &s = engine();
        DebugLog(QStringLiteral("MMTTYModule.StartShutdown"));
        // Either flag means that there is an engine to end. With neither, no poll is started here
        // and only the controls are updated.
        if (s.suspended || s.enabled) {
            ShutDown(form);
            // The start of the 10 seconds after which the poll ends the process by force.
            s.shutdownSinceNs = nowNs();
            QTimer &timer = area().MMTTYShutdownTimer;
            timer.setInterval(kEnginePollMs);
            startIfStopped(timer);
            s.enabled = false;
        }
        SetMMTTYControlVisibility(false);
        RTTYXcvr::UpdateChannelSelection(true);
        DebugLog(QStringLiteral("MMTTYModule.StartShutdown: complete"));
    });
}

void ShutDown(QWidget *form)
{
    common::trapErrors(procedure("ShutDown"), [form] {
        EngineState &s = engine();
        RttyPanel &panel = area();
        DebugLog(QStringLiteral("MMTTYModule.ShutDown"));
        // A later kickoff tick would otherwise look for the window of an engine that is being
        // ended, and could report a failed start.
        panel.MMTTYKickoffTimer.stop();
        s.state = 0;
        RTTYComm *modem = RTTYComm::loaded();
        // A modem port that is open is closed while the exit is requested and opened again at the
        // end; one that was closed stays closed.
        const bool modemOpen = modem && modem->PortOpened();
        if (modemOpen)
            modem->ClosePort();
        s.ending = true;
        // An engine with a known window is asked to exit and may finish by itself.
        if (s.hWnd != 0)
            postToEngine(Command::RXM_EXIT, 0);
        else if (s.pid != 0)
            endLaunchedProcess(); // launched, but its window was never found to be told
        stopInterception(form);
        // The block's mapping stays for the run; the next start re-zeroes it.
        shellLinks().setModeEnabled(Mode::RTTY, false);
        // The engine box and the RTTY mode stay unavailable until CheckForMMTTYTermination sees
        // the engine gone, so no new start can overlap this ending.
        config::setMmttyEnabledAvailable(false);
        if (modemOpen)
            modem->OpenPort();
        DebugLog(QStringLiteral("MMTTYModule.ShutDown: complete"));
    });
}

bool EngineEnding()
{
    return engine().ending;
}

void EndEngineProcess()
{
    endLaunchedProcess();
}

// One tick of the shutdown poll. While the window exists it only checks the time limit; once it is
// gone, it resets the process state and serves a waiting request.
void CheckForMMTTYTermination()
{
    common::trapErrors(procedure("CheckForMMTTYTermination"), [] {
        EngineState &s = engine();
        RttyPanel &panel = area();
        DebugLog(QStringLiteral("MMTTYModule.CheckForMMTTYTermination"));
        s.hWnd = findEngineWindow();
        if (s.hWnd != 0) {
            DebugLog(QStringLiteral("MMTTYModule.CheckForMMTTYTermination: MMTTYhwnd = ") +
                     QString::number(s.hWnd));
            if (overdue(s.shutdownSinceNs)) {
                DebugLog(QStringLiteral("MMTTYModule.CheckForMMTTYTermination: the engine has "
                                        "not ended within 10 seconds; ending it"));
                // This marks the process as ended, so the next tick, 100 ms later, sees no window
                // and completes the shutdown.
                endLaunchedProcess();
            }
            return;
        }
        DebugLog(QStringLiteral("MMTTYModule.CheckForMMTTYTermination: MMTTYhwnd = 0"));
        panel.MMTTYShutdownTimer.stop();
        s.ending = false;
        s.pid = 0;
        // Cleared now that the ending is complete, so that a later search can find a window again.
        s.processEnded = false;
        MMTTYMsgHandler::SetEnginePid(0);
        // While the modem's own shutdown is still running, RTTY stays unavailable.
        if (!panel.RTTYModemShutdownTimer.isActive())
            shellLinks().setModeEnabled(Mode::RTTY, true);
        config::setMmttyEnabledAvailable(true);
        // Reads and clears a flag in one step. In the chain below the first one set wins, and any
        // other stays set for a later ending. Clearing comes before the action, so an action that
        // leads to another shutdown does not find its own request again.
        const auto act = [](bool &flag, const char *name) {
            if (!flag)
                return false;
            flag = false;
            DebugLog(QStringLiteral("MMTTYModule.CheckForMMTTYTermination: ") +
                     QLatin1String(name) + QStringLiteral(" = true"));
            return true;
        };
        if (act(s.startPSKFlag, "StartPSKFlag")) {
            hideNotice<PSKDelayedStart>();
            const qint16 mode = selectedMode();
            // The selected mode may have changed during the wait; if it is not a PSK mode now,
            // PSK31 is used.
            completePSKStart(common::isPskMode(mode) ? mode : qint16(Mode::PSK31));
        } else if (act(s.updateSoundcardRestartMMTTYFlag, "UpdateSoundcardRestartMMTTYFlag")) {
            UpdateMMTTYSoundcardSettings();
            EnableClick();
        } else if (act(s.updateSoundcardRestartRTTYFlag, "UpdateSoundcardRestartRTTYFlag")) {
            // The transceiver change is finished first, then the sound card settings are updated,
            // and only then does EnableClick start the engine.
            shellLinks().finishTransceiverChange();
            UpdateMMTTYSoundcardSettings();
            if (config::rttyModemEnabled())
                config::RTTYModemEnabled_Click();
            shellLinks().setStartEnabled(true);
            shellLinks().runStartupMacro();
            EnableClick();
        } else if (act(s.updateSoundcardFlag, "UpdateSoundcardFlag")) {
            // The suspended process is gone, so the next Enable must launch a new one and not try
            // to wake it.
            s.suspended = false;
            UpdateMMTTYSoundcardSettings();
        } else if (act(s.restartOnShutdownFlag, "RestartOnShutdownFlag")) {
            EnableClick();
        } else if (act(s.activateSorrelinOnShutdownFlag, "ActivateSorrelinOnShutdownFlag")) {
            SorrelinModule::ActivateSorrelin();
        }
        suitelinks::radio::resetOpSelectionInProgress();
        DebugLog(QStringLiteral("MMTTYModule.CheckForMMTTYTermination: complete"));
    });
}

// The poll for leaving the program: it ends the program once no engine window is found. Until then
// it returns and must be called again.
void EndOnMMTTYTermination()
{
    common::trapErrors(procedure("EndOnMMTTYTermination"), [] {
        EngineState &s = engine();
        DebugLog(QStringLiteral("MMTTYModule.EndOnMMTTYTermination"));
        s.hWnd = findEngineWindow();
        if (s.hWnd != 0) {
            DebugLog(QStringLiteral("MMTTYModule.EndOnMMTTYTermination: MMTTYHwnd not 0"));
            return;
        }
        s.ending = false;
        platform::EndProgram();
    });
}

void AbortStartPSKCWOnMMTTYSTermination()
{
    announceStep(QStringLiteral("MMTTYModule.AbortStartPSKCWOnMMTTYSTermination"));
    // Stopped before the notices are unloaded, so that no further tick completes the abandoned
    // switch.
    area().MMTTYSuspendTimer.stop();
    PSKDelayedStart::unload();
    CWDelayedStart::unload();
}

void ShowWindow(qint32 window, qint32 command)
{
    DebugLog(QStringLiteral("MMTTYModule.ShowWindow, hWnd = ") + QString::number(window) +
             QStringLiteral(", nCmdShow = ") + QString::number(command));
    // The engine's window lives in another process: the request is posted.
    platform::windowMessages().post(window, {platform::kShowWindowMessage, command, 0});
}

// One tick of the wait for a suspended engine to release the ports and sound card. The mode
// selected now decides what is tested and started, not the one that began the wait. A resource
// still in use means a plain return, and the timer tries again.
void CheckForMMTTYSuspension()
{
    RttyPanel &panel = area();
    const qint16 mode = selectedMode();
    if (common::isPskMode(mode)) {
        if (!GetPskLink().pttAndSoundCardAvailable())
            return;
        // Stopped before the switch is completed, so that a tick during it cannot run it twice;
        // the other modes do the same.
        panel.MMTTYSuspendTimer.stop();
        hideNotice<PSKDelayedStart>();
        completePSKStart(mode);
    } else if (mode == Mode::CW) {
        if (!shellLinks().cwPttPortAvailable())
            return;
        panel.MMTTYSuspendTimer.stop();
        hideNotice<CWDelayedStart>();
        shellLinks().newTransceiver();
        shellLinks().updateWindowSizeForMode();
        shellLinks().enableCw();
        shellLinks().setPrevMode(Mode::CW);
        display::PSKDisplay::UpdateDisplayToolTips(Mode::CW);
        display::PSKDisplay::AdjustWindowControls();
        display::PSKDisplay::SaveMode();
        shellLinks().restoreFocus();
    } else if (mode == Mode::Phone) {
        // Phone needs both its PTT port and the sound card, so one of them alone keeps the wait
        // going.
        if (!shellLinks().phonePttPortAvailable() || !GetPskLink().pttAndSoundCardAvailable())
            return;
        panel.MMTTYSuspendTimer.stop();
        hideNotice<PhoneDelayedStart>();
        shellLinks().newTransceiver();
        shellLinks().updateWindowSizeForMode();
        shellLinks().enablePhone();
        shellLinks().setPrevMode(Mode::Phone);
        display::PSKDisplay::SaveMode();
        shellLinks().restoreFocus();
    } else {
        return;
    }
    suitelinks::radio::resetOpSelectionInProgress();
}

bool CancelDelayedStart()
{
    announceStep(QStringLiteral("MMTTYModule.CancelDelayedStart"));
    QTimer &timer = area().MMTTYSuspendTimer;
    // A start can wait in two ways, on the suspension timer or on the flag served at shutdown.
    // Both must be read before they are cleared below.
    const bool waiting = timer.isActive() || engine().startPSKFlag;
    timer.stop();
    engine().startPSKFlag = false;
    hideNotice<PSKDelayedStart>();
    hideNotice<CWDelayedStart>();
    hideNotice<PhoneDelayedStart>();
    return waiting;
}

namespace {
qint16 &tuningDisplayFrequencyVFO()
{
    static qint16 vfo = 0;
    return vfo;
}
} // namespace

qint16 GetTuningDisplayFrequencyVFO()
{
    return tuningDisplayFrequencyVFO();
}

void SetTuningDisplayFrequencyVFO(qint16 vfo)
{
    tuningDisplayFrequencyVFO() = vfo;
}

// Only leaves a request and shows the notice. The shutdown poll carries it out, so a shutdown has
// to be under way or follow.
void StartPSKOnMMTTYShutdown()
{
    announceStep(QStringLiteral("MMTTYModule.StartPSKOnMMTTYShutdown"));
    DebugLog(QStringLiteral("MMTTYModule.StartPSKOnMMTTYShutdown"));
    engine().startPSKFlag = true;
    showNotice(PSKDelayedStart::instance());
}

// Here the engine stays alive, so the wait is for the PTT port and sound card to come free, not
// for the window to go.
void StartPSKOnMMTTYSuspension()
{
    DebugLog(QStringLiteral("MMTTYModule.StartPSKOnMMTTYSuspension"));
    waitForSuspension<PSKDelayedStart>();
}

void StartCWOnMMTTYSuspension()
{
    announceStep(QStringLiteral("MMTTYModule.StartCWOnMMTTYSuspension"));
    DebugLog(QStringLiteral("MMTTYModule.StartCWOnMMTTYSuspension"));
    waitForSuspension<CWDelayedStart>();
}

void StartPhoneOnMMTTYSuspension()
{
    DebugLog(QStringLiteral("MMTTYModule.StartPhoneOnMMTTYSuspension"));
    waitForSuspension<PhoneDelayedStart>();
}

// Updates the settings after the engine has gone and starts nothing; the two variants below also
// start the engine again.
void UpdateSoundcardOnMMTTYShutdown()
{
    DebugLog(QStringLiteral("MMTTYModule.UpdateSoundcardOnMMTTYShutdown"));
    engine().updateSoundcardFlag = true;
}

void UpdateSoundcardRestartMMTTYOnMMTTYShutdown()
{
    DebugLog(QStringLiteral("MMTTYModule.UpdateSoundcardRestartMMTTYOnMMTTYShutdown"));
    engine().updateSoundcardRestartMMTTYFlag = true;
}

// Besides the restart, this request finishes the change of transceiver, enables the start button
// and runs the start-up macro.
void UpdateSoundcardRestartRTTYOnMMTTYShutdown()
{
    DebugLog(QStringLiteral("MMTTYModule.UpdateSoundcardRestartRTTYOnMMTTYShutdown"));
    engine().updateSoundcardRestartRTTYFlag = true;
}

void RestartOnMMTTYShutdown()
{
    announceStep(QStringLiteral("MMTTYModule.RestartOnMMTTYShutdown"));
    DebugLog(QStringLiteral("MMTTYModule.RestartOnMMTTYShutdown"));
    engine().restartOnShutdownFlag = true;
}

void ActivateSorrelinOnShutdown()
{
    announceStep(QStringLiteral("MMTTYModule.ActivateSorrelinOnShutdown"));
    DebugLog(QStringLiteral("MMTTYModule.ActivateSorrelinOnShutdown"));
    engine().activateSorrelinOnShutdownFlag = true;
}

bool GetActivateSorrelinOnShutdown()
{
    return engine().activateSorrelinOnShutdownFlag;
}

void TransmitCharacter(qint16 code)
{
    common::trapErrors(procedure("TransmitCharacter"), [code] {
        constexpr qint16 kSlashedZero = 216;
        DebugLog(QStringLiteral("MMTTYModule.TransmitCharacter: ") + QChar(code) +
                 QStringLiteral(" (") + QString::number(code) + QLatin1Char(')'));
        // Keyboard mode has to be requested before the character is posted, and only if it is not
        // set already.
        if (!KeyboardModeSet())
            SetKeyboardMode();
        // The slashed zero, code 216, is sent as a plain '0'; other codes go out unchanged.
        postToEngine(Command::RXM_CHAR, code == kSlashedZero ? qint16('0') : code);
    });
}

void ExtendAutoStopTimer()
{
    RttyPanel &panel = area();
    // Stopped in every case and started again only if automatic stop applies. Each call thus gives
    // a full 2 seconds from now, and turning the option off takes effect at the next character.
    panel.MMTTYAutoStopTimer.stop();
    // No auto stop while tuning.
    if (shellLinks().modeIsRtty() && panel.RTTYTuneCheck && panel.RTTYTuneCheck->isChecked())
        return;
    if (!config::rttyCheck(config::RttyCheck::AutoStop))
        return;
    panel.MMTTYAutoStopTimer.setInterval(kAutoStopMs);
    panel.MMTTYAutoStopTimer.start();
}

void SendSoundSource(qint16 source)
{
    DebugLog(QStringLiteral("MMTTYModule.SendSoundSource"));
    // Nothing is sent to a suspended engine, for which enabled is false.
    if (engine().enabled)
        postToEngine(Command::RXM_SOUND_SOURCE, source);
}

qint16 GetReceivePane()
{
    return 0;
}

// Start-up's part of the engine's state: a link that has not run yet.
void InitializeEngineState()
{
    // The block, its host and the title are left alone, as CompleteEnable renews or reuses them at
    // the next start.
    EngineState &s = engine();
    s.interceptionStarted = false;
    s.previousWindowProc = 0;
    s.enabled = false;
    s.suspended = false;
    s.ending = false;
    s.hWnd = 0;
    s.pid = 0;
    s.processEnded = false;
    s.version = QStringLiteral("not yet run");
    s.state = 0;
    // -1 and not 0, because 0 would be a request to switch the control off.
    s.pendingControl.fill(-1);
    s.parametersInitialized = false;
    s.startPSKFlag = false;
    s.updateSoundcardRestartMMTTYFlag = false;
    s.updateSoundcardRestartRTTYFlag = false;
    s.updateSoundcardFlag = false;
    s.restartOnShutdownFlag = false;
    s.activateSorrelinOnShutdownFlag = false;
    s.ring.clear();
    if (display::ReceivePanes *panes = display::ReceivePanes::current())
        panes->resetLines(display::PaneWriter::RttyEngine);
    MMTTYMsgHandler::Initialize();
    MMTTYMsgHandler::SetEnginePid(0);
    (void)MMTTYMessage();
}

// Asks a running engine to exit without starting the shutdown poll, since the program does not
// stay to watch it go.
void ShutDownAtTerminate()
{
    EngineState &s = engine();
    if (s.enabled) {
        ShutDown(shellLinks().window());
        s.enabled = false;
    }
    // An engine that runs has its mapping already; nothing new opens the name.
    ReleaseSharedBlock();
}

void ReleaseSharedBlock()
{
    EngineState &s = engine();
    // Only the name is removed. The mapping in block is kept, so a pointer from SharedBlock can
    // still be read afterwards.
    if (s.block)
        platform::SharedMemory::remove(rttyengine::kBlockName, s.blockHost);
}

// Setting this to true lets the next tick of HandleProfileTimer select the profile.
void SetParametersInitialized(bool initialized)
{
    engine().parametersInitialized = initialized;
}

bool GetParametersInitialized()
{
    return engine().parametersInitialized;
}

} // namespace MMTTYModule


} // namespace rtty
