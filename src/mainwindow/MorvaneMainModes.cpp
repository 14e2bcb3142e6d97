// The operating-mode switch: six mode buttons, their captions, and the
// state that the rest of the program reads.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/SplitterBar.h"
#include "multiradio/MultiRadio.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneXcvr.h"
#include "platform/ErrorNumbers.h"
#include "psk/PSKSpec.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RttyPanel.h"
#include "rtty/RTTYXcvr.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"
#include "tuning/TuningPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <new>

namespace mainwindow {

namespace {

using common::Common::DebugLog;
namespace Mode = common::OperatingMode;

constexpr qint16 kNorthSouthPointer = 7;
constexpr qint16 kDefaultPointer = 0;
// The step reached when an error ends the switch; each branch starts at
// its base.
constexpr int kStepEpilogue = 80;

// A flag as the debug log writes it.
QString Flag(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Lets the outside engines act on what they were just told.
void yield()
{
    // Queued user events are dispatched here too, so a mode button can be clicked in the middle of
    // a switch; the in-progress flag turns such a click away.
    QCoreApplication::processEvents();
}

multiradio::MultiRadio &radios()
{
    return multiradio::MultiRadio::instance();
}

} // namespace

// How far a switch got, for the error report.
struct MorvaneMain::SwitchProgress
{
    int step = 0;
    // The two radio numbers are filled in only when CW stays selected across a radio change; on
    // other routes the report shows 0 for both.
    qint16 prevXcvr = 0;
    qint16 currXcvr = 0;
};

void MorvaneMain::SetCurrentMode(qint16 theMode)
{
    modes.CurrentMode = theMode;
}

void MorvaneMain::SetPrevMode(qint16 theMode)
{
    modes.PrevMode = theMode;
}

qint16 MorvaneMain::GetCurrentMode() const
{
    return modes.CurrentMode;
}

// Passes one state on to the four mode panels and the macro buttons. The mode switch calls it only
// with false, before it disables the old module.
void MorvaneMain::SetStartEnabled(bool Value)
{
    DebugLog(QStringLiteral("MorvaneMain.SetStartEnabled, Value = ") + Flag(Value));
    psk().setStartEnabled(Value);
    cw().setStartEnabled(Value);
    rtty().setStartEnabled(Value);
    phone().setStartEnabled(Value);
    macros().setButtonsEnabled(Value);
}

bool MorvaneMain::GetModeButtonClickInProgress() const
{
    return modes.ModeButtonClickInProgress;
}

QString MorvaneMain::GetCurrentOperatingMode() const
{
    return modes.CurrentOperatingMode;
}

void MorvaneMain::SetCurrentOperatingMode(const QString &OpMode)
{
    modes.CurrentOperatingMode = OpMode;
}

bool MorvaneMain::ModeIsPSK() const
{
    return modes.ModeIsPSK();
}

bool MorvaneMain::ModeIsRTTY() const
{
    return modes.ModeIsRTTY();
}

// Asks only the module of the selected mode. The result stays empty when no branch assigns it, so
// callers must tell "unknown" apart from false.
std::optional<bool> MorvaneMain::AnybodyTransmitting()
{
    std::optional<bool> result;
    common::trapErrors(QStringLiteral("MorvaneMain.AnybodyTransmitting"), [this, &result] {
        if (modes.ModeButton[Mode::RTTY]->isChecked())
            result = rtty::RTTYXcvr::Transmitting();
        else if (ModeIsPSK())
            result = psk::PSKXcvr::Transmitting();
        else if (modes.ModeButton[Mode::CW]->isChecked())
            result = cw::CWXcvr::CWTransmitting();
        else if (modes.ModeButton[Mode::Phone]->isChecked())
            result = phone::PhoneXcvr::PhoneTransmitting();
    });
    return result;
}

void MorvaneMain::setSplitterMousePointer(qint16 pointer)
{
    // Entries of Splitter may be null and are skipped.
    for (QWidget *bar : Splitter) {
        if (!bar)
            continue;
        if (pointer == kNorthSouthPointer)
            bar->setCursor(Qt::SizeVerCursor);
        else
            bar->unsetCursor();
    }
}

// Guards and reports the switch; runModeSwitch does the work. Exceptions stop here, which is what
// lets the in-progress flag be cleared after a failure as well.
void MorvaneMain::ModeButton_Click(qint16 Index)
{
    // A nested click returns before the reset at the end, so it cannot clear the flag that the
    // outer switch still relies on.
    if (modes.ModeButtonClickInProgress)
        return;
    SwitchProgress progress;
    // The progress record is captured by reference, so the report shows the step reached at the
    // moment of the throw.
    const auto report = [&](int errorNumber) {
        common::Common::ReportProgramError(
            errorNumber,
            QStringLiteral("MorvaneMain.ModeButton_Click, Index = ") + QString::number(Index) +
                QStringLiteral(", PrevXcvr = ") + QString::number(progress.prevXcvr) +
                QStringLiteral(", CurrXcvr = ") + QString::number(progress.currXcvr) +
                QStringLiteral(", State = ") + QString::number(progress.step));
    };
    try {
        runModeSwitch(Index, progress);
    } catch (const std::bad_alloc &) {
        report(platform::Err::OutOfMemory);
    } catch (...) {
        report(platform::Err::InvalidProcedureCall);
    }
    // Every way out of the switch, early returns included, ends the click.
    modes.ModeButtonClickInProgress = false;
}

// Runs the common preparation, hands over to the branch for the selected mode, then does the
// closing updates. Until a branch finishes, PrevMode still names the mode being left, and the
// branches choose their teardown by it.
void MorvaneMain::runModeSwitch(qint16 Index, SwitchProgress &progress)
{
    progress.step = 1;
    modes.ModeButtonClickInProgress = true;
    // The timers and the repeating macro are stopped before any module is disabled, so that they
    // do not act on a half-switched program while events are being processed.
    clock.TransmitIdleTimer.stop();
    rtty().MMTTYAutoStopTimer.stop();
    macros().TerminateRepeatMacro();
    modes.CurrentMode = Index;

    // The target comes from the checked buttons, not from Index; the first one checked in
    // kSearchOrder wins. With none checked the operating mode keeps its old name, no branch runs,
    // and the closing updates still take place.
    qint16 selected = Mode::NoMode;
    for (qint16 mode : Mode::kSearchOrder) {
        if (modes.ModeButton[std::size_t(mode)]->isChecked()) {
            selected = mode;
            break;
        }
    }
    // Phone has no fixed name: its operating mode is the configured phone mode.
    if (selected == Mode::Phone)
        modes.CurrentOperatingMode = config::phoneXcvrMode();
    else if (selected != Mode::NoMode)
        modes.CurrentOperatingMode = QLatin1String(common::operatingModeName(selected));
    progress.step = 2;
    cw::CWXcvr::UpdateCWAutoStartStop();
    // By now the mode fields are updated, but no module has been touched and PrevMode is
    // unchanged.
    if (display::PSKDisplay::IgnoreModeChange())
        return;

    progress.step = 3;
    suitelinks::DDEServer::instance().Mode->setText(modes.CurrentOperatingMode);
    suitelinks::PSKDDEClient::UpdateGloberinOpMode(modes.CurrentOperatingMode);
    for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane) {
        display::PSKDisplay::SetPaneSuspended(pane, false);
        panes().UnlockPane(pane);
    }
    progress.step = 4;
    panes().releaseAll(display::PaneOwner::Rtty);
    panes().releaseAll(display::PaneOwner::Cw);
    progress.step = 5;

    // A start still waiting for the RTTY engine is dropped before anything
    // else, so that it cannot enable a module behind this switch's back.
    const bool startCancelled = modes.PrevMode == Mode::RTTY && rtty::MMTTYModule::CancelDelayedStart();

    bool completed = true;
    if (common::isPskMode(selected))
        completed = switchIntoPSK(selected, progress);
    else if (selected == Mode::RTTY)
        completed = switchIntoRTTY(startCancelled, progress);
    else if (selected == Mode::CW)
        completed = switchIntoCW(progress);
    else if (selected == Mode::Phone)
        completed = switchIntoPhone(progress);
    // False means the engine has still to let go and the rest of the switch happens later, so the
    // closing updates are skipped here.
    if (!completed)
        return;

    progress.step = kStepEpilogue;
    display::PSKDisplay::UpdateFreqmarkerDisplay();
    display::PSKDisplay::UpdateDisplayToolTips(Index);
    display::PSKDisplay::SaveMode();
    logging().UpdateOutgoingSpot();
    DebugLog(QStringLiteral("MorvaneMain.ModeButton_Click complete"));
    RestoreFocus();
}

// Between families (display, CW, Phone) the window's height changes; the
// mode being entered and the enabled module's mode name the transition.
void MorvaneMain::layOutForNewFamily()
{
    UpdateWindowSizeForMode();
}

// The mode must be a PSK one, since the variant is dereferenced unchecked. Returns false when the
// start was left to the RTTY engine's link; PrevMode then stays RTTY.
bool MorvaneMain::switchIntoPSK(qint16 mode, SwitchProgress &progress)
{
    const auto variant = static_cast<qint16>(*common::pskVariantOf(mode));
    const QString name = QLatin1String(common::operatingModeName(mode));
    // Each mode counts from its own base. Entering PSK63 sets 20, then 21 once the captions are
    // done. Coming from RTTY, 22 follows the teardown and 23 the new module's start; from other
    // modes, that start already ends at 22.
    progress.step = mode == Mode::PSK31 ? 6 : mode == Mode::PSK63 ? 20 : 40;
    DebugLog(QStringLiteral("MorvaneMain.ModeButton_Click: ") + name);

    // The height shown now serves as the fallback for the stored setting.
    tuning().setVerticalHeightText(common::Common::GetStringSetting(
        common::DisplaySettings::PSKTuningDisplayVerticalHeight.orElse(
            tuning().verticalHeightText())));
    tuning().UpdateTuningDisplayHeightArrows();
    const bool qpsk = config::qpskSelected();
    // With QPSK selected, a mode named PSK31 is captioned QPSK31.
    modes.ModeLabel->setText(qpsk ? QStringLiteral("Q") + name : name);
    setSplitterMousePointer(kNorthSouthPointer);
    transmit.popEqualize->setEnabled(true);
    ++progress.step;

    // RTTY and PSK share the display family, so RTTYPSK exchanges the layout here instead of the
    // window resize used when coming from CW or Phone.
    if (modes.PrevMode == Mode::RTTY) {
        DebugLog(QStringLiteral("MorvaneMain.ModeButton_Click: from RTTY"));
        SetStartEnabled(false);
        psk::PSKSpec::SetPsk(variant);
        rtty::RTTYXcvr::Disable();
        RTTYPSK();
        config::setMmttyEnabledAvailable(false);
        yield();
        ++progress.step;
        // The engine may still hold the port or sound card after events have run. The flag records
        // that the PSK layout is already in place, so that a return to RTTY knows to swap it back.
        if (!psk::PSKXcvr::PTTandSoundCardAvailable()) {
            DebugLog(QStringLiteral("MorvaneMain.ModeButton_Click: PTT or soundcard not available"));
            m_deferredIntoPSK = true;
            rtty::MMTTYModule::StartPSKOnMMTTYSuspension();
            return false;
        }
        // Even with the resources reported available, a running shutdown of an engine that has the
        // serial port must finish before PSK starts.
        if (rtty().MMTTYShutdownTimer.isActive() && rtty::MMTTYModule::MMTTYHasSerialPort()) {
            m_deferredIntoPSK = true;
            rtty::MMTTYModule::StartPSKOnMMTTYShutdown();
            return false;
        }
        // The radio changes between disabling the old module and enabling the new one; the other
        // routes keep this order as well.
        radios().NewTransceiver();
        psk::PSKXcvr::Enable();
        psk::PSKXcvr::ClearReceiveDisplay();
        suitelinks::DDEClient::instance().ResetOpSelectionInProgress();
    } else if (modes.PrevMode == Mode::CW || modes.PrevMode == Mode::Phone) {
        SetStartEnabled(false);
        if (modes.PrevMode == Mode::CW)
            cw::CWXcvr::Disable();
        else
            phone::PhoneXcvr::Disable();
        radios().NewTransceiver();
        // This has to come before PrevMode is overwritten below, since the mode being left is half
        // of the transition.
        layOutForNewFamily();
        psk::PSKXcvr::Enable();
        psk::PSKXcvr::ClearReceiveDisplay();
    } else if (common::isPskMode(modes.PrevMode) && radios().GetXcvrChangeInProgress()) {
        // Among the PSK modes the engine and the sound card keep running;
        // only a new radio restarts them.
        psk::PSKXcvr::Disable();
        yield();
        radios().NewTransceiver();
        psk::PSKXcvr::Enable();
        psk::PSKXcvr::ClearReceiveDisplay();
    }
    ++progress.step;

    // Applies to every route that gets this far, including a plain change between PSK variants,
    // where no module was restarted.
    psk::PSKSpec::SetPsk(variant);
    psk::PSKXcvr::SetReceiveModulation();
    psk::PSKXcvr::UpdateTransmitPanelCaption();
    // The comparison needs the old PrevMode, so the assignment must stay below it.
    if (modes.PrevMode != mode && config::monitorEnabled())
        psk::PSKXcvr::UpdateMonitorModulation();
    modes.PrevMode = mode;
    psk::PSKXcvr::SelectActiveChannel(display::PSKDisplay::GetCurrentPane(), false);
    tuning().setFrameEnabled(true);
    return true;
}

// Three cases begin in RTTY itself: a cancelled departure, a change of radio, and a repeated click
// with neither, which only refreshes the captions. Returns false only when the engine has to be
// restarted.
bool MorvaneMain::switchIntoRTTY(bool startCancelled, SwitchProgress &progress)
{
    progress.step = 49;
    DebugLog(QStringLiteral("MorvaneMain.ModeButton_Click: RTTY"));
    if (config::mmttyEnabled()) {
        tuning().setVerticalHeightText(common::Common::GetStringSetting(
            common::DisplaySettings::RTTYTuningDisplayVerticalHeight.orElse(
                tuning().verticalHeightText())));
        tuning().UpdateTuningDisplayHeightArrows();
    }
    modes.ModeLabel->setText(QStringLiteral("RTTY"));
    setSplitterMousePointer(kNorthSouthPointer);
    ++progress.step;

    // PrevMode moves to RTTY only after Enable returns; if Enable throws, it still names the mode
    // that was left.
    const auto enableRTTY = [&] {
        config::setMmttyEnabledAvailable(true);
        rtty::RTTYXcvr::Enable();
        modes.PrevMode = Mode::RTTY;
    };
    if (common::isPskMode(modes.PrevMode)) {
        SetStartEnabled(false);
        // Drops a PSK or CW start tied to the engine's end, which could otherwise bring that
        // module up while RTTY is starting.
        rtty::MMTTYModule::AbortStartPSKCWOnMMTTYSTermination();
        psk::PSKXcvr::Disable();
        yield();
        radios().NewTransceiver();
        RTTYPSK();
        enableRTTY();
        psk::PSKXcvr::ClearReceiveDisplay();
    } else if (modes.PrevMode == Mode::CW || modes.PrevMode == Mode::Phone) {
        SetStartEnabled(false);
        if (modes.PrevMode == Mode::CW) {
            rtty::MMTTYModule::AbortStartPSKCWOnMMTTYSTermination();
            cw::CWXcvr::Disable();
        } else {
            phone::PhoneXcvr::Disable();
        }
        yield();
        radios().NewTransceiver();
        layOutForNewFamily();
        enableRTTY();
    } else if (modes.PrevMode == Mode::RTTY && startCancelled) {
        // Back to RTTY while another mode waited for the engine: RTTY
        // resumes, in the display layout it left if PSK's is in place.
        if (m_deferredIntoPSK)
            RTTYPSK();
        radios().NewTransceiver();
        enableRTTY();
    } else if (modes.PrevMode == Mode::RTTY && radios().GetXcvrChangeInProgress()) {
        SetStartEnabled(false);
        rtty::RTTYXcvr::Disable();
        yield();
        // Without MMTTY there is no engine to restart, and the change of radio is completed
        // directly below.
        if (config::mmttyEnabled()) {
            // The engine takes the new radio's sound cards only through a
            // restart, which the RTTY link completes once it has gone.
            config::setMmttyEnabledAvailable(false);
            rtty::MMTTYModule::UpdateSoundcardRestartRTTYOnMMTTYShutdown();
            rtty::MMTTYModule::StartShutdown(this);
            return false;
        }
        radios().NewTransceiver();
        rtty::RTTYXcvr::Enable();
        modes.PrevMode = Mode::RTTY;
    }
    ++progress.step;
    return true;
}

// The engine must let go of the sound card and PTT port first; the RTTY
// link completes the switch once it has.
void MorvaneMain::leaveRTTYWhenSuspended(void (*startOnSuspension)())
{
    SetStartEnabled(false);
    rtty::RTTYXcvr::Disable();
    config::setMmttyEnabledAvailable(false);
    yield();
    // Cleared because this route never swaps the layout; a stale true would make a return to RTTY
    // swap it wrongly.
    m_deferredIntoPSK = false;
    startOnSuspension();
}

// Returns false only when coming from RTTY. On the other routes CW is enabled at the end, unless
// the keyer connection is kept.
bool MorvaneMain::switchIntoCW(SwitchProgress &progress)
{
    progress.step = 60;
    DebugLog(QStringLiteral("MorvaneMain.ModeButton_Click: CW"));
    modes.ModeLabel->setText(QStringLiteral("CW"));
    setSplitterMousePointer(kDefaultPointer);
    transmit.popEqualize->setEnabled(false);
    // Stays false on all routes except a change of radio within CW, so Enable runs by default.
    bool keep = false;
    ++progress.step;

    if (modes.PrevMode == Mode::RTTY) {
        leaveRTTYWhenSuspended(rtty::MMTTYModule::StartCWOnMMTTYSuspension);
        return false;
    }
    if (common::isPskMode(modes.PrevMode) || modes.PrevMode == Mode::Phone) {
        SetStartEnabled(false);
        if (modes.PrevMode == Mode::Phone) {
            phone::PhoneXcvr::Disable();
        } else {
            rtty::MMTTYModule::AbortStartPSKCWOnMMTTYSTermination();
            psk::PSKXcvr::Disable();
        }
        radios().NewTransceiver();
        layOutForNewFamily();
    } else if (modes.PrevMode == Mode::CW && radios().GetXcvrChangeInProgress()) {
        // Two radios keying one WinKey keyer on one port keep the keyer's
        // connection up across the change.
        multiradio::MultiRadio &r = radios();
        progress.currXcvr = r.GetCurrentTransceiver();
        progress.prevXcvr = r.GetPrevTransceiver();
        const qint16 cur = progress.currXcvr;
        const qint16 prev = progress.prevXcvr;
        // Both numbers index the keying and port lists, so they are checked first. A previous
        // radio of -1, for example, leaves keep false and CW is disabled and enabled again.
        const auto known = [](qint16 radio) {
            return radio >= 0 && radio < multiradio::MultiRadio::kRadios;
        };
        if (known(cur) && known(prev)) {
            const auto winKey = [&r](qint16 radio) {
                return r.MultiRadioCWKeying[std::size_t(radio)]->currentText().toLower() ==
                       QLatin1String("winkey");
            };
            // The keying names are compared without regard to case, the port names exactly. Two
            // WinKey radios both on COM3 keep the connection; COM3 and COM4 do not.
            keep = winKey(cur) && winKey(prev) &&
                   r.MultiRadioCWSerialPort[std::size_t(cur)]->currentText() ==
                       r.MultiRadioCWSerialPort[std::size_t(prev)]->currentText();
        }
        if (!keep)
            cw::CWXcvr::Disable();
        r.NewTransceiver();
    }
    ++progress.step;
    // When the connection was kept, Disable was skipped above, so Enable is skipped to match.
    if (!keep)
        cw::CWXcvr::Enable();
    modes.PrevMode = Mode::CW;
    return true;
}

// Follows the CW branch without the keyer exception: a change of radio within Phone disables the
// module before the new radio is taken. Returns false only when coming from RTTY.
bool MorvaneMain::switchIntoPhone(SwitchProgress &progress)
{
    progress.step = 70;
    DebugLog(QStringLiteral("MorvaneMain.ModeButton_Click: Phone"));
    // The same configured name that runModeSwitch stored as the operating mode, so caption and
    // state agree.
    modes.ModeLabel->setText(config::phoneXcvrMode());
    setSplitterMousePointer(kDefaultPointer);
    transmit.popEqualize->setEnabled(false);
    ++progress.step;

    if (modes.PrevMode == Mode::RTTY) {
        leaveRTTYWhenSuspended(rtty::MMTTYModule::StartPhoneOnMMTTYSuspension);
        return false;
    }
    if (common::isPskMode(modes.PrevMode) || modes.PrevMode == Mode::CW) {
        SetStartEnabled(false);
        if (modes.PrevMode == Mode::CW) {
            cw::CWXcvr::Disable();
        } else {
            // A start still tied to the engine's end is dropped before PSK is disabled, as it
            // could otherwise enable another module beside Phone.
            rtty::MMTTYModule::AbortStartPSKCWOnMMTTYSTermination();
            psk::PSKXcvr::Disable();
        }
        radios().NewTransceiver();
        layOutForNewFamily();
    } else if (modes.PrevMode == Mode::Phone && radios().GetXcvrChangeInProgress()) {
        phone::PhoneXcvr::Disable();
        radios().NewTransceiver();
    }
    ++progress.step;
    // Also reached when Phone was already active and the radio is unchanged; Enable then runs
    // without a Disable before it.
    phone::PhoneXcvr::Enable();
    modes.PrevMode = Mode::Phone;
    return true;
}

} // namespace mainwindow
