// The RTTY panel's engine controls on the main window: the filter boxes, net,
// the reverse boxes, "Def" and the profile list.
#include "rtty/RttyPanel.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/ReceivePanes.h"
#include "tuning/PanTrack.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningPanel.h"
#include "rtty/engine/MMTTYEngineWords.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/MMTTYMsgHandler.h"
#include "rtty/engine/ProfileEditor.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyShellLinks.h"
#include "suitelinks/radio/RadioControl.h"
#include "platform/Numbers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace rtty {

namespace {

namespace Module = MMTTYModule;

// Names a procedure for the error trap and the debug log: "HamCmd_Click" becomes
// "MorvaneMain.HamCmd_Click". Some callers add more text to the name, such as ": start", and it is
// carried through unchanged.
QString handler(const char *name)
{
    return QStringLiteral("MorvaneMain.") + QLatin1String(name);
}

// Packs the modifiers into bits: Shift 1, Ctrl 2, Alt 4. Ctrl with Shift gives 3, so the handlers
// that compare with 2 react to Ctrl only when neither Shift nor Alt is down.
qint16 shiftState(Qt::KeyboardModifiers modifiers)
{
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0) |
                  (modifiers & Qt::ControlModifier ? 2 : 0) |
                  (modifiers & Qt::AltModifier ? 4 : 0));
}

// The level bar: as wide as the RTTY frame's rows allow, one scale unit a pixel.
class LevelBar final : public tuning::PictureBox
{
public:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 12;
    explicit LevelBar(QWidget *parent)
        : tuning::PictureBox(parent)
    {
        setScale(kWidth, kHeight);
        resize(kWidth, kHeight);
    }
    QSize sizeHint() const override { return {kWidth, kHeight}; }
};

// Runs its action on each double click of the object it watches.
class DoubleClickFilter : public QObject
{
public:
    // The parent owns the filter. Giving the watched widget as parent, as the callers here do,
    // makes the filter live exactly as long as the widget it serves.
    DoubleClickFilter(std::function<void()> action, QObject *parent)
        : QObject(parent)
        , m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// Runs its action on each press of the widget it watches, before the
// widget's own handling.
class PressFilter : public QObject
{
public:
    PressFilter(std::function<void(QMouseEvent *)> action, QObject *parent)
        : QObject(parent)
        , m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt delivers the second press of a quick pair as a double-click event instead of a press.
        // Without the second test, every other click of a fast series would be lost.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            m_action(static_cast<QMouseEvent *>(event));
        // Returning false lets the event go on to the widget, so the filter adds to the widget's
        // own mouse handling and does not replace it.
        return false;
    }

private:
    std::function<void(QMouseEvent *)> m_action;
};

} // namespace

// Only stores the two references; no widget is made yet. createRTTYPanelControls and the four
// create methods that take a window must run before place, which puts their widgets into the
// frames and connects the transmit buttons.
RttyPanel::RttyPanel(QWidget &main, tuning::TuningPanel &tuning)
    : m_main(main)
    , m_tuning(tuning)
{
}

// Makes the widgets first and connects their signals at the end, once every pointer used there is
// set. The notch box and the frame that holds the scope belong to the tuning panel, so both must
// already exist when this is called.
void RttyPanel::createRTTYPanelControls()
{
    QWidget *const parent = &m_main;
    MMTTYNet = new QCheckBox(QStringLiteral("net"), parent);
    // Takes the pointer by reference, so the call fills the panel's own member with the new box.
    const auto check = [parent](QCheckBox *&box, const char *caption, const char *tip) {
        box = new QCheckBox(QLatin1String(caption), parent);
        box->setToolTip(QLatin1String(tip));
    };
    check(MMTTYAFCEnabledCheck, "AFC", "check to enable Automatic Frequency Control");
    check(MMTTYBPFEnabledCheck, "BPF", "check to enable the Bandpass Filter");
    check(MMTTYDPFEnabledCheck, "DPF", "check to enable the Dual Peak Filter");
    check(RTTYTXInvCheck, "Reverse", "check to reverse transmit tones");
    check(RTTYRXInvCheck, "Reverse", "check to reverse receive tones");
    MMTTYNotchEnabledCheck()->setToolTip(QStringLiteral("check to enable the Notch Filter"));
    MMTTYNotchEnabledCheck()->show(); // shown with the RTTY frame that takes it
    MMTTYNet->setToolTip(
        QStringLiteral("lock frequency of transmit tones to frequency of receive tones"));
    HamCmd = new QPushButton(QStringLiteral("Def"), parent);
    HamCmd->setToolTip(QStringLiteral("set soundcard RTTY mark and shift to default values; if "
                                      "CTRL is depressed when clicking, also disable AFC"));
    ProfileCombo = new QComboBox(parent);
    ProfileCombo->setToolTip(QStringLiteral("select soundcard decoding profile"));
    ProfileLabel = new QLabel(QStringLiteral("Profile"), parent);
    ProfileLabel->setBuddy(ProfileCombo);
    ProfileLabel->installEventFilter(
        new DoubleClickFilter([this] { ProfileLabel_DblClick(); }, ProfileLabel));
    MMTTYSignalStrengthControl = new LevelBar(parent);
    MMTTYSignalStrengthControl->setObjectName(QStringLiteral("MMTTYSignalStrengthControl"));
    MMTTYSignalStrengthControl->setToolTip(
        QStringLiteral("signal level; click to set the receive squelch threshold"));
    MMTTYSquelchLabel = new QLabel(QStringLiteral("Signal level && squelch"), parent);
    MMTTYSquelchLabel->setBuddy(MMTTYSignalStrengthControl);
    MMTTYSquelchThresholdDisplay = new QLabel(QStringLiteral("50"), parent);
    MMTTYSquelchThresholdDisplay->setObjectName(QStringLiteral("MMTTYSquelchThresholdDisplay"));
    MMTTYSquelchThresholdDisplay->setToolTip(QStringLiteral("receive squelch threshold"));
    MMTTYSignalStrengthControl->installEventFilter(new PressFilter(
        [this](QMouseEvent *e) {
            // Turns a pixel position into scale units, so a click still maps correctly if the
            // layout stretches the bar. At 120 pixels wide, x = 60 gives 60; at 240 pixels, x =
            // 120 also gives 60. The lower bound of 1 keeps a zero width out of the division.
            const double x = e->position().x() * MMTTYSignalStrengthControl->scaleWidth() /
                             std::max(MMTTYSignalStrengthControl->width(), 1);
            MMTTYSignalStrengthControl_MouseDown(tuning::buttonCode(e->button()),
                                                 tuning::shiftMask(e->modifiers()), float(x));
        },
        MMTTYSignalStrengthControl));
    // The labels are hidden explicitly because children of the main window would otherwise appear
    // with it, before they have a frame. place shows them again when it moves them into the
    // frames.
    for (QLabel **label : {&RTTYXmitFreq, &RTTYReceiveFreq}) {
        *label = new QLabel(QStringLiteral("0"), parent);
        // Wide enough for a dial frequency in kHz, so a frame never clips it.
        (*label)->setMinimumWidth((*label)->fontMetrics().horizontalAdvance(QStringLiteral("99,999.999")) + 4);
        (*label)->setVisible(false);
    }
    RTTYReceiveFreq->setToolTip(QStringLiteral("RTTY receive frequency, kHz"));
    RTTYXmitFreq->setToolTip(QStringLiteral("RTTY transmit frequency, kHz"));
    // The scope in the tuning frame, under its zoom and pan controls.
    XYDisplay = new tuning::PictureBox(m_tuning.TuningFrame);
    XYDisplay->setObjectName(QStringLiteral("XYDisplay"));
    XYDisplay->setToolTip(QStringLiteral("RTTY XY scope"));
    XYDisplay->setGeometry(8, 56, 72, 72);
    // Reads the size that setGeometry has just set, so the order matters: the scale becomes 72 by
    // 72, one unit a pixel.
    XYDisplay->setScale(XYDisplay->width(), XYDisplay->height());
    XYDisplay->clearPicture(Qt::black);
    XYDisplay->hide();

    // The suite's directives look the receive frequency up by name.
    RTTYXmitFreq->setObjectName(QStringLiteral("RTTYXmitFreq"));
    RTTYReceiveFreq->setObjectName(QStringLiteral("RTTYReceiveFreq"));

    // toggled also fires when code calls setChecked, not just on a click. That is why the slots
    // begin by testing an ignore flag: without it, showing a state in a box would be handled as
    // the operator's own change. The connection ends with the main window, but the lambda holds
    // this, so the panel must stay alive as long as these boxes can send signals.
    const auto onToggle = [this, parent](QCheckBox *box, void (RttyPanel::*slot)()) {
        QObject::connect(box, &QCheckBox::toggled, parent, [this, slot] { (this->*slot)(); });
    };
    onToggle(MMTTYAFCEnabledCheck, &RttyPanel::MMTTYAFCEnabledCheck_Click);
    onToggle(MMTTYBPFEnabledCheck, &RttyPanel::MMTTYBPFEnabledCheck_Click);
    onToggle(MMTTYDPFEnabledCheck, &RttyPanel::MMTTYDPFEnabledCheck_Click);
    onToggle(MMTTYNotchEnabledCheck(), &RttyPanel::MMTTYNotchEnabledCheck_Click);
    onToggle(MMTTYNet, &RttyPanel::MMTTYNet_Click);
    onToggle(RTTYTXInvCheck, &RttyPanel::RTTYTXInvCheck_Click);
    onToggle(RTTYRXInvCheck, &RttyPanel::RTTYRXInvCheck_Click);
    // The modifiers are read at the press because clicked comes only with the release, when the
    // operator may already have let go of CTRL. HamCmd_Click then uses the stored value.
    QObject::connect(HamCmd, &QPushButton::pressed, parent, [this] {
        HamCmd_MouseDown(shiftState(QGuiApplication::keyboardModifiers()));
    });
    QObject::connect(HamCmd, &QPushButton::clicked, parent, [this] { HamCmd_Click(); });
    // activated comes only from the operator's choice, also when the same profile is picked again,
    // and not from setCurrentIndex. Picking the current profile again therefore recalls it.
    QObject::connect(ProfileCombo, &QComboBox::activated, parent, [this] { ProfileCombo_Click(); });
    QObject::connect(&MMTTYAutoStopTimer, &QTimer::timeout, parent,
                     [this] { MMTTYAutoStopTimer_Timer(); });
    QObject::connect(&MMTTYCharTimer, &QTimer::timeout, parent, [this] { MMTTYCharTimer_Timer(); });
    QObject::connect(&MMTTYLevelTimer, &QTimer::timeout, parent,
                     [this] { MMTTYLevelTimer_Timer(); });
    QObject::connect(&SorrelinCharTimer, &QTimer::timeout, parent,
                     [this] { SorrelinCharTimer_Timer(); });
}

void RttyPanel::createTransmitControls()
{
    QWidget *const parent = &m_main;
    // The structured binding holds the address of each member pointer, so the loop fills the
    // panel's members. All three buttons start disabled.
    for (auto [b, text] : {std::pair{&RTTYStopCmd, "Stop"}, std::pair{&RTTYAbortCmd, "Abort"},
                           std::pair{&RTTYIdCmd, "CW ID"}}) {
        *b = new QPushButton(QLatin1String(text), parent);
        (*b)->setEnabled(false);
    }
    RTTYIdLabel = new QLabel(QStringLiteral("F3"), parent);
    RTTYXmitPaneCombo = new QComboBox(parent);
    // The empty first entry means that no pane is chosen; transmitPaneChosen relies on its empty
    // text.
    RTTYXmitPaneCombo->addItems({QString(), QStringLiteral("S"), QStringLiteral("X")});
    RTTYXmitPaneLabel = new QLabel(QStringLiteral("QSO"), parent);
    RTTYXmitPaneLabel->setBuddy(RTTYXmitPaneCombo);
    QObject::connect(RTTYXmitPaneCombo, &QComboBox::activated, parent,
                     [this] { RTTYXmitPaneCombo_Click(); });
    // The pane selector shows only while the engine and the modem both serve RTTY.
    RTTYXmitPaneCombo->hide();
    RTTYXmitPaneLabel->hide();
}

// Connects the timers to the engine and modem modules. Where a handler stops its timer first, the
// timer acts once per start. The shutdown, suspend, kickoff and modem shutdown ticks are passed on
// without a stop here, so ending those timers is left to the called procedures.
void RttyPanel::connectEngineTimers()
{
    QObject *const context = &m_main;
    QObject::connect(&MMTTYShutdownTimer, &QTimer::timeout, context,
                     [] { MMTTYModule::CheckForMMTTYTermination(); });
    QObject::connect(&MMTTYSuspendTimer, &QTimer::timeout, context,
                     [] { MMTTYModule::CheckForMMTTYSuspension(); });
    QObject::connect(&MMTTYInitTimer, &QTimer::timeout, context,
                     [this] { MMTTYInitTimer_Timer(); });
    QObject::connect(&MMTTYKickoffTimer, &QTimer::timeout, context,
                     [this] { MMTTYKickoffTimer_Timer(); });
    QObject::connect(&MMTTYSendStopTimer, &QTimer::timeout, context, [this] {
        // Stopped before the call and not after it, so that if the called procedure starts this
        // timer again, the new start is not cancelled. The other one-shot timers here keep the
        // same order.
        MMTTYSendStopTimer.stop();
        MMTTYMsgHandler::SendStopTimer();
    });
    QObject::connect(&MMTTYDefaultFreqTimer, &QTimer::timeout, context, [this] {
        MMTTYDefaultFreqTimer.stop();
        common::trapErrors(handler("MMTTYDefaultFreqTimer_Timer"),
                               [] { MMTTYModule::SetDefaultFrequencies(); });
    });
    QObject::connect(&SelectMMTTYProfileTimer, &QTimer::timeout, context, [this] {
        SelectMMTTYProfileTimer.stop();
        MMTTYModule::HandleProfileTimer();
    });
    QObject::connect(&RTTYModemShutdownTimer, &QTimer::timeout, context,
                     [] { RTTYModemModule::HandleRTTYModemShutdownTimer(); });
}

void RttyPanel::MMTTYInitTimer_Timer()
{
    // The stop sits inside the trap but ahead of CompleteEnable, so an error there cannot leave
    // the timer ticking and repeat the step.
    common::trapErrors(handler("MMTTYInitTimer_Timer"), [this] {
        MMTTYInitTimer.stop();
        MMTTYModule::CompleteEnable();
    });
}

void RttyPanel::MMTTYKickoffTimer_Timer()
{
    common::trapErrors(handler("MMTTYKickoffTimer_Timer"), [] { MMTTYModule::KickoffMMTTY(); });
}

// Needs the button from createOptimalOffsetCmd, which it uses at once without a null test. Like
// "Def", the button takes its modifiers at the press and acts on the click.
void RttyPanel::connectOptimalOffsetCmd()
{
    QPushButton *const opt = RTTYOptimalOffsetCmd;
    opt->setToolTip(QStringLiteral("retune the transceiver so that the signal on the receive "
                                   "tones lands on the optimal offset; with CTRL, leave AFC off"));
    QObject::connect(opt, &QPushButton::pressed, &m_main, [this] {
        RTTYOptimalOffsetCmd_MouseDown(shiftState(QGuiApplication::keyboardModifiers()));
    });
    QObject::connect(opt, &QPushButton::clicked, &m_main, [this] { RTTYOptimalOffsetCmd_Click(); });
}

// The box is the tuning panel's. It is looked up on each call instead of being kept in a second
// pointer here.
QCheckBox *RttyPanel::MMTTYNotchEnabledCheck() const
{
    return m_tuning.MMTTYNotchEnabledCheck;
}

// While this is set, the two reverse handlers return before they write a setting. It stays set
// until it is cleared by another call, unlike the profile list's flag.
void RttyPanel::SetIgnoreRTTYInversionFlag(bool value)
{
    IgnoreRTTYInversionFlag = value;
}

// Works once: the next ProfileCombo_Click clears the flag and does nothing else. Set it only when
// such a call will follow, or the operator's next choice is swallowed.
void RttyPanel::SetIgnoreProfileComboClick(bool value)
{
    IgnoreProfileComboClick = value;
}

void RttyPanel::ProfileCombo_Click()
{
    common::trapErrors(handler("ProfileCombo_Click"), [this] {
        if (IgnoreProfileComboClick) {
            IgnoreProfileComboClick = false;
            return;
        }
        if (ProfileCombo->currentIndex() < 0)
            return;
        // The profile number comes from the item's data, not from its place in the list. A
        // negative number is still made the current profile, but nothing is recalled from the
        // engine for it.
        const qint16 profile = qint16(ProfileCombo->currentData().toInt());
        Module::SetCurrentProfile(profile);
        if (profile < 0)
            return;
        // The engine's reports of the recalled profile's switches put the
        // operator's own back (the switch restore).
        Module::PreserveSwitchBits();
        // The order matters: the switches are preserved before the recall can change them, and the
        // parameters are requested only after it. Each processEvents lets queued events be handled
        // before the next step, so other handlers of this panel can run in between.
        MMTTYMsgHandler::RetrieveProfile(profile);
        QCoreApplication::processEvents();
        MMTTYMsgHandler::RequestParameters();
        QCoreApplication::processEvents();
    });
}

void RttyPanel::ProfileLabel_DblClick()
{
    common::trapErrors(handler("ProfileLabel_DblClick"), [] {
        // There is a single editor; raise brings it to the front when it is already open behind
        // another window.
        ProfileEditor &editor = ProfileEditor::instance();
        editor.show();
        editor.raise();
    });
}

void RttyPanel::MirrorRTTYReverse(qint16 channel, bool transmit, bool value)
{
    // The two boxes show the active channel only. A change to another channel's setting must not
    // alter them, so it is left out here.
    if (RTTYXcvr::GetActiveChannel() != channel)
        return;
    // setChecked calls the toggled slot before it returns, so the flag has to be up first.
    // Otherwise the slot would write the mirrored value back as if the operator had clicked, and
    // would move the focus as well.
    SetIgnoreRTTYInversionFlag(true);
    (transmit ? RTTYTXInvCheck : RTTYRXInvCheck)->setChecked(value);
    QCoreApplication::processEvents();
    SetIgnoreRTTYInversionFlag(false);
}

void RttyPanel::MMTTYAFCEnabledCheck_Click()
{
    common::trapErrors(handler("MMTTYAFCEnabledCheck_Click"), [this] {
        // setAfc and setEngineSwitch also reach this slot through setChecked. When the module says
        // to ignore the change, the switch is not sent and nothing is saved.
        if (Module::IgnoreMMTTYControlClick())
            return;
        Module::SetSwitch(EngineWord::AFCBit, MMTTYAFCEnabledCheck->isChecked());
        Module::SaveMMTTYParameters();
        shellLinks().restoreFocus();
    });
}

void RttyPanel::MMTTYBPFEnabledCheck_Click()
{
    common::trapErrors(handler("MMTTYBPFEnabledCheck_Click"), [this] {
        if (Module::IgnoreMMTTYControlClick())
            return;
        // Only the switch is set here; the parameters are not saved afterwards, as they are for
        // AFC and net.
        Module::SetSwitch(EngineWord::BPFBit, MMTTYBPFEnabledCheck->isChecked());
        shellLinks().restoreFocus();
    });
}

void RttyPanel::MMTTYDPFEnabledCheck_Click()
{
    common::trapErrors(handler("MMTTYDPFEnabledCheck_Click"), [this] {
        if (Module::IgnoreMMTTYControlClick())
            return;
        Module::SetSwitch(EngineWord::DPFBit, MMTTYDPFEnabledCheck->isChecked());
        shellLinks().restoreFocus();
    });
}

void RttyPanel::MMTTYNotchEnabledCheck_Click()
{
    common::trapErrors(handler("MMTTYNotchEnabledCheck_Click"), [this] {
        if (Module::IgnoreMMTTYControlClick())
            return;
        // The notch goes through its own procedure instead of SetSwitch with one bit, as the other
        // filters do.
        Module::SetNotchSwitches(MMTTYNotchEnabledCheck()->isChecked());
        shellLinks().restoreFocus();
    });
}

void RttyPanel::MMTTYNet_Click()
{
    common::trapErrors(handler("MMTTYNet_Click"), [this] {
        if (Module::IgnoreMMTTYControlClick())
            return;
        // The transmit frequency is brought to the receive frequency before the net switch goes
        // on, so the lock starts from equal tones. Switching net off skips this step and leaves
        // the transmit frequency as it is.
        if (MMTTYNet->isChecked())
            Module::SetTransmitFrequencyFromReceiveFrequency();
        Module::SetSwitch(EngineWord::NetBit, MMTTYNet->isChecked());
        Module::UpdateReceiveFrequency();
        Module::SaveMMTTYParameters();
        shellLinks().restoreFocus();
    });
}

void RttyPanel::RTTYTXInvCheck_Click()
{
    common::trapErrors(handler("RTTYTXInvCheck_Click"), [this] {
        if (IgnoreRTTYInversionFlag)
            return;
        const bool value = RTTYTXInvCheck->isChecked();
        // One box serves two settings, and the active channel decides which is written: 0 the
        // engine's, 1 the modem's. The operator can therefore keep a different reverse state for
        // each.
        switch (RTTYXcvr::GetActiveChannel()) {
        case 0:
            config::setRttyCheck(config::RttyCheck::ReverseXmit, value);
            break;
        case 1:
            config::setRttyCheck(config::RttyCheck::ModemReverseXmit, value);
            break;
        default:
            break; // the decoder does not transmit
        }
        shellLinks().restoreFocus();
    });
}

void RttyPanel::RTTYRXInvCheck_Click()
{
    common::trapErrors(handler("RTTYRXInvCheck_Click"), [this] {
        if (IgnoreRTTYInversionFlag)
            return;
        const bool value = RTTYRXInvCheck->isChecked();
        // As with transmit, channels 0 and 1 have separate settings. On any other channel a click
        // changes the box but stores nothing.
        switch (RTTYXcvr::GetActiveChannel()) {
        case 0:
            config::setRttyCheck(config::RttyCheck::ReverseRcv, value);
            break;
        case 1:
            config::setRttyCheck(config::RttyCheck::ModemReverseRcv, value);
            break;
        default:
            break;
        }
        shellLinks().restoreFocus();
    });
}

// Runs on the press, ahead of HamCmd_Click, and only keeps the modifiers for it.
void RttyPanel::HamCmd_MouseDown(qint16 shift)
{
    HamCmdShift = shift;
}

void RttyPanel::HamCmd_Click()
{
    common::trapErrors(handler("HamCmd_Click"), [this] {
        constexpr qint16 kCtrlAlone = 2;
        // AFC is switched off before the default frequencies are set, so it is already off when
        // the new mark and shift apply. CTRL with Shift or Alt does not count.
        if (HamCmdShift == kCtrlAlone)
            Module::SetSwitch(EngineWord::AFCBit, false);
        Module::SetDefaultFrequencies();
        shellLinks().restoreFocus();
    });
}

void RttyPanel::MMTTYAutoStopTimer_Timer()
{
    common::trapErrors(handler("MMTTYAutoStopTimer_Timer"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.MMTTYAutoStopTimer_Timer: start"));
        MMTTYAutoStopTimer.stop();
        // Tested when the timer fires, not when it was started: the operator may have left RTTY or
        // the engine channel in the meantime, and then nothing must be stopped.
        if (shellLinks().modeIsRtty() && RTTYXcvr::MMTTYSelected()) {
            // The closing text is sent only with automatic formatting on; otherwise StopTransmit
            // gets an empty string. A closing text of blanks alone is trimmed to empty too.
            const QString final =
                config::rttyCheck(config::RttyCheck::AutoFormatEnable)
                    ? config::rttyText(config::RttyText::AutoFormatFinal).trimmed()
                    : QString();
            RTTYXcvr::StopTransmit(final);
        }
        common::Common::DebugLog(QStringLiteral("MorvaneMain.MMTTYAutoStopTimer_Timer: complete"));
    });
}

// Completes the two drains below. A drain that finds its pane held gives up without starting its
// timer again, so waiting characters would stay where they are; calling this for the freed pane
// starts the drain anew. A running timer is left alone, because start would begin its interval
// again and delay the drain. Panes other than the engine's and the decoder's are ignored.
void RttyPanel::StartDrainIfHolding(qint16 pane)
{
    if (pane == common::RttyPane::MMTTYEngine && MMTTYModule::HoldsNewChar() &&
        !MMTTYCharTimer.isActive())
        MMTTYCharTimer.start();
    else if (pane == common::RttyPane::Decoder && SorrelinModule::HoldsNewChar() &&
             !SorrelinCharTimer.isActive())
        SorrelinCharTimer.start();
}

void RttyPanel::MMTTYCharTimer_Timer()
{
    common::trapErrors(handler("MMTTYCharTimer_Timer"), [this] {
        MMTTYCharTimer.stop();
        // The pane's hold is also the drain's re-entry guard.
        display::ReceivePanes &panes = *shellLinks().receivePanes();
        // When the pane is already held, the characters stay with the module and the timer stays
        // stopped until something starts it again, such as StartDrainIfHolding.
        if (!panes.tryHold(common::RttyPane::MMTTYEngine, display::PaneOwner::Rtty))
            return;
        MMTTYModule::HandleNewChar();
        // The release names the same pane and owner as the hold. Without it, later drains would
        // find the pane held and return at once.
        panes.release(common::RttyPane::MMTTYEngine, display::PaneOwner::Rtty);
    });
}

void RttyPanel::SorrelinCharTimer_Timer()
{
    common::trapErrors(handler("SorrelinCharTimer_Timer"), [this] {
        SorrelinCharTimer.stop();
        display::ReceivePanes &panes = *shellLinks().receivePanes();
        // The same scheme as for the engine, but with the decoder's own pane and timer, so one
        // drain can wait while the other goes on.
        if (!panes.tryHold(common::RttyPane::Decoder, display::PaneOwner::Rtty))
            return;
        SorrelinModule::HandleNewChar();
        panes.release(common::RttyPane::Decoder, display::PaneOwner::Rtty);
    });
}

void RttyPanel::MMTTYLevelTimer_Timer()
{
    common::trapErrors(handler("MMTTYLevelTimer_Timer"), [this] {
        // One start gives one update of the level bar; the timer has to be started again for the
        // next.
        MMTTYLevelTimer.stop();
        MMTTYModule::UpdateSignalStrength();
    });
}

// Takes only the position, already in scale units from 0 to about 120, so any mouse button with
// any modifiers sets the threshold.
void RttyPanel::MMTTYSignalStrengthControl_MouseDown(qint16, qint16, float x)
{
    common::trapErrors(handler("MMTTYSignalStrengthControl_MouseDown"), [this, x] {
        MMTTYModule::ComputeSquelchThreshold(x);
        shellLinks().restoreFocus();
    });
}

void RttyPanel::RTTYOptimalOffsetCmd_MouseDown(qint16 shift)
{
    RTTYOptimalOffsetShift = shift;
}

void RttyPanel::RTTYOptimalOffsetCmd_Click()
{
    common::trapErrors(handler("RTTYOptimalOffsetCmd_Click"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.RTTYOptimalOffsetCmd_Click"));
        constexpr qint16 kCtrlAlone = 2;
        // The argument is true for CTRL alone, the case in which the tooltip promises to leave AFC
        // off.
        MMTTYModule::SetOptimalRcvFrequency(RTTYOptimalOffsetShift == kCtrlAlone);
        shellLinks().restoreFocus();
    });
}

// Called at the end of place, when all six controls exist. It uses clicked and not toggled, so
// setTune can change the tune box from code without running the box's slot.
void RttyPanel::connectTransmitControls()
{
    const auto click = [this](QAbstractButton *control, void (RttyPanel::*slot)()) {
        QObject::connect(control, &QAbstractButton::clicked, &m_main, [this, slot] { (this->*slot)(); });
    };
    click(RTTYStartCmd, &RttyPanel::RTTYStartCmd_Click);
    click(RTTYStopCmd, &RttyPanel::RTTYStopCmd_Click);
    click(RTTYAbortCmd, &RttyPanel::RTTYAbortCmd_Click);
    click(RTTYIdCmd, &RttyPanel::RTTYIdCmd_Click);
    click(RTTYTuneCheck, &RttyPanel::RTTYTuneCheck_Click);
    click(RTTYModemImmediateTransmitCheck, &RttyPanel::RTTYModemImmediateTransmitCheck_Click);
}

void RttyPanel::RTTYStartCmd_Click()
{
    common::trapErrors(handler("RTTYStartCmd_Click"), [this] {
        common::Common::DebugLog(handler("RTTYStartCmd_Click"));
        // A repeating macro is ended before the transmission starts, so the macro's next round
        // cannot add to what the operator starts by hand. Stop and CW ID keep the same order.
        shellLinks().terminateRepeatMacro();
        RTTYXcvr::StartTransmit(config::mmttyAutoFormatText(config::AutoFormat::Initial));
        shellLinks().restoreFocus();
    });
}

void RttyPanel::RTTYStopCmd_Click()
{
    common::trapErrors(handler("RTTYStopCmd_Click"), [this] {
        common::Common::DebugLog(handler("RTTYStopCmd_Click: start"));
        shellLinks().terminateRepeatMacro();
        // The closing text goes along with the request to stop, where Abort sends none.
        RTTYXcvr::StopTransmit(config::mmttyAutoFormatText(config::AutoFormat::Final));
        shellLinks().restoreFocus();
        common::Common::DebugLog(handler("RTTYStopCmd_Click: complete"));
    });
}

void RttyPanel::RTTYAbortCmd_Click()
{
    common::trapErrors(handler("RTTYAbortCmd_Click"), [this] {
        // The transmission is ended first, ahead of the macro and the pane, so that the signal
        // stops as early as possible. The transmit pane is cleared last, which Stop does not do.
        RTTYXcvr::AbortTransmit();
        shellLinks().terminateRepeatMacro();
        shellLinks().clearTransmitPane();
        shellLinks().restoreFocus();
    });
}

void RttyPanel::RTTYIdCmd_Click()
{
    common::trapErrors(handler("RTTYIdCmd_Click"), [this] {
        shellLinks().terminateRepeatMacro();
        RTTYXcvr::TransmitID();
        shellLinks().restoreFocus();
    });
}

void RttyPanel::RTTYTuneCheck_Click()
{
    // The box itself is the state: tuneOn reads it when asked, so a click has nothing to pass on
    // and only gives the focus back.
    shellLinks().restoreFocus();
}

void RttyPanel::RTTYModemImmediateTransmitCheck_Click()
{
    // As with tune, the state is read from the box on demand, by immediateTransmit.
    shellLinks().restoreFocus();
}

void RttyPanel::RTTYXmitPaneCombo_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.RTTYXmitPaneCombo_Click"), [this] {
        // The text is stored, not the index, so the saved value is empty, S or X.
        common::Common::SaveSetting(common::RTTYTabKeys::RTTYXmitPane,
                                    RTTYXmitPaneCombo->currentText());
        shellLinks().restoreFocus();
    });
}

namespace {

// A positive caption in RTTY: its MHz text on the suite's item, pulsed when
// the engine is off and the text would not change, so that partners hear it
// again. The kHz value, or none when nothing was published.
std::optional<double> publishCaption(const QLabel *caption,
                                     suitelinks::radio::ServedItem item)
{
    if (!shellLinks().modeIsRtty())
        return std::nullopt;
    // A caption that cannot be read counts as 0 and is turned away by the next test.
    const double kHz = platform::textToDouble(caption->text()).valueOr(0.0);
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative values.
    if (!(kHz > 0))
        return std::nullopt;
    // 14082.88 kHz becomes 14.08288 MHz; the format keeps up to six decimals, which is down to 1
    // Hz.
    const QString mhz = platform::formatNumber(kHz / 1000.0, QStringLiteral("###.######"));
    if (QLineEdit *box = suitelinks::radio::servedItem(item)) {
        // Compared before setText, after which the two texts would always be equal. QLineEdit
        // sends no textChanged for an unchanged text, so without the pulse a repeated frequency
        // would go unnoticed.
        const bool pulse = !config::mmttyEnabled() && mhz == box->text();
        box->setText(mhz);
        if (pulse)
            suitelinks::radio::pulseText(box);
    }
    return kHz;
}

} // namespace

// QLabel has no signal for a changed text, so the code that sets the caption has to see that this
// runs. The caption is put into the trap's text, so that an error report shows the value being
// handled.
void RttyPanel::RTTYReceiveFreq_Change()
{
    common::trapErrors(
        handler("RTTYReceiveFreq_Change, MorvaneMain.RTTYReceiveFreq.Caption = ") +
            RTTYReceiveFreq->text(),
        [this] {
            const std::optional<double> kHz =
                publishCaption(RTTYReceiveFreq, suitelinks::radio::ServedItem::RXFreq);
            if (!kHz)
                return;
            // The spot takes kHz with one decimal, not the MHz text that was published. Without a
            // published value, neither the spot frequency nor the outgoing spot is touched.
            shellLinks().setSpotFrequency(platform::formatNumber(*kHz, QStringLiteral("###,###.0")));
            shellLinks().updateOutgoingSpot();
        });
}

void RttyPanel::RTTYXmitFreq_Change()
{
    common::trapErrors(
        handler("RTTYXmitFreq_Change, MorvaneMain.RTTYXmitFreq.Caption = ") + RTTYXmitFreq->text(),
        [this] {
            // The transmit frequency goes to its own suite item and refreshes the outgoing spot,
            // but does not set the spot frequency: that follows the receive side.
            if (publishCaption(RTTYXmitFreq, suitelinks::radio::ServedItem::Freq))
                shellLinks().updateOutgoingSpot();
        });
}

// --- What the other rooms ask of this one ------------------------------------------

bool RttyPanel::transmitPaneChosen() const
{
    const QComboBox *selector = RTTYXmitPaneCombo;
    // isHidden tells whether the selector itself was hidden, whatever its frame does. A choice
    // therefore counts even while the transmit frame is not on screen. Before
    // createTransmitControls has run there is no selector, and the answer is false.
    return selector && !selector->isHidden() && !selector->currentText().isEmpty();
}

void RttyPanel::createStartCmd(QWidget *window)
{
    // Only makes the button; its click is connected later, by connectTransmitControls. The tune
    // and immediate-transmit boxes are handled alike.
    RTTYStartCmd = new QPushButton(QStringLiteral("Start"), window);
}

void RttyPanel::createTuneCheck(QWidget *window)
{
    RTTYTuneCheck = new QCheckBox(QStringLiteral("tune"), window);
}

void RttyPanel::createImmediateTransmitCheck(QWidget *window)
{
    RTTYModemImmediateTransmitCheck = new QCheckBox(QStringLiteral("cmd"), window);
}

void RttyPanel::createOptimalOffsetCmd(QWidget *window)
{
    RTTYOptimalOffsetCmd = new QPushButton(QStringLiteral("Opt"), window);
}

// Builds the two frames, fills them and connects the transmit buttons, in that order. The layout
// brings the positions and the two functions that take widgets into a frame and arrange them in
// rows. Call it once, after the other create methods.
void RttyPanel::place(QWidget *window, const Layout &layout)
{
    const auto frame = [window](const char *name, const char *caption) {
        auto *made = new QGroupBox(QLatin1String(caption), window);
        made->setObjectName(QLatin1String(name));
        made->hide(); // until RTTY is enabled
        return made;
    };
    RTTYReceiveFrame = frame("RTTYReceiveFrame", "RTTY receive");
    RTTYTransmitFrame = frame("RTTYTransmitFrame", "RTTY transmit");
    // The transmit frame's caption names the modem's model: it takes room
    // from the receive frame, whose controls flow into rows anyway.
    constexpr int kRttyCaptionRoom = 35;
    // The boundary between the frames moves 35 pixels left and the outer edges stay. With a
    // receive area of x 0, width 300 and a transmit area of x 300, width 200, the frames become 0
    // to 265 and 265 to 500.
    RTTYReceiveFrame->setGeometry(layout.pskReceive.x(), 0,
                                  layout.pskReceive.width() - kRttyCaptionRoom, 20);
    RTTYTransmitFrame->setGeometry(layout.pskTransmit.x() - kRttyCaptionRoom, 0,
                                   layout.pskTransmit.width() + kRttyCaptionRoom, 20);
    // Has to come before the adopt calls, whose lists copy the pointers to Stop, Abort, CW ID and
    // the pane selector as they are at that moment.
    createTransmitControls();
    // Undoes the hiding from creation. The frames are still hidden, so the two labels appear only
    // together with them.
    RTTYXmitFreq->show();
    RTTYReceiveFreq->show();
    layout.adopt(RTTYReceiveFrame,
                 {RTTYReceiveFreq, RTTYOptimalOffsetCmd, RTTYRXInvCheck, MMTTYAFCEnabledCheck,
                  MMTTYBPFEnabledCheck, MMTTYDPFEnabledCheck, MMTTYNotchEnabledCheck(), HamCmd,
                  ProfileLabel, ProfileCombo, MMTTYSquelchLabel, MMTTYSignalStrengthControl,
                  MMTTYSquelchThresholdDisplay});
    layout.adopt(RTTYTransmitFrame,
                 {RTTYXmitFreq, RTTYStartCmd, RTTYStopCmd, RTTYAbortCmd, RTTYIdCmd, RTTYIdLabel,
                  RTTYTuneCheck, RTTYModemImmediateTransmitCheck, RTTYTXInvCheck, MMTTYNet,
                  RTTYXmitPaneLabel, RTTYXmitPaneCombo});
    layout.flow(RTTYReceiveFrame, {});
    layout.flow(RTTYTransmitFrame, {});
    connectTransmitControls();
}

int RttyPanel::framesHeight() const
{
    // The taller frame decides, so that setFramesHeight can give both the same height without
    // cutting off rows: 40 and 62 give 62.
    return std::max(RTTYReceiveFrame->height(), RTTYTransmitFrame->height());
}

void RttyPanel::setFramesHeight(int height)
{
    for (QGroupBox *frame : {RTTYReceiveFrame, RTTYTransmitFrame})
        frame->resize(frame->width(), height);
}

void RttyPanel::setStartEnabled(bool enabled)
{
    RTTYStartCmd->setEnabled(enabled);
}

void RttyPanel::setOptimalOffsetEnabled(bool enabled)
{
    RTTYOptimalOffsetCmd->setEnabled(enabled);
}

void RttyPanel::setNet(bool on)
{
    // If this changes the box, MMTTYNet_Click runs before the call returns, and sends the switch
    // and saves unless the module says to ignore it.
    MMTTYNet->setChecked(on);
}

void RttyPanel::setAfc(bool on)
{
    MMTTYAFCEnabledCheck->setChecked(on);
}

void RttyPanel::setEngineSwitch(qint16 control, bool on)
{
    // The order is the meaning of control: 0 AFC, 1 BPF, 2 notch, 3 DPF. It is used as an index
    // without a check, so callers must stay within 0 to 3. A new switch belongs at the end, or the
    // existing numbers shift.
    QCheckBox *const boxes[] = {MMTTYAFCEnabledCheck, MMTTYBPFEnabledCheck,
                                MMTTYNotchEnabledCheck(), MMTTYDPFEnabledCheck};
    boxes[control]->setChecked(on);
}

bool RttyPanel::tuneUsable() const
{
    // Also false before createTuneCheck has run. tuneOn and setTune do not test for that, so this
    // is the question to ask first when the box may not exist yet.
    return RTTYTuneCheck && RTTYTuneCheck->isEnabled();
}

bool RttyPanel::tuneOn() const
{
    return RTTYTuneCheck->isChecked();
}

void RttyPanel::setTune(bool on)
{
    RTTYTuneCheck->setChecked(on);
}

bool RttyPanel::immediateTransmit() const
{
    return RTTYModemImmediateTransmitCheck->isChecked();
}

QString RttyPanel::shownTransmitPaneChoice() const
{
    const QComboBox *pane = RTTYXmitPaneCombo;
    // isVisible needs the frame and the window to be on screen too, so this is stricter than
    // transmitPaneChosen. An empty result means either no choice or a selector that is not
    // showing.
    return pane && pane->isVisible() ? pane->currentText() : QString();
}

QString RttyPanel::receiveFrequencyText() const
{
    return RTTYReceiveFreq->text();
}

QString RttyPanel::transmitFrequencyText() const
{
    return RTTYXmitFreq->text();
}

void RttyPanel::clearNet()
{
    // Has the same effect as setNet(false), including the run of MMTTYNet_Click if net was on.
    MMTTYNet->setChecked(false);
}

QRect RttyPanel::receiveFrameGeometry() const
{
    return RTTYReceiveFrame->geometry();
}

QRect RttyPanel::transmitFrameGeometry() const
{
    return RTTYTransmitFrame->geometry();
}

void RttyPanel::placeReceiveFrameTop(int top)
{
    // Only the top changes; the horizontal position and the width set in place stay as they are.
    RTTYReceiveFrame->move(RTTYReceiveFrame->x(), top);
}

void RttyPanel::placeTransmitFrameTop(int top)
{
    RTTYTransmitFrame->move(RTTYTransmitFrame->x(), top);
}

} // namespace rtty
