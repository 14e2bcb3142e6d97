// The main window's PSK transmit and receive-channel controls and their
// handlers, which delegate to the PSK transceiver.
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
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

// Labels raise their Click on a left press.
class ClickFilter final : public QObject
{
public:
    ClickFilter(QObject *parent, std::function<void()> click)
        : QObject(parent)
        , m_click(std::move(click))
    {}

protected:
    // A press is consumed by returning true, so the label's own handling never sees it. Other
    // events go on to QObject, which lets them through. Qt reports the second press of a double
    // click as MouseButtonDblClick, so a double click runs the handler once.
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
    // The filter is a child of the label, so Qt deletes it, and the handler it holds, together
    // with the label.
    label->installEventFilter(new ClickFilter(label, std::move(click)));
}

} // namespace

// Builds the controls this part owns and wires them up. StartXmitCmd, TuneCheckbox, the clickable
// labels, QSOPaneCombo and the XmitStatus labels are used here without being created, so they must
// exist before this runs, as must both frames. The window is the context of the connections, which
// end when it is destroyed.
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
    RXFreq = new QLabel(receiveFrame());
    RXFreq->setObjectName(QStringLiteral("RXFreq"));
    RXFreq->setGeometry(8, 24, 80, 20);
    PrevSignalCmd = new QPushButton(QStringLiteral("<"), receiveFrame());
    PrevSignalCmd->setGeometry(92, 22, 24, 24);
    NextSignalCmd = new QPushButton(QStringLiteral(">"), receiveFrame());
    NextSignalCmd->setGeometry(118, 22, 24, 24);
    RcvAFCEnabledCheckbox = new QCheckBox(receiveFrame());
    RcvAFCEnabledCheckbox->setGeometry(500, 24, 20, 20);
    RcvSquelchThresholdDisplay = new QLabel(receiveFrame());
    RcvSquelchThresholdDisplay->setGeometry(150, 24, 24, 20);
    // The link gives null while no main window is loaded. The tuning panel's signal controls are
    // then left out.
    if (tuning::TuningPanel *tuning = shellLinks().tuning())
        tuning->createSignalControls(receiveFrame());

    QObject::connect(StartXmitCmd, &QPushButton::clicked, &m_window, [this] { StartXmitCmd_Click(); });
    QObject::connect(StopTransmitCmd, &QPushButton::clicked, &m_window, [this] { StopTransmitCmd_Click(); });
    QObject::connect(AbortTransmitCmd, &QPushButton::clicked, &m_window, [this] { AbortTransmitCmd_Click(); });
    QObject::connect(IDCmd, &QPushButton::clicked, &m_window, [this] { IDCmd_Click(); });
    // clicked, not toggled: Qt does not emit it when code sets the box, so only a user's click
    // switches the modulation.
    QObject::connect(TuneCheckbox, &QCheckBox::clicked, &m_window, [this] { TuneCheckbox_Click(); });
    QObject::connect(NextSignalCmd, &QPushButton::clicked, &m_window, [this] { NextSignalCmd_Click(); });
    QObject::connect(PrevSignalCmd, &QPushButton::clicked, &m_window, [this] { PrevSignalCmd_Click(); });
    // A value set by the program raises the handler too, as a click would.
    QObject::connect(RcvAFCEnabledCheckbox, &QCheckBox::toggled, &m_window, [this] { RcvAFCEnabledCheckbox_Click(); });
    onClick(PSKAFCLabel, [this] { PSKAFCLabel_Click(); });
    onClick(BBDLabel, [this] { BBDLabel_Click(); });
    QObject::connect(SwitchModulationCmd, &QPushButton::clicked, &m_window, [this] { SwitchModulationCmd_Click(); });
    QObject::connect(ReplayCmd, &QPushButton::clicked, &m_window, [this] { ReplayCmd_Click(); });
    QObject::connect(QSOPaneCombo, &QComboBox::activated, &m_window, [this] { QSOPaneCombo_Click(); });
    // The index is captured by value, so each label and timer keeps reporting its own channel
    // after the loop has ended.
    for (std::size_t i = 0; i < XmitStatus.size(); ++i) {
        onClick(XmitStatus[i], [this, i] { XmitStatus_Click(qint16(i)); });
        QObject::connect(&IdentificationTimer[i], &QTimer::timeout, &m_window, [this, i] { IdentificationTimer_Timer(qint16(i)); });
    }
}

void PskPanel::StartXmitCmd_Click()
{
    // A repeating macro is ended before the new transmission begins, so a manual start does not
    // run alongside it.
    shellLinks().terminateRepeatMacro();
    psk::PSKXcvr::StartTransmit();
    shellLinks().restoreFocus();
}

void PskPanel::StopTransmitCmd_Click()
{
    shellLinks().terminateRepeatMacro();
    psk::PSKXcvr::StopTransmit();
    shellLinks().restoreFocus();
}

// Goes further than Stop: after the transceiver is told to abort, the text waiting in the transmit
// pane is cleared and a mass transmission is called off as well.
void PskPanel::AbortTransmitCmd_Click()
{
    psk::PSKXcvr::AbortTransmit();
    shellLinks().terminateRepeatMacro();
    shellLinks().clearTransmitPane();
    display::PSKDisplay::AbortMassTransmission();
    shellLinks().restoreFocus();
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
        // Read before tune is selected, since it is the value that unticking puts back. With
        // modulation 1 in use, ticking stores 1 and selects 3, and unticking selects 1 again.
        PreTuneModulation = psk::PSKXcvr::GetTransmitModulation();
        config::selectPskOption(config::PskOption::XmitModulation, kTune);
    } else {
        config::selectPskOption(config::PskOption::XmitModulation, PreTuneModulation);
    }
    shellLinks().restoreFocus();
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
    // The toggled signal also comes from code that sets the box. IgnoreParameterChanges lets such
    // code show a value without applying or saving it.
    if (IgnoreChanges)
        return;
    psk::PSKXcvr::SetReceiveAFCEnabled(RcvAFCEnabledCheckbox->isChecked() ? 1 : 0);
    psk::PSKXcvr::SetReceiveAFCLimit();
    psk::PSKXcvr::SaveRcvAFCEnabledParameter(psk::PSKXcvr::ActiveChannel());
    shellLinks().restoreFocus();
}

void PskPanel::PSKAFCLabel_Click()
{
    // The label's text colour serves as the state here: exactly black passes true, another colour
    // passes false. Restyling the label would therefore change what a click does.
    const QColor colour = PSKAFCLabel->palette().color(QPalette::WindowText);
    psk::PSKXcvr::SelectAFC(colour == QColor(0, 0, 0));
}

// The values are swapped in pairs, 0 with 1 and 5 with 2, so a second click restores the first
// setting. Another value is left as it is, and the focus is still handed back.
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
    shellLinks().restoreFocus();
}

void PskPanel::ReplayCmd_Click()
{
    psk::PSKXcvr::Replay();
    shellLinks().restoreFocus();
}

void PskPanel::BBDLabel_Click()
{
    if (!config::monitorEnabled())
        return;
    shellLinks().bringUpHeard();
}

void PskPanel::QSOPaneCombo_Click()
{
    shellLinks().restoreFocus();
}

// Opens a stretch in which RcvAFCEnabledCheckbox_Click returns at once. It is a plain flag, not a
// count, so with nested calls the first SaveParameterChanges ends the whole stretch.
void PskPanel::IgnoreParameterChanges()
{
    IgnoreChanges = true;
}

// Writes no setting itself. It lowers the flag, so that later changes of the box are applied and
// saved again.
void PskPanel::SaveParameterChanges()
{
    IgnoreChanges = false;
}

} // namespace psk
