// The PSK panel's controls, engine timers and procedures; those not
// filled yet record their calls until the PSK work fills them.
#include "psk/PskPanel.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/ReceivePanes.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "psk/PSKXcvr.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace psk {

namespace {

void record(const char *procedure)
{
    platform::CallJournal::Record(QLatin1String("MorvaneMain.") + QLatin1String(procedure), {});
}

} // namespace

PskPanel::PskPanel(mainwindow::MorvaneMain &main)
    : m_main(main)
{
}

void PskPanel::createPSKControls()
{
    TransmitFrame = new QGroupBox(QStringLiteral("PSK transmit"), &m_main);
    TransmitFrame->setObjectName(QStringLiteral("TransmitFrame"));
    TransmitFrame->setGeometry(8, 684, 880, 56);
    IMDShading = new QWidget(m_main.ReceiveFrame);
    IMDShading->setGeometry(600, 16, 200, 36);
    auto *imdCaption = new QLabel(QStringLiteral("IMD"), m_main.ReceiveFrame);
    imdCaption->setGeometry(604, 24, 28, 20);
    RcvIMD = new QLabel(m_main.ReceiveFrame);
    RcvIMD->setObjectName(QStringLiteral("RcvIMD"));
    RcvIMD->setGeometry(636, 24, 40, 20);
    auto *peakCaption = new QLabel(QStringLiteral("peak"), m_main.ReceiveFrame);
    peakCaption->setGeometry(680, 24, 32, 20);
    PeakIMD = new QLabel(m_main.ReceiveFrame);
    PeakIMD->setObjectName(QStringLiteral("PeakIMD"));
    PeakIMD->setGeometry(714, 24, 40, 20);
    ResetIMDcmd = new QPushButton(QStringLiteral("X"), m_main.ReceiveFrame);
    ResetIMDcmd->setGeometry(758, 22, 24, 24);
    ReceiveStatus = new QLabel(m_main.ReceiveFrame);
    ReceiveStatus->setObjectName(QStringLiteral("ReceiveStatus"));
    ReceiveStatus->setAutoFillBackground(true);
    ReceiveStatus->setGeometry(812, 24, 20, 20);
    ReceiveStatus->hide();
    for (std::size_t i = 0; i < XmitStatus.size(); ++i) {
        XmitStatus[i] = new QLabel(QStringLiteral("ID"), TransmitFrame);
        XmitStatus[i]->setGeometry(8 + int(i) * 40, 24, 32, 20);
        XmitStatus[i]->hide();
    }
    createPSKPanelSettingControls();
    createPSKXcvrControls();
    m_main.tuning().createTuningControls();
}

void PskPanel::createPSKPanelSettingControls()
{
    PSKAFCLabel = new QLabel(QStringLiteral("AFC"), m_main.ReceiveFrame);
    PSKAFCLabel->setObjectName(QStringLiteral("PSKAFCLabel"));
    PSKAFCLabel->setGeometry(520, 24, 28, 20);
    SwitchModulationCmd = new QPushButton(QStringLiteral("~"), m_main.ReceiveFrame);
    SwitchModulationCmd->setObjectName(QStringLiteral("SwitchModulationCmd"));
    SwitchModulationCmd->setGeometry(552, 22, 24, 24);
    BroadBandDecodeCheck = new QCheckBox(m_main.ReceiveFrame);
    BroadBandDecodeCheck->setObjectName(QStringLiteral("BroadBandDecodeCheck"));
    BroadBandDecodeCheck->setGeometry(436, 24, 20, 20);
    BBDLabel = new QLabel(QStringLiteral("BBD"), m_main.ReceiveFrame);
    BBDLabel->setObjectName(QStringLiteral("BBDLabel"));
    BBDLabel->setGeometry(458, 24, 32, 20);
    QObject::connect(BroadBandDecodeCheck, &QCheckBox::toggled, &m_main, [this] { BroadBandDecodeCheck_Click(); });
}

void PskPanel::BroadBandDecodeCheck_Click()
{
    if (config::monitorEnabled() != BroadBandDecodeCheck->isChecked())
        config::setMonitorEnabled(BroadBandDecodeCheck->isChecked());
    m_main.RestoreFocus();
}

void PskPanel::connectPSKTimers()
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
    for (const Design &d : timers) {
        d.timer->setObjectName(QString::fromLatin1(d.name));
        d.timer->setInterval(d.intervalMs);
        d.timer->setSingleShot(d.singleShot);
    }
    QObject::connect(&DataTimer, &QTimer::timeout, &m_main, [this] { DataTimer_Timer(); });
    QObject::connect(&StatusTimer, &QTimer::timeout, &m_main, [this] { StatusTimer_Timer(); });
    QObject::connect(&IMDTimer, &QTimer::timeout, &m_main, [this] { IMDTimer_Timer(); });
    QObject::connect(&IMDBlankingTimer, &QTimer::timeout, &m_main, [this] { IMDBlankingTimer_Timer(); });
    QObject::connect(&ReceiveStatusTimer, &QTimer::timeout, &m_main, [this] { ReceiveStatusTimer_Timer(); });
    QObject::connect(&MonitorCharTimer, &QTimer::timeout, &m_main, [this] { MonitorCharTimer_Timer(); });
    for (std::size_t i = 0; i < CharTimer.size(); ++i)
        QObject::connect(&CharTimer[i], &QTimer::timeout, &m_main, [this, i] { CharTimer_Timer(qint16(i)); });
    QObject::connect(ResetIMDcmd, &QPushButton::clicked, &m_main, [this] { ResetIMDcmd_Click(); });
}

void PskPanel::DataTimer_Timer()
{
    DataTimer.stop();
    psk::PSKXcvr::UpdateSignalQuality(pskengine::fnGetSignalLevel(psk::PSKXcvr::ActiveChannel()));
    psk::PSKXcvr::Update();
}

void PskPanel::StatusTimer_Timer()
{
    StatusTimer.stop();
    psk::PSKXcvr::HandleNewStatus();
}

void PskPanel::IMDTimer_Timer()
{
    IMDTimer.stop();
    psk::PSKXcvr::HandleNewIMDInfo();
}

void PskPanel::IMDBlankingTimer_Timer()
{
    psk::PSKXcvr::ClearIMDInfo();
}

void PskPanel::ReceiveStatusTimer_Timer()
{
    ReceiveStatusTimer.stop();
    ReceiveStatus->hide();
}

void PskPanel::MonitorCharTimer_Timer()
{
    MonitorCharTimer.stop();
    if (MonitorCharTimerBusy)
        return;
    MonitorCharTimerBusy = true;
    psk::PSKXcvr::HandleNewMonitorChar();
    MonitorCharTimerBusy = false;
}

// The road of a received character: the engine's message enables the
// channel's timer; its tick takes the characters from the channel's ring to
// the pane, unless the pane is held (UnlockPane restarts the timer). Timer 3
// drains the echo of sent text into the active channel's pane.
void PskPanel::CharTimer_Timer(qint16 index)
{
    if (index < 0 || index >= qint16(CharTimer.size()))
        return;
    CharTimer[std::size_t(index)].stop();
    display::ReceivePanes &panes = m_main.panes();
    if (!panes.tryHold(index, display::PaneOwner::Psk))
        return;
    constexpr qint16 kEchoTimer = 3;
    constexpr qint32 kEchoChannel = -1;
    const bool echo = index == kEchoTimer;
    const display::PaneSource source =
        echo ? display::PaneSource::pskEcho() : display::PaneSource::pskChannel(index);
    for (;;) {
        const qint32 character = PSKXcvr::GetNewChar(echo ? kEchoChannel : index);
        const qint16 pane = echo ? PSKXcvr::ActiveChannel() : index;
        if (character == 0 || pane < 0 || pane >= common::kReceivePaneCount)
            break;
        if (index == PSKXcvr::ActiveChannel() && !IMDBlankingTimer.isActive())
            IMDBlankingTimer.start();
        if (!panes.write(pane, character, source))
            break;
    }
    panes.release(index, display::PaneOwner::Psk);
}

void PskPanel::ResetIMDcmd_Click()
{
    psk::PSKXcvr::ResetPeakImd();
    m_main.RestoreFocus();
}

void PskPanel::IDCmd_Click()
{
    record("IDCmd_Click");
    m_main.macros().TerminateRepeatMacro();
    TransmitCWID();
    IDCmd->setEnabled(false); // until the next transmit state
    m_main.RestoreFocus();
}

// Both start from the stored frequency, which follows the engine at its
// next data message.
void PskPanel::NextSignalCmd_Click()
{
    record("NextSignalCmd_Click");
    common::trapErrors(QStringLiteral("MorvaneMain.NextSignalCmd_Click"), [] {
        psk::PSKXcvr::SetReceiveFrequency(pskengine::fnGetClosestPeak(
            qint32(std::nearbyint(psk::PSKXcvr::GetReceiveAudioFrequency())), 3500));
        psk::PSKXcvr::ResetPeakImd();
    });
    m_main.RestoreFocus();
}
void PskPanel::PrevSignalCmd_Click()
{
    record("PrevSignalCmd_Click");
    common::trapErrors(QStringLiteral("MorvaneMain.PrevSignalCmd_Click"), [] {
        psk::PSKXcvr::SetReceiveFrequency(pskengine::fnGetClosestPeak(
            qint32(std::nearbyint(psk::PSKXcvr::GetReceiveAudioFrequency())), 100));
        psk::PSKXcvr::ResetPeakImd();
    });
    m_main.RestoreFocus();
}

// What the other rooms ask of this one.

QString PskPanel::receiveFreqText() const
{
    return RXFreq->text();
}

QString PskPanel::transmitFreqText() const
{
    return TXFreq->text();
}

void PskPanel::enableXcvrControls(bool enabled)
{
    OptimalOffsetCmd->setEnabled(enabled);
    PSKSplitCheck->setEnabled(enabled);
}

} // namespace psk
