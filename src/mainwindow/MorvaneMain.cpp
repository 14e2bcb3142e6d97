#include "mainwindow/MorvaneMain.h"

#include "common/FormRegistry.h"
#include "common/Version.h"
#include "cw/CWXcvr.h"
#include "phone/PhoneXcvr.h"
#include "psk/PSKXcvr.h"
#include "psk/PanTrack.h"
#include "rtty/MMTTYModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace mainwindow {

namespace {

std::unique_ptr<MorvaneMain> &slot()
{
    static std::unique_ptr<MorvaneMain> window;
    return window;
}

// Placeholder widths of the tuning display's pan controls, in pixels.
constexpr int kPanSliderWidth = 20;
constexpr int kPanBackgroundWidth = 200;

} // namespace

MorvaneMain &MorvaneMain::instance()
{
    if (!slot()) {
        slot().reset(new MorvaneMain);
        common::FormRegistry::enter(common::UnloadRank::MorvaneMain, &MorvaneMain::unload,
                                    slot().get());
    }
    return *slot();
}

MorvaneMain *MorvaneMain::loaded()
{
    return slot().get();
}

void MorvaneMain::unload()
{
    slot().reset();
    common::FormRegistry::leave(common::UnloadRank::MorvaneMain);
}

MorvaneMain::MorvaneMain()
{
    setObjectName(QStringLiteral("MorvaneMain"));
    setWindowTitle(QString::fromLatin1(common::kProductName));
    resize(900, 700);
    m_windowHandle = platform::windowMessages().registerEndpoint(this);
    createControls();
    createSuiteLinkControls();
    frequency.createControls();
    qsoFields.createControls();
    createTimers();
    connectSignals();
    transmit.createControls();
    transmit.connectSignals();
    createPaneControls();
    createPSKOffsetControls();
    placeDesignedControls();
}

void MorvaneMain::createControls()
{
    modes.createControls();
    StartXmitCmd = new QPushButton(QStringLiteral("Start"), this);
    RTTYStartCmd = new QPushButton(QStringLiteral("Start"), this);
    CWStartCmd = new QPushButton(QStringLiteral("Start"), this);
    PhoneStartCmd = new QPushButton(QStringLiteral("Start"), this);
    for (QLabel *&button : MacroCmd)
        button = new QLabel(this);
    TabTrap = new QLineEdit(this);
    QSOPaneCombo = new QComboBox(this);
    QSOStatus = new QLabel(QStringLiteral(" QSO Status"), this);
    ReplayCmd = new QPushButton(QStringLiteral("W25"), this);
    TuneCheckbox = new QCheckBox(QStringLiteral("tune"), this);
    RTTYTuneCheck = new QCheckBox(QStringLiteral("tune"), this);
    PSKSplitCheck = new QCheckBox(QStringLiteral("split"), this);
    CWModemImmediateTransmitCheck = new QCheckBox(QStringLiteral("cmd"), this);
    RTTYModemImmediateTransmitCheck = new QCheckBox(QStringLiteral("cmd"), this);
    CWStopCmd = new QPushButton(QStringLiteral("Stop"), this);
    TuningFrame = new QGroupBox(QStringLiteral("Tuning Display"), this);
    VerticalHeight = new QLabel(QStringLiteral("1.0"), TuningFrame);
    VerticalHeightDownCmd = new QPushButton(QStringLiteral("-"), TuningFrame);
    VerticalHeightDownCmd->setToolTip(QStringLiteral("decrease the tuning display's height"));
    VerticalHeightUpCmd = new QPushButton(QStringLiteral("+"), TuningFrame);
    VerticalHeightUpCmd->setToolTip(QStringLiteral("increase the tuning display's height"));
    // Beside the factor's label, below the frame's caption, until the layout places them.
    VerticalHeightDownCmd->setGeometry(24, 18, 22, 22);
    VerticalHeightUpCmd->setGeometry(48, 18, 22, 22);
    HorizontalPanBackground = new psk::PanTrack(TuningFrame);
    HorizontalPanBackground->resize(kPanBackgroundWidth, 8);
    HorizontalPanSlider = new psk::PanSlider(HorizontalPanBackground);
    HorizontalPanSlider->resize(kPanSliderWidth, 8);
    createLayoutControls();
    createPSKControls();
    createCWPanelControls();
}

void MorvaneMain::createTimers()
{
    struct Design
    {
        QTimer *timer;
        const char *name;
        int intervalMs;
    };
    // Intervals as the window was designed; only ToolTipTimer runs from the
    // start here.
    const Design timers[] = {
        {&AnnounceDequeueTimer, "AnnounceDequeueTimer", 0},
        {&MMTTYAutoStopTimer, "MMTTYAutoStopTimer", 2000},
        {&AutoArchiveTimestampTimer, "AutoArchiveTimestampTimer", 60000},
        {&CallLostFocusTimer, "CallLostFocusTimer", 500},
        {&MonitorTimer, "MonitorTimer", 2000},
        {&DisplayQueueTimer, "DisplayQueueTimer", 1},
        {&MMTTYShutdownTimer, "MMTTYShutdownTimer", 100},
        {&MMTTYSuspendTimer, "MMTTYSuspendTimer", 100},
        {&RTTYModemShutdownTimer, "RTTYModemShutdownTimer", 100},
        {&MMTTYEndTimer, "MMTTYEndTimer", 100},
        {&MMTTYKickoffTimer, "MMTTYKickoffTimer", 1000},
        {&MMTTYSendStopTimer, "MMTTYSendStopTimer", 10},
        {&MMTTYDefaultFreqTimer, "MMTTYDefaultFreqTimer", 0},
        {&MMTTYInitTimer, "MMTTYInitTimer", 1},
        {&MMTTYCharTimer, "MMTTYCharTimer", 1},
        {&MMTTYLevelTimer, "MMTTYLevelTimer", 1},
        {&SingleControlClickTimer, "SingleControlClickTimer", 500},
        {&MacroLoopTimer, "MacroLoopTimer", 500},
        {&SelectMMTTYProfileTimer, "SelectMMTTYProfileTimer", 0},
        {&ToolTipTimer, "ToolTipTimer", 1000},
        {&PSKOptRestoreTimer, "PSKOptRestoreTimer", 0},
        {&ShutdownTimer, "ShutdownTimer", 1000},
    };
    for (const Design &d : timers) {
        d.timer->setObjectName(QString::fromLatin1(d.name));
        d.timer->setInterval(d.intervalMs);
    }
    for (QTimer *oneShot : {&MMTTYInitTimer, &MMTTYCharTimer, &MMTTYLevelTimer})
        oneShot->setSingleShot(true);
    ToolTipTimer.start();
}

void MorvaneMain::connectSignals()
{
    modes.connectSignals();
    frequency.connectSignals();
    qsoFields.connectSignals();
    clock.connectSignals();
    connect(PSKSplitCheck, &QCheckBox::toggled, this, &MorvaneMain::PSKSplitCheck_Click);
    connectPSKTimers();

    connect(&ShutdownTimer, &QTimer::timeout, this, &MorvaneMain::ShutdownTimer_Timer);
    connect(&MMTTYEndTimer, &QTimer::timeout, this, &MorvaneMain::MMTTYEndTimer_Timer);

    // Timers whose owners are other subsystems: each tick hands over to them.
    connect(&AnnounceDequeueTimer, &QTimer::timeout, this, [this] {
        AnnounceDequeueTimer.stop();
        phone::PhoneXcvr::DequeueAnnouncement();
    });
    connect(&DisplayQueueTimer, &QTimer::timeout, this, [this] {
        DisplayQueueTimer.stop();
        cw::CWXcvr::Dequeue();
    });
    connect(&PSKOptRestoreTimer, &QTimer::timeout, this, [this] {
        PSKOptRestoreTimer.stop();
        psk::PSKXcvr::OptRestoreSearchAFC();
    });
    connect(&SingleControlClickTimer, &QTimer::timeout, this,
            &MorvaneMain::SingleControlClickTimer_Timer);
    connect(&MacroLoopTimer, &QTimer::timeout, this, &MorvaneMain::MacroLoopTimer_Timer);
    connect(&MonitorTimer, &QTimer::timeout, this, [] { psk::PSKXcvr::MonitorTimerTick(); });
    connect(&MMTTYShutdownTimer, &QTimer::timeout, this,
            [] { rtty::MMTTYModule::CheckForMMTTYTermination(); });
    connect(&MMTTYSuspendTimer, &QTimer::timeout, this,
            [] { rtty::MMTTYModule::CheckForMMTTYSuspension(); });
    connect(&RTTYModemShutdownTimer, &QTimer::timeout, this,
            [] { rtty::RTTYModemModule::HandleRTTYModemShutdownTimer(); });
    connect(&AutoArchiveTimestampTimer, &QTimer::timeout, this,
            &MorvaneMain::AutoArchiveTimestampTimer_Timer);
}

bool MorvaneMain::Navigate(qint16 KeyAscii)
{
    return qsoFields.Navigate(KeyAscii);
}

bool MorvaneMain::AltNavigate(qint16 KeyCode)
{
    return qsoFields.AltNavigate(KeyCode);
}

void MorvaneMain::ExtendIdleTimer()
{
    clock.ExtendIdleTimer();
}

void MorvaneMain::ProcessFunctionKeyDown(qint16 &KeyCode, qint16 Shift)
{
    transmit.ProcessFunctionKeyDown(KeyCode, Shift);
}

void MorvaneMain::ProcessFunctionKeyUp(qint16 &KeyCode, qint16 Shift)
{
    transmit.ProcessFunctionKeyUp(KeyCode, Shift);
}

void MorvaneMain::HandleSendkeyTimer()
{
    transmit.HandleSendkeyTimer();
}

// The pan ratio is that of the two controls' placeholder widths.
void MorvaneMain::initialState()
{
    modes.CurrentOperatingMode = QStringLiteral("!");
    modes.ModeButtonClickInProgress = false;
    ExternalShutdownFlag = false;
    ShuttingDown = false;
    MacroInProgress = false;
    AbortMacroFlag = false;
    RepeatMacroActive = false;
    m_delayedTransmission = false;
    EditMacroGesture = false;
    transmit.ShiftF10Pressed = false;
    MacroFocusChange = false;
    MacroFocusItem.clear();
    WPMShift = 0;
    transmit.AltDisplayFlag = false;
    PaneCharTimerBusy.fill(false);
    RTTYPaneLocks.fill(false);
    CWPaneLock = false;
    LastRXFreq = 0;
    LastTXFreq = 0;
    macroToolTipSlot = -1;
    PanDragOffset = -1.0f;
    PanSliderRatio = float(HorizontalPanSlider->width()) / float(HorizontalPanBackground->width());
    MaxDisplayFreq = 4000.0f;
}

} // namespace mainwindow
