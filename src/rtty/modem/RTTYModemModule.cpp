// The external modem's lifecycle, its text path with echo counting, and the
// PTT it keys on the shared PTT port.
#include "rtty/modem/RTTYModemModule.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/FrameCaption.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/Sleeper.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/MMTTYMsgHandler.h"
#include "rtty/PTTComm.h"
#include "rtty/modem/RTTYComm.h"
#include "rtty/modem/RTTYModemState.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "suitelinks/radio/RadioControl.h"
#include "rtty/RttyLifecycle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace rtty::RTTYModemModule {

namespace detail {

// One ModemState, built on first call and kept until the program ends, holds what the functions
// here share: the queue of delayed steps, the echo-counting text path, the loaded model and the
// transmit flags.
ModemState &state()
{
    static ModemState s;
    return s;
}

namespace {

// Declared ahead because startPause hands resume to the timer, while resume calls startPause for a
// queued pause.
void resume();

// Goes straight to the port, past the queue. Callers must have checked `pausing` first, or the
// text would overtake steps that are still waiting.
void writeNow(const QString &text)
{
    if (RTTYComm *comm = RTTYComm::loaded())
        comm->WritePort(text);
}

void clearNow()
{
    if (RTTYComm *comm = RTTYComm::loaded())
        comm->ClearPort();
}

// From here until resume runs, write, pause and clearPort queue their steps instead of acting.
void startPause(int ms)
{
    state().pausing = true;
    RTTYComm::instance().StartModemDelay(ms, resume);
}

// The pause ended: what waited behind it goes out, up to the next pause.
void resume()
{
    ModemState &s = state();
    // Cleared before the loop; if a queued pause is reached, startPause sets it again, so later
    // steps go on queueing.
    s.pausing = false;
    while (!s.queue.empty()) {
        // The step is copied because pop_front destroys the element, and the step's text or pause
        // length is still needed afterwards.
        const QueuedStep step = s.queue.front();
        s.queue.pop_front();
        switch (step.kind) {
        case QueuedStep::Write:
            writeNow(step.text);
            break;
        case QueuedStep::Clear:
            clearNow();
            break;
        case QueuedStep::Pause:
            startPause(step.pauseMs);
            // The remaining steps stay queued for the next resume. With "A", a pause of 100 ms and
            // "B" waiting, this call writes "A" and starts the pause; "B" goes out 100 ms later.
            return;
        }
    }
}

} // namespace

// True means that the command was accepted, either written now or queued behind a pause. False
// means no window, a closed port or an empty command, which covers a model that leaves a command
// slot blank.
bool write(const QString &command)
{
    const RTTYComm *comm = RTTYComm::loaded();
    if (!comm || !comm->PortOpened() || command.isEmpty())
        return false;
    ModemState &s = state();
    if (s.pausing)
        s.queue.push_back({QueuedStep::Write, command, 0});
    else
        writeNow(command);
    return true;
}

// A pause asked for during another one is lined up behind it. Starting the timer directly would
// drop the pause in progress together with its place in the order.
void pause(int ms)
{
    ModemState &s = state();
    if (s.pausing)
        s.queue.push_back({QueuedStep::Pause, QString(), ms});
    else
        startPause(ms);
}

// Clearing keeps its place in the queue as well, so it discards only what was written before it
// and not commands asked for later.
void clearPort()
{
    ModemState &s = state();
    if (s.pausing)
        s.queue.push_back({QueuedStep::Clear, QString(), 0});
    else
        clearNow();
}

// Gives up the waiting steps and the pause itself. The timer is stopped too, so resume does not
// run for a pause that no longer exists, and the next write goes out at once.
void dropQueue()
{
    ModemState &s = state();
    s.queue.clear();
    s.pausing = false;
    if (RTTYComm *comm = RTTYComm::loaded())
        comm->ModemDelayTimer.stop();
}

// Lowercased so that comparisons with model names ignore how the setting is capitalised.
QString modelKey()
{
    return config::rttyModemModel().toLower();
}

// For this model, text goes to the radio link rather than the serial port, and no modem echo is
// waited for. Many functions below split on this test.
bool isXcvrCtrlApp()
{
    return modelKey() == QLatin1String("xcvr ctrl app");
}

} // namespace detail

namespace {

using detail::state;
using detail::write;
namespace Mode = common::OperatingMode;

// Terminate polls every 10 ms and gives up after 2000 ms, which is 200 sleeps. The PTT values work
// the same way in takePTTPortFromEngine: one attempt about every 10 ms while a 10-second timer
// runs.
constexpr int kShutdownWaitMs = 2000;
constexpr int kShutdownPollMs = 10;
constexpr int kPTTWaitMs = 10000;
constexpr int kPTTAttemptMs = 10;

QString modemProc(const char *name)
{
    return QStringLiteral("RTTYModemModule.") + QLatin1String(name);
}

void modemDebug(const QString &text)
{
    common::Common::DebugLog(text);
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

RttyPanel *modemPanel()
{
    return shellLinks().panel();
}

bool modemModeIs(qint16 mode)
{
    return shellLinks().isMode(mode);
}

// The number must be one of the ModemSlot positions; it is used as an index without a check here.
QString modemCommand(int number)
{
    return state().model.commands[std::size_t(number)];
}

// With "n", text may reach the modem only once it is transmitting: StartTransmit then sends the
// transmit command before the text, and TransmitCharacter drops characters typed during receive.
bool typeAheadNo()
{
    return modemCommand(ModemSlot::TypeAhead) == QLatin1String("n");
}

// The "cmd" box of the mode the modem serves: typed text goes to the modem
// at once, as commands.
bool immediateChecked()
{
    RttyPanel *panel = modemPanel();
    if (!panel)
        return false;
    if (shellLinks().isMode(Mode::CW))
        return shellLinks().cwModemImmediateTransmit();
    return panel->RTTYModemImmediateTransmitCheck->isChecked();
}

QString transmitPaneText()
{
    return shellLinks().transmitPaneText();
}

// Undoes what ShutDown disabled. The mode button stays as it is while the MMTTY shutdown timer
// still runs, but the enable box is released in either case.
void setModeButtonAndBoxAvailable()
{
    RttyPanel *panel = modemPanel();
    if (panel && !panel->MMTTYShutdownTimer.isActive())
        shellLinks().setModeEnabled(Mode::RTTY, true);
    config::setRttyModemEnabledAvailable(true);
}

bool modemKeyingCW()
{
    return config::cwKeyingMode() == config::CWKeyingMode::ExternalModem;
}

// The port stays open in just one case: the mode is CW and the external modem does the keying.
// Both the shutdown timer and Disable come through here, so the log text names the timer even when
// Disable was the caller.
void closePortUnlessKeyingCW()
{
    RTTYComm *comm = RTTYComm::loaded();
    if (!comm)
        return;
    if (!modemModeIs(Mode::CW)) {
        modemDebug(QStringLiteral(
            "RTTYModemModule.HandleRTTYModemShutdownTimer: closing port (not CW)"));
        comm->ClosePort();
    } else if (!modemKeyingCW()) {
        modemDebug(QStringLiteral("RTTYModemModule.HandleRTTYModemShutdownTimer: closing port (CW, "
                             "but not via external modem)"));
        comm->ClosePort();
    }
}

// Which mark-offset box the modem's mode reads (AFSK USB shares box 0).
double markOffsetHz()
{
    config::RttyText box;
    switch (state().xcvrMode) {
    case 0:
    case 2:
        box = config::RttyText::ModemModeOffset0;
        break;
    case 1:
        box = config::RttyText::ModemModeOffset1;
        break;
    case 3:
        box = config::RttyText::ModemModeOffset3;
        break;
    // An unknown mode leaves before `box`, which has no initial value, is read.
    default:
        return 0;
    }
    // The result is in hertz, and text that is not a number counts as 0. Both frequency functions
    // divide it by 1000 to work in kHz.
    const platform::Result<qint16> hz = platform::textToInt16(config::rttyText(box));
    return hz ? *hz : 0;
}

double boxKHz(const QString &text)
{
    const platform::Result<double> kHz = platform::textToDouble(text);
    return kHz ? *kHz : 0;
}

// Three decimals and a thousands separator: 14080.5 becomes "14,080.500".
QString kHzText(double kHz)
{
    return platform::formatNumber(kHz, QStringLiteral("#,###.000"));
}

// The count of bytes written: only what the open port accepted is owed back.
void writeCounted(const QString &text)
{
    // The limit is tested before writing, so a character that could not be counted is not sent
    // either. The thrown number ends up in the trapErrors of TransmitCharacter, the caller.
    detail::ModemState &s = state();
    if (!s.text.canCount())
        throw int(platform::Err::Overflow);
    if (write(text))
        s.text.counted();
}

void sendThroughXcvrCtrlApp(const QString &text);

} // namespace

// --- Lifecycle -------------------------------------------------------------------

void Enable()
{
    // Starts the modem for either of two uses: keying CW, or RTTY with the enable box ticked. In
    // any other case it just loads the model list, records the CW flag and receive pane, and saves
    // the box.
    announceStep(QStringLiteral("RTTYModemModule.Enable"));
    common::trapErrors(modemProc("Enable"), [] {
        detail::ModemState &s = state();
        RttyPanel *panel = modemPanel();
        modemDebug(QStringLiteral("RTTYModemModule.Enable, MorvaneMain.QSOFrequency.Text = ") +
              shellLinks().qsoFrequencyText());
        LoadModels();
        // Settled before anything else because the choice of pane, the archive line, the handling
        // of a failed load and the CW speed step all depend on it.
        s.inCW = modemModeIs(Mode::CW) && modemKeyingCW();
        s.text.setInCW(s.inCW);
        s.receivePane = s.inCW ? 0 : 1;
        if (s.inCW || (config::rttyModemEnabled() && modemModeIs(Mode::RTTY))) {
            s.text.reset();
            if (display::ReceivePanes *panes = display::ReceivePanes::current())
                panes->resetLines(display::PaneWriter::Modem);
            RTTYComm &comm = RTTYComm::instance();
            // A running shutdown timer means that an earlier Disable has not closed the port yet.
            // Stopping the timer keeps that port in use, and the controls disabled by ShutDown are
            // released here because the timer's handler will no longer do it.
            if (panel && panel->RTTYModemShutdownTimer.isActive()) {
                panel->RTTYModemShutdownTimer.stop();
                setModeButtonAndBoxAvailable();
            } else if (!comm.PortOpened() && comm.GetModemPort() > 0) {
                // Port "none" is a choice, not a failure to report.
                comm.OpenPort();
            }
            // The port is already open at this point, so a model that fails to load leaves it open
            // with `enabled` false; Disable has a branch for that state.
            s.enabled = LoadModelParameters();
            if (s.enabled) {
                display::PSKDisplay::Archive(s.receivePane,
                                             s.inCW ? QStringLiteral("mode: RTTY modem in CW")
                                                    : QStringLiteral("mode: RTTY modem"),
                                             true);
            } else if (!s.inCW) {
                // The flag is up while the box is unticked and pending events are delivered, so
                // code reacting to the change can tell it from the user's own click. Lowering it
                // before processEvents would expose queued reactions.
                s.ignoreEnable = true;
                config::setRttyModemEnabled(false);
                QCoreApplication::processEvents();
                s.ignoreEnable = false;
            }
            // The modem is reset once per start. Disable and Switch lower the flag, so the next
            // Enable resets again, while repeated calls in between do not.
            if (!s.reset) {
                s.reset = true;
                ResetRTTYModem();
            }
            if (s.inCW)
                SetCWSpeed();
        }
        // Runs whichever branch was taken, so after a failed load in RTTY the setting is saved as
        // "0", matching the box that was just unticked.
        SaveRTTYModemEnabled();
        modemDebug(QStringLiteral("RTTYModemModule.Enable: complete"));
    });
}

void Disable()
{
    announceStep(QStringLiteral("RTTYModemModule.Disable"));
    common::trapErrors(modemProc("Disable"), [] {
        detail::ModemState &s = state();
        modemDebug(QStringLiteral("RTTYModemModule.Disable"));
        // Must come before ShutDown: with the pause gone, the termination command is written
        // immediately instead of waiting behind steps that no longer matter.
        detail::dropQueue();
        if (s.enabled) {
            // The port is not closed here. ShutDown only writes the termination command, and the
            // timer's handler closes the port later, which gives the command time to leave.
            ShutDown();
            if (RttyPanel *panel = modemPanel())
                panel->RTTYModemShutdownTimer.start();
        } else {
            // A model that failed to load still left the port open: close it,
            // without the model's termination command.
            closePortUnlessKeyingCW();
        }
        // Lowered only after the test above, which needs to know whether a loaded model was
        // running.
        s.enabled = false;
        s.reset = false;
        if (!s.inCW)
            RTTYXcvr::UpdateChannelSelection(true);
        modemDebug(QStringLiteral("RTTYModemModule.Disable: complete"));
    });
}

void ShutDown()
{
    // Locks the mode button and the enable box until setModeButtonAndBoxAvailable runs, so the
    // user cannot start the modem again by those controls halfway through a shutdown.
    common::trapErrors(QStringLiteral("RTTYModemModule.ShutDown"), [] {
        modemDebug(QStringLiteral("RTTYModemModule.Shutdown: start"));
        shellLinks().setModeEnabled(Mode::RTTY, false);
        config::setRttyModemEnabledAvailable(false);
        // Leaves with the controls locked but no termination command sent while the transceiver is
        // being changed.
        if (shellLinks().transceiverChanging())
            return;
        // Clearing comes first; done after the write, it could discard the termination command
        // itself.
        detail::clearPort();
        write(modemCommand(ModemSlot::TermCmd));
    });
}

void HandleRTTYModemShutdownTimer()
{
    // The second half of Disable: stop the timer so that it acts once, close the port if CW keying
    // does not need it, then release the controls.
    common::trapErrors(QStringLiteral("MorvaneMain.RTTYModemShutdownTimer_Timer"), [] {
        if (RttyPanel *panel = modemPanel())
            panel->RTTYModemShutdownTimer.stop();
        closePortUnlessKeyingCW();
        setModeButtonAndBoxAvailable();
    });
}

void Switch()
{
    // Ends the current model without closing the port or changing `enabled`. Unlike Disable it
    // keeps the queue, so both steps wait their turn if a pause is running. Lowering `reset` makes
    // the next Enable reset the modem.
    common::trapErrors(modemProc("Switch"), [] {
        detail::clearPort();
        write(modemCommand(ModemSlot::TermCmd));
        state().reset = false;
        RTTYXcvr::UpdateChannelSelection(false);
    });
}

void Terminate()
{
    announceStep(QStringLiteral("RTTYModemModule.Terminate"));
    common::trapErrors(modemProc("Terminate"), [] {
        detail::ModemState &s = state();
        detail::dropQueue();
        if (s.enabled) {
            ShutDown();
            // A stalled port must not hold the program's end: wait at most 2 s.
            RTTYComm *comm = RTTYComm::loaded();
            int waited = 0;
            // Waits for the termination command to drain. Events are processed on each round so
            // the port can make progress, and only the sleeps are counted, so time spent in those
            // events comes on top of the 2 seconds.
            while (comm && comm->CommControl.OutBufferCount() > 0) {
                QCoreApplication::processEvents();
                if (waited >= kShutdownWaitMs) {
                    common::Common::WriteLogLine(QStringLiteral(
                        "RTTYModemModule.Terminate: modem port output not sent within 2 seconds"));
                    break;
                }
                platform::sleeper().sleep(kShutdownPollMs);
                waited += kShutdownPollMs;
            }
        }
        common::Common::SaveSetting(common::RTTYTabKeys::ModemControlChars,
                                    config::transmitPaneControlChars() ? QStringLiteral("1")
                                                                       : QStringLiteral("0"));
        // The mode lists are read only if they were filled; otherwise the text of unfilled lists
        // would overwrite the saved modes.
        if (s.listsFilled) {
            for (qint16 i = 0; i < 4; ++i)
                common::Common::SaveSetting(
                    common::RTTYModemSettings::RTTYModemXcvrMode.at(i),
                    config::rttyList(config::RttyList::ModemXcvrMode, i)->currentText());
        }
        s.enabled = false;
        // The timer belongs to the RTTYComm window and is reached through its instance, so it has
        // to be stopped before the window is unloaded.
        AutoStopTimer().stop();
        RTTYComm::unload();
    });
}

qint32 GetRTTYModemEnable()
{
    return common::Common::GetIntegerSetting(common::RTTYModemSettings::RTTYModemEnabled);
}

void SaveRTTYModemEnabled()
{
    common::Common::SaveSetting(common::RTTYModemSettings::RTTYModemEnabled,
                                config::rttyModemEnabled() ? QStringLiteral("1")
                                                           : QStringLiteral("0"));
}

bool GetEnabled()
{
    return state().enabled;
}

qint16 GetReceivePane()
{
    return state().receivePane;
}

// Changes the flag alone; it neither opens nor closes the port and sends nothing to the modem.
void SetEnabled(bool enabled)
{
    state().enabled = enabled;
}

void SetReceivePane(qint16 pane)
{
    state().receivePane = pane;
}

bool InCW()
{
    return state().inCW;
}

qint16 GetRTTYXcvrMode()
{
    return state().xcvrMode;
}

void SetRTTYXcvrMode(qint16 mode)
{
    state().xcvrMode = mode;
}

bool ModemExternalReceive()
{
    return modemCommand(ModemSlot::ExternalRcv) == QLatin1String("y");
}

void UpdateReceiveFrequency()
{
    // Turns the dial frequencies into RTTY frequencies for the panel, the reverse of
    // ComputeXcvrFreq. Without a panel, or with active channel 0, the boxes keep their text.
    common::trapErrors(modemProc("UpdateReceiveFrequency"), [] {
        RttyPanel *panel = modemPanel();
        if (!panel || RTTYXcvr::GetActiveChannel() == 0)
            return;
        modemDebug(QStringLiteral("RTTYModemModule.UpdateReceiveFrequency"));
        const double offset = markOffsetHz() / 1000.0;
        // Modes 2 and 3 add the offset and tone, the others subtract them. In mode 0 with an
        // offset of 100 Hz, a dial at 14083.000 gives 14083.000 - 0.100 - 2.125 = 14080.775 kHz.
        const auto rtty = [&](double f) {
            switch (state().xcvrMode) {
            case 2:
                return f + offset + 2.295;
            case 3:
                return f + offset + 2.125;
            default:
                return f - offset - 2.125;
            }
        };
        // With MMTTY enabled the receive box is left alone; the transmit box is written either
        // way.
        if (!config::mmttyEnabled())
            panel->RTTYReceiveFreq->setText(
                kHzText(rtty(boxKHz(shellLinks().receiveFrequencyText()))));
        panel->RTTYXmitFreq->setText(kHzText(rtty(boxKHz(shellLinks().qsoFrequencyText()))));
    });
}

double ComputeXcvrFreq(double rttyKHz)
{
    // Returns the dial frequency for a wanted RTTY frequency and also shows that RTTY frequency on
    // the panel. The signs are the opposite of UpdateReceiveFrequency: in mode 0 with a 100 Hz
    // offset, 14080.775 gives back 14083.000.
    modemDebug(QStringLiteral("RTTYModemModule.ComputeXcvrFreq, RcvFreq = ") +
          QString::number(rttyKHz));
    const double offset = markOffsetHz() / 1000.0;
    double dial = 0;
    switch (state().xcvrMode) {
    case 0:
    case 1:
        dial = rttyKHz + offset + 2.125;
        break;
    case 2:
        dial = rttyKHz - offset - 2.295;
        break;
    case 3:
        dial = rttyKHz - offset - 2.125;
        break;
    // An unknown mode returns 0, so a caller has to treat 0 as no usable frequency.
    default:
        break;
    }
    if (RttyPanel *panel = modemPanel()) {
        if (!MMTTYModule::GetEnabled())
            panel->RTTYReceiveFreq->setText(kHzText(rttyKHz));
        panel->RTTYXmitFreq->setText(kHzText(rttyKHz));
    }
    modemDebug(QStringLiteral("RTTYModemModule.ComputeXcvrFreq, NewXcvrFreq = ") +
          QString::number(dial));
    return dial;
}

// --- Text ------------------------------------------------------------------------

namespace {

void SetTransmit()
{
    // Moves the program's own state and the panel to transmit; it sends nothing to the modem, so
    // callers issue the commands themselves. The CR/LF count stays 0 for the transceiver
    // application and for a slot that is not a number.
    detail::ModemState &s = state();
    int initialCRLF = 0;
    if (!detail::isXcvrCtrlApp()) {
        const platform::Result<qint16> pairs = platform::textToInt16(
            modemCommand(ModemSlot::CwInitialXmitCrLf), platform::standardSymbols());
        if (pairs)
            initialCRLF = *pairs;
    }
    // The state changes before the panel is looked up, so Transmitting is right even when there is
    // no panel.
    s.text.beginTransmit(initialCRLF);
    shellLinks().setTransmitting(true);
    RttyPanel *panel = modemPanel();
    if (!panel)
        return;
    modemDebug(QStringLiteral("RTTYModemModule.SetTransmit: disabling RTTY OPT"));
    panel->RTTYOptimalOffsetCmd->setEnabled(false);
    // CW has its own colours and leaves here, so the RTTY frames and buttons below are not
    // touched.
    if (s.inCW) {
        shellLinks().showCwTransmitColours();
        return;
    }
    if (!detail::isXcvrCtrlApp())
        shellLinks().extendIdleTimer();
    display::setFrameCaptionColour(panel->RTTYTransmitFrame, QColor(255, 0, 0));
    display::setFrameCaptionColour(panel->RTTYReceiveFrame, QColor(0, 0, 0));
    panel->RTTYStartCmd->setEnabled(false);
    panel->RTTYIdCmd->setEnabled(true);
    panel->RTTYStopCmd->setEnabled(true);
    panel->RTTYAbortCmd->setEnabled(true);
    if (config::mmttyEnabled())
        MMTTYModule::DrawFrequencyScale();
}

void SetReceive()
{
    // The counterpart of SetTransmit, again for state and panel only. Releasing the PTT or sending
    // the receive command is up to the caller.
    detail::ModemState &s = state();
    s.text.endTransmit();
    shellLinks().setTransmitting(false);
    RttyPanel *panel = modemPanel();
    if (!panel)
        return;
    shellLinks().stopIdleTimer();
    if (suitelinks::radio::serverConnected(0)) {
        modemDebug(QStringLiteral("RTTYModemModule.SetReceive: enabling RTTY OPT"));
        panel->RTTYOptimalOffsetCmd->setEnabled(true);
    } else {
        modemDebug(QStringLiteral("RTTYModemModule.SetReceive: Tunewright not connected"));
    }
    if (s.inCW) {
        shellLinks().showCwReceiveColours();
    } else {
        display::setFrameCaptionColour(panel->RTTYTransmitFrame, QColor(0, 0, 0));
        display::setFrameCaptionColour(panel->RTTYReceiveFrame, QColor(0, 0, 0));
        panel->RTTYStartCmd->setEnabled(true);
        panel->RTTYIdCmd->setEnabled(false);
        panel->RTTYStopCmd->setEnabled(false);
        // Abort stays available in receive for the transceiver application, because Transmit
        // returns to receive as soon as it has handed the text over, when the radio may still be
        // sending it.
        panel->RTTYAbortCmd->setEnabled(detail::isXcvrCtrlApp());
        if (config::mmttyEnabled())
            MMTTYModule::DrawFrequencyScale();
    }
    shellLinks().checkRepeatMacro();
    display::PSKDisplay::ClearToAutostopKeyboardChar();
}

void toReceiveAfterStop()
{
    // The wait is ended first, so its timer cannot fire later for a stop that is already complete.
    if (RTTYComm *comm = RTTYComm::loaded())
        comm->EchoWaitTimer.stop();
    SetReceive();
    RTTYXcvr::ClearKeyboardOnTXStop();
}

// A modem that stops echoing must not keep the transmitter keyed: the wait
// for its owed echoes is bounded, and starts again at each arrival.
void armEchoWait()
{
    detail::ModemState &s = state();
    RTTYComm *comm = RTTYComm::loaded();
    // Does nothing unless a stop is pending, which lets HandleIncomingChar call it for each owed
    // echo without checking.
    if (!comm || !s.text.stopPending())
        return;
    const QString speed = s.inCW ? shellLinks().cwSpeedText()
                                 : s.savedSpeed;
    // Worked out afresh from the echoes still owed and the current speed; start() then restarts a
    // timer that is already running.
    comm->EchoWaitTimer.setInterval(modemEchoWaitMs(s.text.outstanding(), s.inCW, speed));
    comm->EchoWaitTimer.start();
}

void TerminateTransmission()
{
    detail::ModemState &s = state();
    // Returns to receive at once only if no echo is owed and either the pane is empty or
    // transmission is on. With 5 echoes owed the stop is left pending, and HandleIncomingChar
    // completes it when the last one arrives.
    if (s.text.outstanding() <= 0 && (transmitPaneText().isEmpty() || s.text.transmitting())) {
        toReceiveAfterStop();
    } else {
        s.text.setStopPending(true);
        armEchoWait();
    }
}

// The first character of the text, as the application's echo.
void Echo(const QString &text)
{
    // Shows only the first character of what it is given, so callers loop over longer text.
    if (text.isEmpty())
        return;
    if (display::ReceivePanes *panes = display::ReceivePanes::current())
        panes->write(state().receivePane, text.at(0).unicode(),
                     {display::PaneWriter::XcvrAppEcho, 0, true});
}

void Transmit(const QString &text)
{
    // Serves the transceiver application only. The text goes over in one piece and is echoed
    // locally, and since no modem echo will follow, the function ends by releasing the PTT and
    // returning to receive.
    modemDebug(QStringLiteral("RTTYModemModule.Transmit, RawData = ") + text);
    if (!detail::isXcvrCtrlApp() || text.isEmpty())
        return;
    suitelinks::radio::transmitCharacters(text);
    for (const QChar c : text)
        Echo(QString(c));
    if (RttyPanel *panel = modemPanel())
        panel->RTTYStopCmd->setEnabled(false);
    display::PSKDisplay::SetAutostopKeyboardChar(
        std::max<qint32>(qint32(transmitPaneText().size()), qint32(text.size())));
    SetPTT(false);
    SetReceive();
}

void sendThroughXcvrCtrlApp(const QString &text)
{
    detail::ModemState &s = state();
    // Text held back earlier goes in front of the new text, which keeps the order of typing. The
    // holding buffer is emptied before sending so nothing goes out twice.
    const QString sent = s.delayedText + text;
    s.delayedText.clear();
    suitelinks::radio::transmitCharacters(sent);
    for (const QChar c : sent)
        Echo(QString(c));
}

bool macroDelaysOutput()
{
    return shellLinks().delayTransmission();
}

} // namespace

void HandleIncomingChar(const QString &text)
{
    common::trapErrors(modemProc("HandleIncomingChar"), [&text] {
        detail::ModemState &s = state();
        if (s.text.transmitting() && !detail::isXcvrCtrlApp()) {
            shellLinks().extendIdleTimer();
        }
        for (const QChar c : text) {
            // Read afresh for each character, before take handles it: an earlier character of the
            // same text may have completed a stop and ended the transmission, and the rest must
            // then be shown as received.
            const bool transmitting = s.text.transmitting();
            const quint8 code = quint8(c.unicode() & 0xFF);
            const ModemTextPath::Received r = s.text.take(code);
            if (display::ReceivePanes *panes = display::ReceivePanes::current())
                panes->write(s.receivePane, code,
                             display::PaneSource::rtty(display::PaneWriter::Modem, transmitting,
                                                       transmitting));
            // Echoes are still owed, so a pending stop cannot finish yet; its wait starts over
            // with the new count.
            if (!r.echoesDone) {
                armEchoWait();
                continue;
            }
            // The same test as in TerminateTransmission, now that no echo is owed; this is where a
            // pending stop normally completes.
            if (s.text.stopPending() &&
                (transmitPaneText().isEmpty() || s.text.transmitting())) {
                toReceiveAfterStop();
            } else if (s.inCW && config::cwAutoStop()) {
                // Records how much of the pane has been dealt with, then starts the 500 ms timer.
                // Each further character that gets here restarts it, so the stop comes 500 ms
                // after the last one.
                display::PSKDisplay::SetAutostopKeyboardChar(qint32(transmitPaneText().size()));
                AutoStopTimer().start();
            }
        }
    });
}

void HandleEchoWaitTimer()
{
    common::trapErrors(modemProc("HandleEchoWaitTimer"), [] {
        detail::ModemState &s = state();
        // A timeout that arrives after the stop was completed or the transmission ended is
        // ignored.
        if (!s.text.stopPending() || !s.text.transmitting())
            return;
        // Taken before toReceiveAfterStop ends the transmission, because the message needs the
        // count as it stood at the timeout.
        const int missing = s.text.outstanding();
        modemDebug(QStringLiteral("RTTYModemModule.HandleEchoWaitTimer, outstanding = ") +
                   QString::number(missing));
        // Comes before the message box, which waits for the user; the other way round, the program
        // would stay in transmit until someone answered.
        toReceiveAfterStop();
        platform::prompts().messageBox(
            QString::fromLatin1(common::kProductName),
            QStringLiteral("The external modem did not echo the last ") +
                QString::number(missing) +
                (missing == 1 ? QStringLiteral(" character") : QStringLiteral(" characters")) +
                QStringLiteral(" sent; Morvane has returned to receive."));
    });
}

QTimer &AutoStopTimer()
{
    return RTTYComm::instance().AutoStopTimer;
}

void HandleAutoStopTimer()
{
    AutoStopTimer().stop();
    StopTransmit();
}

void StartTransmit()
{
    common::trapErrors(modemProc("StartTransmit"), [] {
        detail::ModemState &s = state();
        RttyPanel *panel = modemPanel();
        const bool tune = panel && panel->RTTYTuneCheck->isChecked();
        modemDebug(QStringLiteral("RTTYModemModule.StartTransmit, Tune = ") + trueFalse(tune));
        s.tuning = false;
        // Tuning keys the PTT without sending text. The flag tells StopTransmit and AbortTransmit
        // to release the PTT instead of sending modem commands. A ticked box that is disabled does
        // not count.
        if (tune && panel->RTTYTuneCheck->isEnabled()) {
            s.tuning = true;
            SetPTT(true);
            SetTransmit();
            return;
        }
        const bool serial = !detail::isXcvrCtrlApp();
        bool startSent = false;
        const QString pane = transmitPaneText();
        // The pane's text is sent only when starting from receive, and not in immediate mode,
        // where typed text has already gone to the modem.
        if (!s.text.transmitting() && !immediateChecked() && !pane.isEmpty()) {
            bool force = false;
            // Without type-ahead the transmit command must precede the text. Transmission is not
            // yet marked as begun here, so `force` keeps TransmitCharacter from dropping the
            // characters.
            if (typeAheadNo()) {
                force = true;
                if (serial)
                    write(modemCommand(ModemSlot::XmitCmd));
                startSent = true;
            }
            if (serial) {
                for (const QChar c : pane)
                    TransmitCharacter(qint16(c.unicode()), force);
            } else {
                Transmit(pane);
            }
            display::PSKDisplay::SetAutostopKeyboardChar(qint32(pane.size()));
        }
        if (serial) {
            // With type-ahead the text is already in the modem and the transmit command follows
            // it; `startSent` prevents a second command in the other case.
            if (!startSent)
                write(modemCommand(ModemSlot::XmitCmd));
            if (s.text.stopPending())
                write(modemCommand(ModemSlot::RcvCmd));
            if (RTTYComm *comm = RTTYComm::loaded(); comm && comm->PortOpened())
                comm->CommControl.setInBufferCount(0);
        }
        SetTransmit();
    });
}

void StopTransmit()
{
    common::trapErrors(modemProc("StopTransmit"), [] {
        detail::ModemState &s = state();
        modemDebug(QStringLiteral("RTTYModemModule.StopTransmit, Tuning = ") + trueFalse(s.tuning));
        shellLinks().stopIdleTimer();
        // Tuning sent no text, so there are no echoes to wait for and the return to receive is
        // immediate.
        if (s.tuning) {
            s.tuning = false;
            SetPTT(false);
            SetReceive();
            return;
        }
        // The stop is passed on only during a transmission. For the transceiver application it is
        // skipped while a macro holds its output back, since that text has yet to be sent.
        if (s.text.transmitting()) {
            if (!detail::isXcvrCtrlApp())
                write(modemCommand(ModemSlot::RcvCmd));
            else if (!macroDelaysOutput())
                suitelinks::radio::stopRttyTransmission();
        }
        // For a serial modem this usually leaves the stop pending until the echoes still owed have
        // arrived or the wait for them runs out.
        TerminateTransmission();
    });
}

void AbortTransmit()
{
    common::trapErrors(modemProc("AbortTransmit"), [] {
        detail::ModemState &s = state();
        modemDebug(QStringLiteral("RTTYModemModule.AbortTransmit, Tuning = ") + trueFalse(s.tuning));
        RttyPanel *panel = modemPanel();
        if (panel)
            shellLinks().stopIdleTimer();
        if (s.tuning) {
            s.tuning = false;
            SetPTT(false);
            SetReceive();
            return;
        }
        if (!detail::isXcvrCtrlApp()) {
            write(modemCommand(ModemSlot::AbortCmd));
            if (RTTYComm *comm = RTTYComm::loaded(); comm && comm->PortOpened())
                comm->CommControl.setInBufferCount(0);
        } else {
            suitelinks::radio::clearCWBuffer();
        }
        // Unlike StopTransmit, an abort does not wait for owed echoes; the text they belong to has
        // been given up.
        SetReceive();
        if (panel)
            shellLinks().terminateRepeatMacro();
    });
}

bool Transmitting()
{
    return state().text.transmitting();
}

void TransmitCharacter(qint16 code, bool force)
{
    common::trapErrors(modemProc("TransmitCharacter"), [&] {
        detail::ModemState &s = state();
        // Code 216 is the letter Ø in Latin-1, here a slashed zero; it goes out as the plain digit
        // 0.
        if (code == 216)
            code = '0';
        const QString c = QString(QChar(ushort(code)));
        if (!detail::isXcvrCtrlApp()) {
            if (!s.text.transmitting() && !force && typeAheadNo() && !immediateChecked())
                return;
            writeCounted(c);
            return;
        }
        // While a macro delays output, characters collect in `delayedText` and go out later
        // through TransmitBufferedCWTTYCharacters or ahead of the next character sent.
        if (macroDelaysOutput()) {
            bufferHeldText(s.delayedText, c);
            return;
        }
        if (!s.text.transmitting())
            SetTransmit();
        sendThroughXcvrCtrlApp(c);
    });
}

void ClearTransmitBuffer()
{
    common::trapErrors(modemProc("ClearTransmitBuffer"), [] {
        detail::ModemState &s = state();
        if (detail::isXcvrCtrlApp()) {
            s.delayedText.clear();
            return;
        }
        // Sends one backspace for each character not yet echoed, so 3 outstanding give three. They
        // go through write rather than writeCounted and therefore add nothing to the count.
        if (s.text.outstanding() > 0)
            write(QString(s.text.outstanding(), QChar(8)));
    });
}

void TransmitID()
{
    common::trapErrors(modemProc("TransmitID"), [] {
        // The identification is sent by the modem itself, so it adds no echoes to the count; only
        // earlier text can delay the return to receive.
        write(modemCommand(ModemSlot::IdCmd));
        TerminateTransmission();
    });
}

void TransmitBufferedCWTTYCharacters()
{
    common::trapErrors(modemProc("TransmitBufferedCWTTYCharacters"), [] {
        detail::ModemState &s = state();
        if (s.delayedText.isEmpty())
            return;
        SetTransmit();
        // Takes the held text and empties the buffer in one step, before anything is sent.
        const QString held = std::exchange(s.delayedText, QString());
        Transmit(held);
        // With the transmission marked as ended, StopTransmit does not ask the radio to stop, so
        // the text just handed over is not cut short.
        s.text.endTransmit();
        StopTransmit();
        SetReceive();
    });
}

int EchoCharsOutstanding()
{
    return state().text.outstanding();
}

// --- PTT ---------------------------------------------------------------------------

void UpdatePTTPort(qint16 port)
{
    modemDebug(QStringLiteral("RTTYModemModule.UpdatePTTPort, thePort = ") + QString::number(port));
    // Only remembered here; SetPTT opens the port when needed. A value of 0 or less means that no
    // port is keyed.
    state().pttPort = port;
}

void SetAbandonPTTPortAccess()
{
    // Ends the wait in takePTTPortFromEngine, which looks at this flag before each attempt to open
    // the port.
    state().abandonPTTPortAccess = true;
}

namespace {

// The engine holds the PTT port for its own keying: ask it to let go, and
// wait for the port at most as long as the PTT timer runs. False when the
// port did not come free (logged).
bool takePTTPortFromEngine(PTTComm &ptt)
{
    detail::ModemState &s = state();
    modemDebug(QStringLiteral("RTTYModemModule.SetPTT, suspending MMTTY"));
    MMTTYMsgHandler::Suspend();
    // Lowered before the timer starts, so a timeout left over from an earlier wait does not end
    // this one at once.
    s.abandonPTTPortAccess = false;
    ptt.PTTTimer.setInterval(kPTTWaitMs);
    ptt.PTTTimer.start();
    for (;;) {
        if (s.abandonPTTPortAccess) {
            common::Common::WriteLogLine(
                QStringLiteral("Program Error: RTTYModemModule.SetPTT could not gain access to "
                               "PTT port within ") +
                QString::number(ptt.PTTTimer.interval() / 1000) + QStringLiteral(" seconds"));
            return false;
        }
        ptt.OpenPort(s.pttPort, 2400, QStringLiteral("N"), QStringLiteral("8"),
                     QStringLiteral("1"), false);
        if (ptt.PortOpened())
            break;
        // Let the engine's suspension and the timer run; never spin.
        QEventLoop wait;
        // Runs the event loop for about 10 ms between attempts. A plain sleep would block the very
        // events that the suspension and the timeout depend on.
        QTimer::singleShot(kPTTAttemptMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    modemDebug(QStringLiteral("RTTYModemModule.SetPTT, MMTTY has suspended"));
    return true;
}

} // namespace

void SetPTT(bool assert)
{
    // PTT mode 1 keys RTS, 2 keys DTR and 3 keys both on the PTT port, while 4 asks the radio link
    // instead. Modes 1 to 3 without a port, and other values, do nothing.
    common::trapErrors(modemProc("SetPTT"), [assert] {
        detail::ModemState &s = state();
        modemDebug(QStringLiteral("RTTYModemModule.SetPTT, Assert = ") + trueFalse(assert));
        const qint16 mode = config::pttMode();
        if (s.pttPort > 0 && mode >= 1 && mode <= 3) {
            PTTComm &ptt = PTTComm::instance();
            modemDebug(QStringLiteral("RTTYModemModule.SetPTT, checking MMTTY"));
            const bool engine = config::mmttyEnabled();
            if (engine) {
                modemDebug(QStringLiteral("RTTYModemModule.SetPTT, MMTTY is running"));
                // The port is taken from the engine only for keying. If it does not come free, the
                // function leaves without touching either line.
                if (assert && !takePTTPortFromEngine(ptt))
                    return;
            }
            const auto open = [&ptt, &s] {
                ptt.OpenPort(s.pttPort, 2400, QStringLiteral("N"), QStringLiteral("8"),
                             QStringLiteral("1"), true);
            };
            if (!ptt.PortOpened()) {
                open();
                modemDebug(QStringLiteral("RTTYModemModule.SetPTT, PTTComm.PortOpened = ") +
                      trueFalse(ptt.PortOpened()));
            }
            if (mode == 2) {
                modemDebug(QStringLiteral("RTTYModemModule.SetPTT, PTTComm.CommControl.DTREnable"));
                ptt.CommControl.setDTREnable(assert);
            } else if (mode == 1) {
                modemDebug(QStringLiteral("RTTYModemModule.SetPTT, PTTComm.CommControl.RTSEnable"));
                if (!ptt.PortOpened())
                    open();
                ptt.CommControl.setRTSEnable(assert);
            } else {
                modemDebug(QStringLiteral("RTTYModemModule.SetPTT, PTTComm.CommControl.RTSEnable + "
                                     "PTTComm.CommControl.DTREnable"));
                if (!ptt.PortOpened())
                    open();
                ptt.CommControl.setRTSEnable(assert);
                ptt.CommControl.setDTREnable(assert);
            }
            // The port is held only while keyed, so each release closes it and the next assertion
            // opens it again.
            if (!assert && ptt.PortOpened())
                ptt.ClosePort();
            if (!assert && engine) {
                modemDebug(QStringLiteral("RTTYModemModule.SetPTT, Unsuspending MMTTY"));
                // The port has to be closed before the engine is resumed, because the engine uses
                // the same port for its own keying.
                ptt.ClosePort();
                MMTTYMsgHandler::UnSuspend();
            }
            return;
        }
        if (mode == 4) {
            modemDebug(QStringLiteral("RTTYModemModule.SetPTT, PSKDDEClient"));
            if (assert)
                suitelinks::radio::transmit();
            else
                suitelinks::radio::receive();
        }
    });
}

} // namespace rtty::RTTYModemModule
