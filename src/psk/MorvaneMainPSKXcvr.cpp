// The main window's PSK transmit and receive-channel controls and their
// handlers, which delegate to the PSK transceiver.
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "monitor/HeardForm.h"
#include "psk/PSKXcvr.h"
#include "psk/PictureBox.h"
#include "pskengine/EngineCalls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <cmath>
#include <functional>

namespace mainwindow {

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
    // Returning true ends the press here, so the label itself does not receive it. The second
    // press of a double-click arrives as another event type and goes to the base class, so a
    // double-click runs the action once.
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

// QLabel has no clicked signal, so an event filter takes its place. The label is the filter's
// parent and deletes it, which is why the pointer is not kept.
void onClick(QLabel *label, std::function<void()> click)
{
    label->installEventFilter(new ClickFilter(label, std::move(click)));
}

} // namespace

// Both frames must exist, and so must the controls that are only connected here, such as
// StartXmitCmd, TuneCheckbox, ReplayCmd and QSOPaneCombo. The labels given to onClick are used at
// once and come from the earlier steps of createPSKControls.
void MorvaneMain::createPSKXcvrControls()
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
    RXFreq = new QLabel(ReceiveFrame);
    RXFreq->setObjectName(QStringLiteral("RXFreq"));
    RXFreq->setGeometry(8, 24, 80, 20);
    PrevSignalCmd = new QPushButton(QStringLiteral("<"), ReceiveFrame);
    PrevSignalCmd->setGeometry(92, 22, 24, 24);
    NextSignalCmd = new QPushButton(QStringLiteral(">"), ReceiveFrame);
    NextSignalCmd->setGeometry(118, 22, 24, 24);
    RcvAFCEnabledCheckbox = new QCheckBox(ReceiveFrame);
    RcvAFCEnabledCheckbox->setGeometry(500, 24, 20, 20);
    RcvSquelchThresholdDisplay = new QLabel(ReceiveFrame);
    RcvSquelchThresholdDisplay->setGeometry(150, 24, 24, 20);
    SignalStrengthControl = new psk::PictureBox(ReceiveFrame);
    SignalStrengthControl->setGeometry(180, 28, kSignalBarWidth, kSignalBarHeight);
    SignalStrengthControl->setScale(kSignalBarWidth, kSignalBarHeight);
    SignalStrengthLabel = new QLabel(ReceiveFrame);
    SignalStrengthLabel->setGeometry(384, 24, 40, 20);

    connect(StartXmitCmd, &QPushButton::clicked, this, &MorvaneMain::StartXmitCmd_Click);
    connect(StopTransmitCmd, &QPushButton::clicked, this, &MorvaneMain::StopTransmitCmd_Click);
    connect(AbortTransmitCmd, &QPushButton::clicked, this, &MorvaneMain::AbortTransmitCmd_Click);
    connect(IDCmd, &QPushButton::clicked, this, &MorvaneMain::IDCmd_Click);
    // clicked is not raised when the program merely sets the check mark, so only a real click
    // changes the modulation. The AFC box below uses toggled for the opposite effect.
    connect(TuneCheckbox, &QCheckBox::clicked, this, &MorvaneMain::TuneCheckbox_Click);
    connect(NextSignalCmd, &QPushButton::clicked, this, &MorvaneMain::NextSignalCmd_Click);
    connect(PrevSignalCmd, &QPushButton::clicked, this, &MorvaneMain::PrevSignalCmd_Click);
    // A value set by the program raises the handler too, as a click would.
    connect(RcvAFCEnabledCheckbox, &QCheckBox::toggled, this,
            &MorvaneMain::RcvAFCEnabledCheckbox_Click);
    onClick(PSKAFCLabel, [this] { PSKAFCLabel_Click(); });
    onClick(BBDLabel, [this] { BBDLabel_Click(); });
    connect(SwitchModulationCmd, &QPushButton::clicked, this,
            &MorvaneMain::SwitchModulationCmd_Click);
    connect(ReplayCmd, &QPushButton::clicked, this, &MorvaneMain::ReplayCmd_Click);
    // activated is raised by the user's choice, even when the same entry is chosen again, but not
    // by a change of index from the program.
    connect(QSOPaneCombo, &QComboBox::activated, this, &MorvaneMain::QSOPaneCombo_Click);
    // One loop serves both arrays, so IdentificationTimer needs at least as many entries as
    // XmitStatus. The number passed on is the index of the label or timer.
    for (std::size_t i = 0; i < XmitStatus.size(); ++i) {
        onClick(XmitStatus[i], [this, i] { XmitStatus_Click(qint16(i)); });
        connect(&IdentificationTimer[i], &QTimer::timeout, this,
                [this, i] { IdentificationTimer_Timer(qint16(i)); });
    }
}

void MorvaneMain::StartXmitCmd_Click()
{
    TerminateRepeatMacro();
    psk::PSKXcvr::StartTransmit();
    RestoreFocus();
}

void MorvaneMain::StopTransmitCmd_Click()
{
    TerminateRepeatMacro();
    psk::PSKXcvr::StopTransmit();
    RestoreFocus();
}

// Unlike StopTransmitCmd_Click, which leaves the typed text in place, this also empties Keyboard
// and ends a mass transmission. The transceiver is aborted first, before the rest is cleared away.
void MorvaneMain::AbortTransmitCmd_Click()
{
    psk::PSKXcvr::AbortTransmit();
    TerminateRepeatMacro();
    Keyboard->clear();
    display::PSKDisplay::AbortMassTransmission();
    RestoreFocus();
}

void MorvaneMain::TransmitCWID()
{
    trapErrors(QStringLiteral("MorvaneMain.TransmitCWID"),
               [] { pskengine::fnSendTXCharacter(2, 1); });
}

void MorvaneMain::TuneCheckbox_Click()
{
    constexpr qint16 kTune = 3;
    if (TuneCheckbox->isChecked()) {
        // The modulation in use must be kept before tuning is selected, or 3 itself would be
        // restored. With 1 in use, checking the box keeps 1 and selects 3, and unchecking it
        // selects 1 again.
        PreTuneModulation = psk::PSKXcvr::GetTransmitModulation();
        config::selectPskOption(config::PskOption::XmitModulation, kTune);
    } else {
        config::selectPskOption(config::PskOption::XmitModulation, PreTuneModulation);
    }
    RestoreFocus();
}

void MorvaneMain::XmitStatus_Click(qint16 index)
{
    psk::PSKXcvr::SelectActiveChannel(index, false);
}

void MorvaneMain::IdentificationTimer_Timer(qint16 index)
{
    psk::PSKXcvr::IdentificationTimerTick(index);
}

void MorvaneMain::RcvAFCEnabledCheckbox_Click()
{
    // The box raises this handler for changes by the program too. Between IgnoreParameterChanges
    // and SaveParameterChanges such a change is neither applied nor saved.
    if (IgnoreChanges)
        return;
    psk::PSKXcvr::SetReceiveAFCEnabled(RcvAFCEnabledCheckbox->isChecked() ? 1 : 0);
    psk::PSKXcvr::SetReceiveAFCLimit();
    // The value is saved for the active channel, after it has been handed to the transceiver.
    psk::PSKXcvr::SaveRcvAFCEnabledParameter(psk::PSKXcvr::ActiveChannel());
    RestoreFocus();
}

void MorvaneMain::PSKAFCLabel_Click()
{
    // The colour of the label's text serves as the state: black asks SelectAFC for true, another
    // colour for false. Only exact black counts, so code that recolours the label also decides
    // what the next click does.
    const QColor colour = PSKAFCLabel->palette().color(QPalette::WindowText);
    psk::PSKXcvr::SelectAFC(colour == QColor(0, 0, 0));
}

// The values swap in pairs, 0 with 1 and 5 with 2, so a second click brings back the first choice.
// The option is read once, so the value just selected is not switched again.
void MorvaneMain::SwitchModulationCmd_Click()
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
    // Another modulation is left as it is, and the click only returns the focus.
    default:
        break;
    }
    RestoreFocus();
}

void MorvaneMain::ReplayCmd_Click()
{
    psk::PSKXcvr::Replay();
    RestoreFocus();
}

void MorvaneMain::BBDLabel_Click()
{
    // With monitoring off the click does nothing, and the window is not fetched.
    if (!config::monitorEnabled())
        return;
    monitor::HeardForm &heard = monitor::HeardForm::instance();
    // showNormal brings the window back if it was minimized, and raise puts it above the others.
    heard.showNormal();
    heard.raise();
}

void MorvaneMain::QSOPaneCombo_Click()
{
    RestoreFocus();
}

// This is a plain flag and not a counter: after two calls in a row, a single SaveParameterChanges
// ends the pause.
void MorvaneMain::IgnoreParameterChanges()
{
    IgnoreChanges = true;
}

// Nothing is stored here; the call only lets the AFC handler act again on later changes.
void MorvaneMain::SaveParameterChanges()
{
    IgnoreChanges = false;
}

} // namespace mainwindow
