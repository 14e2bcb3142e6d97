// The RTTY panel's engine controls on the main window: the filter boxes, net,
// the reverse boxes, "Def" and the profile list.
#include "common/Common.h"
#include "config/LiveSettings.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "psk/TuningPanel.h"
#include "rtty/MMTTYEngineWords.h"
#include "rtty/MMTTYModule.h"
#include "rtty/RTTYXcvr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace mainwindow {

namespace {

namespace Module = rtty::MMTTYModule;

QString handler(const char *name)
{
    return QStringLiteral("MorvaneMain.") + QLatin1String(name);
}

// Packs the keys as bits: Shift 1, Ctrl 2, Alt 4. Ctrl with Shift gives 3, so a test for one key
// alone must compare the whole value.
qint16 shiftState(Qt::KeyboardModifiers modifiers)
{
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0) |
                  (modifiers & Qt::ControlModifier ? 2 : 0) |
                  (modifiers & Qt::AltModifier ? 4 : 0));
}

} // namespace

// Creates the panel's boxes, button and list, and connects them. The notch box and the net box are
// not created here but only configured, so both must exist before this runs. The widgets made here
// get the main window as parent, which deletes them.
void MorvaneMain::createRTTYPanelControls()
{
    // The box is taken as a reference to the pointer, so each call fills the member itself.
    const auto check = [this](QCheckBox *&box, const char *caption, const char *tip) {
        box = new QCheckBox(QLatin1String(caption), this);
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
    HamCmd = new QPushButton(QStringLiteral("Def"), this);
    HamCmd->setToolTip(QStringLiteral("set soundcard RTTY mark and shift to default values; if "
                                      "CTRL is depressed when clicking, also disable AFC"));
    ProfileCombo = new QComboBox(this);
    ProfileCombo->setToolTip(QStringLiteral("select an MMTTY engine profile"));
    ProfileLabel = new QLabel(QStringLiteral("Profile"), this);
    ProfileLabel->setBuddy(ProfileCombo);

    // The toggled signal also fires when code changes a box, not just on a user's click. The
    // handlers therefore check an ignore flag before they act.
    connect(MMTTYAFCEnabledCheck, &QCheckBox::toggled, this,
            &MorvaneMain::MMTTYAFCEnabledCheck_Click);
    connect(MMTTYBPFEnabledCheck, &QCheckBox::toggled, this,
            &MorvaneMain::MMTTYBPFEnabledCheck_Click);
    connect(MMTTYDPFEnabledCheck, &QCheckBox::toggled, this,
            &MorvaneMain::MMTTYDPFEnabledCheck_Click);
    connect(MMTTYNotchEnabledCheck(), &QCheckBox::toggled, this,
            &MorvaneMain::MMTTYNotchEnabledCheck_Click);
    connect(MMTTYNet, &QCheckBox::toggled, this, &MorvaneMain::MMTTYNet_Click);
    connect(RTTYTXInvCheck, &QCheckBox::toggled, this, &MorvaneMain::RTTYTXInvCheck_Click);
    connect(RTTYRXInvCheck, &QCheckBox::toggled, this, &MorvaneMain::RTTYRXInvCheck_Click);
    // Qt emits pressed before clicked, so the modifier keys are stored by the time HamCmd_Click
    // reads them.
    connect(HamCmd, &QPushButton::pressed, this,
            [this] { HamCmd_MouseDown(shiftState(QGuiApplication::keyboardModifiers())); });
    connect(HamCmd, &QPushButton::clicked, this, &MorvaneMain::HamCmd_Click);
    connect(&MMTTYAutoStopTimer, &QTimer::timeout, this, &MorvaneMain::MMTTYAutoStopTimer_Timer);
}

// The box belongs to the tuning panel; this only looks it up there.
QCheckBox *MorvaneMain::MMTTYNotchEnabledCheck() const
{
    return tuning().MMTTYNotchEnabledCheck;
}

void MorvaneMain::SetIgnoreRTTYInversionFlag(bool value)
{
    IgnoreRTTYInversionFlag = value;
}

// Shows a reverse setting in the panel's box without writing it back to the settings. A change for
// a channel that is not active is skipped, because the two boxes show the active channel only.
void MorvaneMain::MirrorRTTYReverse(qint16 channel, bool transmit, bool value)
{
    if (rtty::RTTYXcvr::GetActiveChannel() != channel)
        return;
    // Must be up before setChecked, whose toggled signal runs the click handler at once.
    SetIgnoreRTTYInversionFlag(true);
    (transmit ? RTTYTXInvCheck : RTTYRXInvCheck)->setChecked(value);
    // Waiting events run while the flag is still up, so a toggle they cause is not stored either.
    QCoreApplication::processEvents();
    SetIgnoreRTTYInversionFlag(false);
}

void MorvaneMain::MMTTYAFCEnabledCheck_Click()
{
    trapErrors(handler("MMTTYAFCEnabledCheck_Click"), [this] {
        // Set while the module itself changes the engine controls. Without this return, a state
        // just shown in the box would be sent to the engine again and saved.
        if (Module::IgnoreMMTTYControlClick())
            return;
        // Takes effect only while the engine is enabled, whereas the save below is called in
        // either case.
        Module::SetSwitch(rtty::EngineWord::AFCBit, MMTTYAFCEnabledCheck->isChecked());
        Module::SaveMMTTYParameters();
        RestoreFocus();
    });
}

void MorvaneMain::MMTTYBPFEnabledCheck_Click()
{
    trapErrors(handler("MMTTYBPFEnabledCheck_Click"), [this] {
        if (Module::IgnoreMMTTYControlClick())
            return;
        // In contrast to AFC and net, this handler does not call SaveMMTTYParameters.
        Module::SetSwitch(rtty::EngineWord::BPFBit, MMTTYBPFEnabledCheck->isChecked());
        RestoreFocus();
    });
}

void MorvaneMain::MMTTYDPFEnabledCheck_Click()
{
    trapErrors(handler("MMTTYDPFEnabledCheck_Click"), [this] {
        if (Module::IgnoreMMTTYControlClick())
            return;
        Module::SetSwitch(rtty::EngineWord::DPFBit, MMTTYDPFEnabledCheck->isChecked());
        RestoreFocus();
    });
}

void MorvaneMain::MMTTYNotchEnabledCheck_Click()
{
    trapErrors(handler("MMTTYNotchEnabledCheck_Click"), [this] {
        if (Module::IgnoreMMTTYControlClick())
            return;
        Module::SetNotchSwitches(MMTTYNotchEnabledCheck()->isChecked());
        RestoreFocus();
    });
}

void MorvaneMain::MMTTYNet_Click()
{
    trapErrors(handler("MMTTYNet_Click"), [this] {
        if (Module::IgnoreMMTTYControlClick())
            return;
        // The tones themselves move once they are the link's own.
        if (MMTTYNet->isChecked())
            platform::CallJournal::Record("MMTTYModule.SetTransmitFrequencyFromReceiveFrequency",
                                          {});
        // The switch changes before the receive frequency is updated and the parameters are saved,
        // so both steps come after the new net state.
        Module::SetSwitch(rtty::EngineWord::NetBit, MMTTYNet->isChecked());
        Module::UpdateReceiveFrequency();
        Module::SaveMMTTYParameters();
        RestoreFocus();
    });
}

// One box serves two settings, chosen by the active channel: 0 writes the engine's reverse setting
// and 1 the external modem's. On another channel the click stores nothing, but the focus still
// returns.
void MorvaneMain::RTTYTXInvCheck_Click()
{
    trapErrors(handler("RTTYTXInvCheck_Click"), [this] {
        // Up while MirrorRTTYReverse sets the box; the value came from elsewhere and must not be
        // stored under the active channel.
        if (IgnoreRTTYInversionFlag)
            return;
        const bool value = RTTYTXInvCheck->isChecked();
        switch (rtty::RTTYXcvr::GetActiveChannel()) {
        case 0:
            config::setRttyCheck(config::RttyCheck::ReverseXmit, value);
            break;
        case 1:
            config::setRttyCheck(config::RttyCheck::ModemReverseXmit, value);
            break;
        default:
            break; // the decoder does not transmit
        }
        RestoreFocus();
    });
}

// Works as the transmit box does, with the receive settings of channels 0 and 1; other channels
// store nothing.
void MorvaneMain::RTTYRXInvCheck_Click()
{
    trapErrors(handler("RTTYRXInvCheck_Click"), [this] {
        if (IgnoreRTTYInversionFlag)
            return;
        const bool value = RTTYRXInvCheck->isChecked();
        switch (rtty::RTTYXcvr::GetActiveChannel()) {
        case 0:
            config::setRttyCheck(config::RttyCheck::ReverseRcv, value);
            break;
        case 1:
            config::setRttyCheck(config::RttyCheck::ModemReverseRcv, value);
            break;
        default:
            break;
        }
        RestoreFocus();
    });
}

// Keeps the keys held at the press, since the click comes only on release, when they may already
// be up.
void MorvaneMain::HamCmd_MouseDown(qint16 shift)
{
    HamCmdShift = shift;
}

void MorvaneMain::HamCmd_Click()
{
    trapErrors(handler("HamCmd_Click"), [this] {
        constexpr qint16 kCtrlAlone = 2;
        // The whole value is compared, so Ctrl alone (2) turns AFC off, while Ctrl with Shift (3)
        // or Ctrl with Alt (6) does not.
        if (HamCmdShift == kCtrlAlone)
            Module::SetSwitch(rtty::EngineWord::AFCBit, false);
        // The default tones are set once they are the link's own.
        platform::CallJournal::Record("MMTTYModule.SetDefaultFrequencies", {});
        RestoreFocus();
    });
}

// Ends an RTTY transmission when the timer runs out, sending the configured closing text if
// automatic formatting is on.
void MorvaneMain::MMTTYAutoStopTimer_Timer()
{
    trapErrors(handler("MMTTYAutoStopTimer_Timer"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.MMTTYAutoStopTimer_Timer: start"));
        // Stopped first, so that a repeating timer cannot fire again while the stop is being
        // carried out.
        MMTTYAutoStopTimer.stop();
        // The mode or the selected transceiver may have changed since the timer was started; in
        // that case nothing is stopped.
        if (ModeIsRTTY() && rtty::RTTYXcvr::MMTTYSelected()) {
            // The closing text loses its surrounding blanks. With formatting off it is empty, and
            // StopTransmit is still called.
            const QString final =
                config::rttyCheck(config::RttyCheck::AutoFormatEnable)
                    ? config::rttyText(config::RttyText::AutoFormatFinal).trimmed()
                    : QString();
            rtty::RTTYXcvr::StopTransmit(final);
        }
        common::Common::DebugLog(
            QStringLiteral("MorvaneMain.MMTTYAutoStopTimer_Timer: complete"));
    });
}

} // namespace mainwindow
