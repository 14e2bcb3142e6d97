// The main window's PSK controls, engine timers and procedures; those not
// filled yet record their calls until the PSK work fills them.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "psk/PSKXcvr.h"
#include "pskengine/EngineCalls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace mainwindow {

namespace {

// The journal entry carries the class name in front and no arguments, for example
// MorvaneMain.IDCmd_Click.
void record(const char *procedure)
{
    platform::CallJournal::Record(QLatin1String("MorvaneMain.") + QLatin1String(procedure), {});
}

} // namespace

// ReceiveFrame must exist before this runs, because many of these controls become its children.
// TransmitFrame is made first, as the ID labels here and the buttons of createPSKXcvrControls go
// into it. The Qt parents own the widgets and delete them.
void MorvaneMain::createPSKControls()
{
    TransmitFrame = new QGroupBox(QStringLiteral("PSK transmit"), this);
    TransmitFrame->setObjectName(QStringLiteral("TransmitFrame"));
    TransmitFrame->setGeometry(8, 684, 880, 56);
    IMDShading = new QWidget(ReceiveFrame);
    IMDShading->setGeometry(600, 16, 200, 36);
    auto *imdCaption = new QLabel(QStringLiteral("IMD"), ReceiveFrame);
    imdCaption->setGeometry(604, 24, 28, 20);
    RcvIMD = new QLabel(ReceiveFrame);
    RcvIMD->setObjectName(QStringLiteral("RcvIMD"));
    RcvIMD->setGeometry(636, 24, 40, 20);
    auto *peakCaption = new QLabel(QStringLiteral("peak"), ReceiveFrame);
    peakCaption->setGeometry(680, 24, 32, 20);
    PeakIMD = new QLabel(ReceiveFrame);
    PeakIMD->setObjectName(QStringLiteral("PeakIMD"));
    PeakIMD->setGeometry(714, 24, 40, 20);
    ResetIMDcmd = new QPushButton(QStringLiteral("X"), ReceiveFrame);
    ResetIMDcmd->setGeometry(758, 22, 24, 24);
    ReceiveStatus = new QLabel(ReceiveFrame);
    ReceiveStatus->setObjectName(QStringLiteral("ReceiveStatus"));
    ReceiveStatus->setAutoFillBackground(true);
    ReceiveStatus->setGeometry(812, 24, 20, 20);
    ReceiveStatus->hide();
    // The labels stand 40 pixels apart, starting at 8: index 2 is placed at 8 + 2 * 40 = 88. They
    // stay hidden until shown elsewhere.
    for (std::size_t i = 0; i < XmitStatus.size(); ++i) {
        XmitStatus[i] = new QLabel(QStringLiteral("ID"), TransmitFrame);
        XmitStatus[i]->setGeometry(8 + int(i) * 40, 24, 32, 20);
        XmitStatus[i]->hide();
    }
    // The order matters: createPSKXcvrControls attaches handlers to PSKAFCLabel, BBDLabel and
    // SwitchModulationCmd, which createPSKPanelSettingControls makes.
    createPSKPanelSettingControls();
    createPSKXcvrControls();
    createTuningControls();
}

void MorvaneMain::createPSKPanelSettingControls()
{
    PSKAFCLabel = new QLabel(QStringLiteral("AFC"), ReceiveFrame);
    PSKAFCLabel->setObjectName(QStringLiteral("PSKAFCLabel"));
    PSKAFCLabel->setGeometry(520, 24, 28, 20);
    SwitchModulationCmd = new QPushButton(QStringLiteral("~"), ReceiveFrame);
    SwitchModulationCmd->setObjectName(QStringLiteral("SwitchModulationCmd"));
    SwitchModulationCmd->setGeometry(552, 22, 24, 24);
    BroadBandDecodeCheck = new QCheckBox(ReceiveFrame);
    BroadBandDecodeCheck->setObjectName(QStringLiteral("BroadBandDecodeCheck"));
    BroadBandDecodeCheck->setGeometry(436, 24, 20, 20);
    BBDLabel = new QLabel(QStringLiteral("BBD"), ReceiveFrame);
    BBDLabel->setObjectName(QStringLiteral("BBDLabel"));
    BBDLabel->setGeometry(458, 24, 32, 20);
    // toggled is raised by a change from the program as well as by the user, so the handler must
    // cope with both.
    connect(BroadBandDecodeCheck, &QCheckBox::toggled, this,
            &MorvaneMain::BroadBandDecodeCheck_Click);
}

void MorvaneMain::BroadBandDecodeCheck_Click()
{
    // The setting is written only when it differs from the box. When the program sets the box to
    // match the setting, the handler therefore does not store the same value again.
    if (config::monitorEnabled() != BroadBandDecodeCheck->isChecked())
        config::setMonitorEnabled(BroadBandDecodeCheck->isChecked());
    RestoreFocus();
}

// Call this after createPSKControls, since ResetIMDcmd must exist to be connected. The timeouts of
// IdentificationTimer are connected in createPSKXcvrControls instead.
void MorvaneMain::connectPSKTimers()
{
    struct Design
    {
        QTimer *timer;
        const char *name;
        int intervalMs;
        bool singleShot;
    };
    // Intervals as the window was designed; the PSK start-up sets its own.
    const Design timers[] = {
        {&DataTimer, "DataTimer", 1, true},
        {&StatusTimer, "StatusTimer", 1, true},
        {&IMDTimer, "IMDTimer", 1, true},
        {&IMDBlankingTimer, "IMDBlankingTimer", 1000, false},
        {&ReceiveStatusTimer, "ReceiveStatusTimer", 10000, true},
        {&CharTimer[0], "CharTimer0", 1, true},
        {&CharTimer[1], "CharTimer1", 1, true},
        {&CharTimer[2], "CharTimer2", 2, true},
        {&CharTimer[3], "CharTimer3", 1, true},
        {&MonitorCharTimer, "MonitorCharTimer", 1, true},
        {&IdentificationTimer[0], "IdentificationTimer0", 60000, false},
        {&IdentificationTimer[1], "IdentificationTimer1", 60000, false},
        {&IdentificationTimer[2], "IdentificationTimer2", 60000, false},
    };
    // This only prepares the timers; setting an interval does not start an idle one. A single-shot
    // timer fires once for each start, while the blanking and identification timers repeat.
    for (const Design &d : timers) {
        d.timer->setObjectName(QString::fromLatin1(d.name));
        d.timer->setInterval(d.intervalMs);
        d.timer->setSingleShot(d.singleShot);
    }
    connect(&DataTimer, &QTimer::timeout, this, &MorvaneMain::DataTimer_Timer);
    connect(&StatusTimer, &QTimer::timeout, this, &MorvaneMain::StatusTimer_Timer);
    connect(&IMDTimer, &QTimer::timeout, this, &MorvaneMain::IMDTimer_Timer);
    connect(&IMDBlankingTimer, &QTimer::timeout, this, &MorvaneMain::IMDBlankingTimer_Timer);
    connect(&ReceiveStatusTimer, &QTimer::timeout, this, &MorvaneMain::ReceiveStatusTimer_Timer);
    connect(&MonitorCharTimer, &QTimer::timeout, this, &MorvaneMain::MonitorCharTimer_Timer);
    // The index is captured by value, so each timer keeps its own number after the loop has ended.
    for (std::size_t i = 0; i < CharTimer.size(); ++i)
        connect(&CharTimer[i], &QTimer::timeout, this, [this, i] { CharTimer_Timer(qint16(i)); });
    connect(ResetIMDcmd, &QPushButton::clicked, this, &MorvaneMain::ResetIMDcmd_Click);
}

void MorvaneMain::DataTimer_Timer()
{
    // The timer is stopped before the work, so a start made during the work survives; a stop at
    // the end would cancel it. The other handlers that stop their timer follow the same order.
    DataTimer.stop();
    // The level is fetched for the active channel alone, and the quality is updated before the
    // general update.
    psk::PSKXcvr::UpdateSignalQuality(pskengine::fnGetSignalLevel(psk::PSKXcvr::ActiveChannel()));
    psk::PSKXcvr::Update();
}

void MorvaneMain::StatusTimer_Timer()
{
    StatusTimer.stop();
    psk::PSKXcvr::HandleNewStatus();
}

void MorvaneMain::IMDTimer_Timer()
{
    IMDTimer.stop();
    psk::PSKXcvr::HandleNewIMDInfo();
}

// There is no stop here, because this timer is set up to repeat.
void MorvaneMain::IMDBlankingTimer_Timer()
{
    psk::PSKXcvr::ClearIMDInfo();
}

// Starting the timer again before it runs out postpones the hiding, so the label disappears one
// full interval after the latest start.
void MorvaneMain::ReceiveStatusTimer_Timer()
{
    ReceiveStatusTimer.stop();
    ReceiveStatus->hide();
}

void MorvaneMain::MonitorCharTimer_Timer()
{
    MonitorCharTimer.stop();
    // If handling a character lets events run, the timer can fire again inside it. The flag makes
    // that inner call return, so HandleNewMonitorChar is not entered a second time from here.
    if (MonitorCharTimerBusy)
        return;
    MonitorCharTimerBusy = true;
    psk::PSKXcvr::HandleNewMonitorChar();
    MonitorCharTimerBusy = false;
}

void MorvaneMain::ResetIMDcmd_Click()
{
    psk::PSKXcvr::ResetPeakImd();
    RestoreFocus();
}

// A repeating macro is ended before the ID goes out. The button is then disabled, so a second
// click cannot send another ID in the meantime.
void MorvaneMain::IDCmd_Click()
{
    record("IDCmd_Click");
    TerminateRepeatMacro();
    TransmitCWID();
    IDCmd->setEnabled(false); // until the next transmit state
    RestoreFocus();
}

// Both start from the stored frequency, which follows the engine at its
// next data message.
void MorvaneMain::NextSignalCmd_Click()
{
    record("NextSignalCmd_Click");
    trapErrors(QStringLiteral("MorvaneMain.NextSignalCmd_Click"), [] {
        // The engine takes a whole number, so the stored frequency is rounded first: 1500.4 is
        // passed as 1500. The second argument is what sets this handler apart from
        // PrevSignalCmd_Click, 3500 here against 100 there.
        psk::PSKXcvr::SetReceiveFrequency(pskengine::fnGetClosestPeak(
            qint32(std::nearbyint(psk::PSKXcvr::GetReceiveAudioFrequency())), 3500));
        // The peak reading belongs to the signal just left, so it starts afresh for the new one.
        psk::PSKXcvr::ResetPeakImd();
    });
    RestoreFocus();
}
void MorvaneMain::PrevSignalCmd_Click()
{
    record("PrevSignalCmd_Click");
    trapErrors(QStringLiteral("MorvaneMain.PrevSignalCmd_Click"), [] {
        // The steps are those of NextSignalCmd_Click and start from the same rounded frequency;
        // only the second argument differs.
        psk::PSKXcvr::SetReceiveFrequency(pskengine::fnGetClosestPeak(
            qint32(std::nearbyint(psk::PSKXcvr::GetReceiveAudioFrequency())), 100));
        psk::PSKXcvr::ResetPeakImd();
    });
    RestoreFocus();
}

} // namespace mainwindow
