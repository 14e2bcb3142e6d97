// The DDE client window's handlers of the transceiver's reported state.
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "logging/LoggingPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "multiradio/MultiRadio.h"
#include "phone/PhoneXcvr.h"
#include "psk/PSKXcvr.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace suitelinks {

namespace {

using common::Common::DebugLog;

constexpr int kOpModeSelectionMs = 500;
constexpr int kModeChangeMarkMs = 5000;
constexpr int kDualMs = 500;
constexpr int kCWCapabilityMs = 1000;
constexpr int kRadioChangeMs = 2000;
constexpr int kCWKeyMs = 1;
constexpr qint16 kOpSelectionRetries = 4;

QString boolWord(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A running timer keeps its interval: two reports within it give one tick.
void startIfIdle(QTimer &timer, int intervalMs)
{
    if (timer.isActive())
        return;
    timer.setInterval(intervalMs);
    timer.start();
}

void restart(QTimer &timer, int intervalMs)
{
    timer.stop();
    timer.setInterval(intervalMs);
    timer.start();
}

mainwindow::MorvaneMain &mainWindow()
{
    return mainwindow::MorvaneMain::instance();
}

bool modeIs(qint16 mode)
{
    return mainWindow().modes.isMode(mode);
}

bool cwKeyingThroughPartner()
{
    return config::cwKeyingMode() == config::CWKeyingMode::XcvrCtrlApp;
}

} // namespace

void DDEClient::connectTransceiverState()
{
    using platform::DdeLink;
    connect(&CurrentXcvr, &DdeLink::Change, this, &DDEClient::CurrentXcvr_Change);
    connect(&DataModeCaption, &DdeLink::Change, this, &DDEClient::DataModeCaption_Change);
    connect(&RadioRTTYSubmode, &DdeLink::Change, this, &DDEClient::RadioRTTYSubmode_Change);
    connect(&RadioSplit, &DdeLink::Change, this, &DDEClient::RadioSplit_Change);
    connect(&RadioDual, &DdeLink::Change, this, &DDEClient::RadioDual_Change);
    connect(&ModeChangeInProgressTimer, &QTimer::timeout, this,
            &DDEClient::ModeChangeInProgressTimer_Timer);
    connect(&OpModeSelectionTimer, &QTimer::timeout, this, &DDEClient::OpModeSelectionTimer_Timer);
    connect(&DualTimer, &QTimer::timeout, this, &DDEClient::DualTimer_Timer);
    connect(&XcvrCWCapabilityTimer, &QTimer::timeout, this,
            &DDEClient::XcvrCWCapabilityTimer_Timer);
    CWKeyOnTimer.setInterval(kCWKeyMs);
    CWKeyOffTimer.setInterval(kCWKeyMs);
    connect(&CWKeyOnTimer, &QTimer::timeout, this, &DDEClient::CWKeyOnTimer_Timer);
    connect(&CWKeyOffTimer, &QTimer::timeout, this, &DDEClient::CWKeyOffTimer_Timer);
}

void DDEClient::SetModeChangeInprogress(const QString &)
{
    // The mode switch's own transceiver commands leave the tracking alone.
    if (OpSelectionInProgress)
        return;
    // A second mark within the 5 s runs the full 5 s from now.
    ModeChangeInProgressTimer.stop();
    ModeChangeInProgress = true;
    ModeChangeInProgressTimer.setInterval(kModeChangeMarkMs);
    ModeChangeInProgressTimer.start();
}

void DDEClient::ModeChangeInProgressTimer_Timer()
{
    ModeChangeInProgressTimer.stop();
    ModeChangeInProgress = false;
}

void DDEClient::RadioMode_Change()
{
    const QString theMode = RadioMode.text().toLower();
    DebugLog(QStringLiteral("DDEClient.RadioMode_Change, theMode = ") + theMode +
             QStringLiteral(", DigimodeSelectionEnabled = ") + boolWord(DigimodeSelectionEnabled) +
             QStringLiteral(", ModeChangeInProgress = ") + boolWord(ModeChangeInProgress));
    if (!DigimodeSelectionEnabled && theMode == QLatin1String("init")) {
        DigimodeSelectionEnabled = true;
        PrevRadioMode = RadioMode.text();
        return;
    }
    // Recorded only: the timer's comparison will not pick these up later.
    if (ModeChangeInProgress) {
        PrevRadioMode = RadioMode.text();
        return;
    }
    multiradio::MultiRadio &radios = multiradio::MultiRadio::instance();
    if (radios.MultiRadioEnabled->isChecked() && radios.CurrentXcvrChangeTimer.isActive()) {
        PrevRadioMode = RadioMode.text();
        return;
    }
    mainwindow::MorvaneMain &main = mainWindow();
    if (!main.GetMorvaneInitialized()) {
        PrevRadioMode = RadioMode.text();
        DebugLog(QStringLiteral("   GetMorvaneInitialized = false"));
        return;
    }
    NewOpMode = config::GetOperatingMode(theMode);
    DebugLog(QStringLiteral("   NewOpMode = ") + QString::number(NewOpMode));
    if (NewOpMode < 0) {
        PrevRadioMode = RadioMode.text();
        if (modeIs(common::OperatingMode::Phone))
            phone::PhoneXcvr::UpdateXCVRPhoneMode();
        return;
    }
    // PrevRadioMode stays: the tick compares against it.
    startIfIdle(OpModeSelectionTimer, kOpModeSelectionMs);
}

void DDEClient::OpModeSelectionTimer_Timer()
{
    if (common::Common::GetDebug())
        DebugLog(QStringLiteral("DDEClient.OpModeSelectionTimer_Timer, DDEClient.RadioMode.Text = ") +
                 RadioMode.text() + QStringLiteral(", PrevRadioMode = ") + PrevRadioMode);
    if (RadioMode.text() == PrevRadioMode) {
        OpModeSelectionTimer.stop();
        DebugLog(QStringLiteral("   no mode change"));
        return;
    }
    if (OpSelectionInProgress) {
        DebugLog(QStringLiteral("   OpSelectionInProgress = true, OpSelectionRetryCounter = ") +
                 QString::number(OpSelectionRetryCounter));
        // The timer runs on: the selection is tried again at the next tick.
        if (--OpSelectionRetryCounter > 0)
            return;
        OpSelectionInProgress = false;
    }
    PrevRadioMode = RadioMode.text();
    OpModeSelectionTimer.stop();
    OpSelectionRetryCounter = kOpSelectionRetries;
    if (NewOpMode == -1) {
        DebugLog(QStringLiteral("   NewOpMode = -1"));
        return;
    }
    if (NewOpMode < 0 || NewOpMode >= common::OperatingMode::kCount)
        return;
    mainwindow::MorvaneMain &main = mainWindow();
    const bool MMTTYwasRunning = modeIs(common::OperatingMode::RTTY) && config::mmttyEnabled();
    const Qt::WindowStates windowState = main.windowState();
    main.setWindowState(windowState & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    DebugLog(QStringLiteral("DDEClient.OpModeSelectionTimer_Timer changing operating mode to ") +
             QString::number(NewOpMode) + QStringLiteral(", MMTTYwasRunning = ") +
             boolWord(MMTTYwasRunning));
    OpSelectionInProgress = true;
    main.modes.setMode(NewOpMode);
    QCoreApplication::processEvents();
    // Leaving the engine, the switch ends once it has suspended or ended;
    // the RTTY link resets the flag then.
    if (!MMTTYwasRunning)
        OpSelectionInProgress = false;
    main.setWindowState(windowState);
    DebugLog(QStringLiteral("DDEClient.OpModeSelectionTimer_Timer complete"));
}

void DDEClient::CurrentXcvr_Change()
{
    multiradio::MultiRadio &radios = multiradio::MultiRadio::instance();
    DebugLog(QStringLiteral("DDEClient.CurrentXcvr_Change DDEClient.CurrentXcvr = ") +
             CurrentXcvr.text() + QStringLiteral(", ") + radios.GetTransceiverStatus() +
             QStringLiteral(", MultiRadioEnabled = ") +
             QString::number(radios.MultiRadioEnabled->isChecked() ? 1 : 0) +
             QStringLiteral(", CurrentXcvrChangeTimer.Enabled = ") +
             boolWord(radios.CurrentXcvrChangeTimer.isActive()));
    if (config::cwKeyerParallelPortRadioPTT())
        cw::CWXcvr::ActivateParallelPort();
    if (radios.MultiRadioEnabled->isChecked())
        restart(radios.CurrentXcvrChangeTimer, kRadioChangeMs);
}

void DDEClient::DataModeCaption_Change()
{
    DebugLog(QStringLiteral("DDEClient.DataModeCaption_Change"));
    config::UpdatePktDataCaption(DataModeCaption.text());
}

void DDEClient::RadioRTTYSubmode_Change()
{
    rtty::RTTYXcvr::CheckSubmodeConsistency();
}

void DDEClient::RadioSplit_Change()
{
    DebugLog(QStringLiteral("DDEClient.RadioSplit_Change: RadioSplit = ") + RadioSplit.text());
    mainwindow::MorvaneMain &main = mainWindow();
    // The transmitting mode takes the QSO frequency again.
    if (main.AnybodyTransmitting().value_or(false))
        main.QSOFrequency_Change();
    if (modeIs(common::OperatingMode::RTTY)) {
        if (PSKDDEClient::ServerConnected(common::Server::XcvrControl) &&
            PSKDDEClient::RadioIsSplit())
            main.rtty().clearNet();
        rtty::RTTYXcvr::UpdateNetInvertAvailability();
    }
    main.logging().UpdateOutgoingSpot();
}

void DDEClient::RadioDual_Change()
{
    startIfIdle(DualTimer, kDualMs);
}

void DDEClient::DualTimer_Timer()
{
    DualTimer.stop();
    using namespace common::OperatingMode;
    if (modeIs(RTTY) && rtty::MMTTYModule::GetTuningDisplayFrequencyVFO() == 1)
        rtty::MMTTYModule::DrawFrequencyScale();
    if (modeIs(PSK31) || modeIs(PSK63) || modeIs(PSK125))
        psk::PSKXcvr::DrawFrequencyScale();
}

void DDEClient::XCVRCWCapability_Change()
{
    if (common::Common::GetDebug())
        DebugLog(QStringLiteral("DDEClient.XCVRCWCapability_Change"));
    startIfIdle(XcvrCWCapabilityTimer, kCWCapabilityMs);
}

void DDEClient::XcvrCWCapabilityTimer_Timer()
{
    XcvrCWCapabilityTimer.stop();
    const bool debug = common::Common::GetDebug();
    if (debug)
        common::Common::WriteLogLine(
            QStringLiteral("DDEClient.CcvrCWCapabilityTimer_Timer, XCVRCWCapability = ") +
            XCVRCWCapability.text());
    config::setXcvrCtrlAppKeyingAvailable(XCVRCWCapability.text().trimmed() ==
                                          QLatin1String("2"));
    cw::CWXcvr::RefreshKeyRoute();
    if (cwKeyingThroughPartner()) {
        cw::CWXcvr::UpdateCWKeyingMode();
        if (modeIs(common::OperatingMode::CW)) {
            PSKDDEClient::SuppressDDECWSpeedUpdate(false);
            PSKDDEClient::UpdateCWSpeed(mainWindow().cw().wpmText());
        }
    }
    if (debug)
        common::Common::WriteLogLine(
            QStringLiteral("   CWKeyingMode(KeyingModeXcvrCtrlSW).Enabled = ") +
            boolWord(config::xcvrCtrlAppKeyingAvailable()));
}

void DDEClient::XCVRCWSpeed_Change()
{
    const QString speed = XCVRCWSpeed.text();
    DebugLog(QStringLiteral("DDEClient.XCVRCWSpeed_Change, XCVRCWSpeed = ") + speed);
    if (XCVRCWCapability.text().trimmed() != QLatin1String("2"))
        return;
    config::setXcvrCtrlAppKeyingAvailable(true);
    mainwindow::MorvaneMain &main = mainWindow();
    if (!cwKeyingThroughPartner() || !modeIs(common::OperatingMode::CW) ||
        speed.trimmed().isEmpty() || main.cw().wpmText() == speed)
        return;
    // The speed box's change would send the speed back; this keeps it here.
    PSKDDEClient::SuppressDDECWSpeedUpdate(true);
    main.cw().setWpmText(speed);
    QCoreApplication::processEvents();
}

void DDEClient::CWKeyOnTimer_Timer()
{
    CWKeyOnTimer.stop();
    PSKDDEClient::KeyCW(true);
}

void DDEClient::CWKeyOffTimer_Timer()
{
    CWKeyOffTimer.stop();
    PSKDDEClient::KeyCW(false);
}

} // namespace suitelinks
