// The main window's PSK transmit and receive-channel controls and their
// handlers, which delegate to the PSK transceiver.
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "monitor/HeardForm.h"
#include "psk/PSKXcvr.h"
#include "tuning/PictureBox.h"
#include "psk/PskPanel.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <cmath>
#include <functional>

namespace psk {

namespace {

// The signal bar: its scale is its pixels.
constexpr int kSignalBarWidth = 200;
constexpr int kSignalBarHeight = 12;

// Labels raise their Click on a left press.
class ClickFilter final : public QObject
{
public:
    ClickFilter(QObject *parent, std::function<void()> click)
        : QObject(parent)
        , m_click(std::move(click))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            m_click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_click;
};

void onClick(QLabel *label, std::function<void()> click)
{
    label->installEventFilter(new ClickFilter(label, std::move(click)));
}

} // namespace

void PskPanel::createPSKXcvrControls()
{
    TXFreq = new QLabel(TransmitFrame);
    TXFreq->setObjectName(QStringLiteral("TXFreq"));
    TXFreq->setGeometry(130, 24, 80, 20);
    StopTransmitCmd = new QPushButton(QStringLiteral("Stop"), TransmitFrame);
    StopTransmitCmd->setGeometry(220, 22, 48, 24);
    AbortTransmitCmd = new QPushButton(QStringLiteral("Abort"), TransmitFrame);
    AbortTransmitCmd->setGeometry(272, 22, 48, 24);
    IDCmd = new QPushButton(QStringLiteral("CW ID"), TransmitFrame);
    IDCmd->setGeometry(324, 22, 56, 24);
    RXFreq = new QLabel(m_main.ReceiveFrame);
    RXFreq->setObjectName(QStringLiteral("RXFreq"));
    RXFreq->setGeometry(8, 24, 80, 20);
    PrevSignalCmd = new QPushButton(QStringLiteral("<"), m_main.ReceiveFrame);
    PrevSignalCmd->setGeometry(92, 22, 24, 24);
    NextSignalCmd = new QPushButton(QStringLiteral(">"), m_main.ReceiveFrame);
    NextSignalCmd->setGeometry(118, 22, 24, 24);
    RcvAFCEnabledCheckbox = new QCheckBox(m_main.ReceiveFrame);
    RcvAFCEnabledCheckbox->setGeometry(500, 24, 20, 20);
    RcvSquelchThresholdDisplay = new QLabel(m_main.ReceiveFrame);
    RcvSquelchThresholdDisplay->setGeometry(150, 24, 24, 20);
    m_main.tuning().SignalStrengthControl = new tuning::PictureBox(m_main.ReceiveFrame);
    m_main.tuning().SignalStrengthControl->setGeometry(180, 28, kSignalBarWidth, kSignalBarHeight);
    m_main.tuning().SignalStrengthControl->setScale(kSignalBarWidth, kSignalBarHeight);
    m_main.tuning().SignalStrengthLabel = new QLabel(m_main.ReceiveFrame);
    m_main.tuning().SignalStrengthLabel->setGeometry(384, 24, 40, 20);

    QObject::connect(StartXmitCmd, &QPushButton::clicked, &m_main, [this] { StartXmitCmd_Click(); });
    QObject::connect(StopTransmitCmd, &QPushButton::clicked, &m_main, [this] { StopTransmitCmd_Click(); });
    QObject::connect(AbortTransmitCmd, &QPushButton::clicked, &m_main, [this] { AbortTransmitCmd_Click(); });
    QObject::connect(IDCmd, &QPushButton::clicked, &m_main, [this] { IDCmd_Click(); });
    QObject::connect(TuneCheckbox, &QCheckBox::clicked, &m_main, [this] { TuneCheckbox_Click(); });
    QObject::connect(NextSignalCmd, &QPushButton::clicked, &m_main, [this] { NextSignalCmd_Click(); });
    QObject::connect(PrevSignalCmd, &QPushButton::clicked, &m_main, [this] { PrevSignalCmd_Click(); });
    // A value set by the program raises the handler too, as a click would.
    QObject::connect(RcvAFCEnabledCheckbox, &QCheckBox::toggled, &m_main, [this] { RcvAFCEnabledCheckbox_Click(); });
    onClick(PSKAFCLabel, [this] { PSKAFCLabel_Click(); });
    onClick(BBDLabel, [this] { BBDLabel_Click(); });
    QObject::connect(SwitchModulationCmd, &QPushButton::clicked, &m_main, [this] { SwitchModulationCmd_Click(); });
    QObject::connect(ReplayCmd, &QPushButton::clicked, &m_main, [this] { ReplayCmd_Click(); });
    QObject::connect(QSOPaneCombo, &QComboBox::activated, &m_main, [this] { QSOPaneCombo_Click(); });
    for (std::size_t i = 0; i < XmitStatus.size(); ++i) {
        onClick(XmitStatus[i], [this, i] { XmitStatus_Click(qint16(i)); });
        QObject::connect(&IdentificationTimer[i], &QTimer::timeout, &m_main, [this, i] { IdentificationTimer_Timer(qint16(i)); });
    }
}

void PskPanel::StartXmitCmd_Click()
{
    m_main.macros().TerminateRepeatMacro();
    psk::PSKXcvr::StartTransmit();
    m_main.RestoreFocus();
}

void PskPanel::StopTransmitCmd_Click()
{
    m_main.macros().TerminateRepeatMacro();
    psk::PSKXcvr::StopTransmit();
    m_main.RestoreFocus();
}

void PskPanel::AbortTransmitCmd_Click()
{
    psk::PSKXcvr::AbortTransmit();
    m_main.macros().TerminateRepeatMacro();
    m_main.Keyboard->clear();
    display::PSKDisplay::AbortMassTransmission();
    m_main.RestoreFocus();
}

void PskPanel::TransmitCWID()
{
    common::trapErrors(QStringLiteral("MorvaneMain.TransmitCWID"),
               [] { pskengine::fnSendTXCharacter(2, 1); });
}

void PskPanel::TuneCheckbox_Click()
{
    constexpr qint16 kTune = 3;
    if (TuneCheckbox->isChecked()) {
        PreTuneModulation = psk::PSKXcvr::GetTransmitModulation();
        config::selectPskOption(config::PskOption::XmitModulation, kTune);
    } else {
        config::selectPskOption(config::PskOption::XmitModulation, PreTuneModulation);
    }
    m_main.RestoreFocus();
}

void PskPanel::XmitStatus_Click(qint16 index)
{
    psk::PSKXcvr::SelectActiveChannel(index, false);
}

void PskPanel::IdentificationTimer_Timer(qint16 index)
{
    psk::PSKXcvr::IdentificationTimerTick(index);
}

void PskPanel::RcvAFCEnabledCheckbox_Click()
{
    if (IgnoreChanges)
        return;
    psk::PSKXcvr::SetReceiveAFCEnabled(RcvAFCEnabledCheckbox->isChecked() ? 1 : 0);
    psk::PSKXcvr::SetReceiveAFCLimit();
    psk::PSKXcvr::SaveRcvAFCEnabledParameter(psk::PSKXcvr::ActiveChannel());
    m_main.RestoreFocus();
}

void PskPanel::PSKAFCLabel_Click()
{
    const QColor colour = PSKAFCLabel->palette().color(QPalette::WindowText);
    psk::PSKXcvr::SelectAFC(colour == QColor(0, 0, 0));
}

void PskPanel::SwitchModulationCmd_Click()
{
    // BPSK USB, BPSK LSB, QPSK USB, QPSK LSB: the first one set gives way.
    switch (config::pskOption(config::PskOption::RcvModulation)) {
    case 0:
        config::selectPskOption(config::PskOption::RcvModulation, 1);
        break;
    case 5:
        config::selectPskOption(config::PskOption::RcvModulation, 2);
        break;
    case 1:
        config::selectPskOption(config::PskOption::RcvModulation, 0);
        break;
    case 2:
        config::selectPskOption(config::PskOption::RcvModulation, 5);
        break;
    default:
        break;
    }
    m_main.RestoreFocus();
}

void PskPanel::ReplayCmd_Click()
{
    psk::PSKXcvr::Replay();
    m_main.RestoreFocus();
}

void PskPanel::BBDLabel_Click()
{
    if (!config::monitorEnabled())
        return;
    monitor::HeardForm &heard = monitor::HeardForm::instance();
    heard.showNormal();
    heard.raise();
}

void PskPanel::QSOPaneCombo_Click()
{
    m_main.RestoreFocus();
}

void PskPanel::IgnoreParameterChanges()
{
    IgnoreChanges = true;
}

void PskPanel::SaveParameterChanges()
{
    IgnoreChanges = false;
}

} // namespace psk
