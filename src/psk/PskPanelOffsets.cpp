// The main window's optimal-offset button, split box, "Set Freq" button and
// net lock, and the publishing of the PSK panel's RF frequencies to the
// program's own DDE server and the outgoing spot.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "display/PSKDisplay.h"
#include "platform/ErrorNumbers.h"
#include "platform/KeyAdapter.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

namespace psk {

namespace {

// A control's mouse press and release as handlers: the press before the
// control sees it, the release after, so that a click the release makes
// runs between the two.
class OffsetsMouseFilter final : public QObject
{
public:
    // The control becomes the filter's parent and deletes it, so callers need not keep the
    // pointer. Either handler may be empty; its event then takes the normal way.
    OffsetsMouseFilter(QWidget *control, std::function<void(qint16)> press,
                       std::function<void()> release)
        : QObject(control)
        , m_press(std::move(press))
        , m_release(std::move(release))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && m_press) {
            // After this the event falls through to QObject::eventFilter(), which returns false,
            // so the control still receives its press.
            m_press(platform::KeyAdapter::shiftOf(static_cast<QMouseEvent *>(event)->modifiers()));
        } else if (event->type() == QEvent::MouseButtonRelease && m_release) {
            // Delivers the release by hand, so the clicked and toggled handlers it causes run
            // inside this call, before m_release. Returning true afterwards keeps Qt from
            // delivering the same release a second time.
            watched->event(event);
            m_release();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(qint16)> m_press;
    std::function<void()> m_release;
};

// The caption of an RF label in kHz ("14,071.500").
double offsetsLabelKHz(const QLabel *label)
{
    // A caption that does not read as a number throws, which ends the calling change handler
    // before it has stored or published a value.
    const platform::Result<double> kHz = platform::textToDouble(label->text());
    if (!kHz)
        throw int(platform::Err::TypeMismatch);
    return *kHz;
}

// In MHz for the suite ("14.0715"; a whole MHz is "14.").
QString offsetsMHzText(double kHz)
{
    // Six decimals of a MHz reach down to 1 Hz, as three decimals of a kHz do.
    return platform::formatNumber(kHz / 1000.0, QStringLiteral("###.######"));
}

} // namespace

// createPSKControls(), createOptimalOffsetCmd() and createSplitCheck() must have run: the "net"
// box is a child of TransmitFrame, and the mouse filters are installed on the other two controls.
void PskPanel::createPSKOffsetControls()
{
    TXFreqLock = new QCheckBox(QStringLiteral("net"), TransmitFrame);
    TXFreqLock->setObjectName(QStringLiteral("TXFreqLock"));
    TXFreqLock->setGeometry(140, 24, 80, 20);
    SetTXFreqFromRXFreqCmd = new QPushButton(QStringLiteral("Set Freq"), &m_window);
    SetTXFreqFromRXFreqCmd->setObjectName(QStringLiteral("SetTXFreqFromRXFreqCmd"));
    QSOPaneLabel = new QLabel(QStringLiteral("QSO"), &m_window);
    QSOPaneLabel->setObjectName(QStringLiteral("QSOPaneLabel"));
    QObject::connect(SetTXFreqFromRXFreqCmd, &QPushButton::clicked, &m_window, [this] { SetTXFreqFromRXFreqCmd_Click(); });
    QObject::connect(OptimalOffsetCmd, &QPushButton::clicked, &m_window, [this] { OptimalOffsetCmd_Click(); });
    // The clicked signal carries no modifier keys, so they are noted at the press, which comes
    // before the click. The empty release handler leaves the release to the button.
    new OffsetsMouseFilter(OptimalOffsetCmd,
                           [this](qint16 shift) { OptimalOffsetCmd_MouseDown(shift); }, {});
    new OffsetsMouseFilter(
        PSKSplitCheck, [this](qint16) { PSKSplitCheck_MouseDown(); },
        [this] { PSKSplitCheck_MouseUp(); });
    // Connected to toggled and not to clicked, so that a change made through setNet() is handled
    // too.
    QObject::connect(TXFreqLock, &QCheckBox::toggled, &m_window, [this] { TXFreqLock_Click(); });
}

void PskPanel::OptimalOffsetCmd_MouseDown(qint16 shift)
{
    PSKOptShift = shift;
}

void PskPanel::OptimalOffsetCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.OptimalOffsetCmd_Click"), [this] {
        common::Common::DebugLog(
            QStringLiteral("MorvaneMain.OptimalOffsetCmd_Click, PSKOptShift = ") +
            QString::number(PSKOptShift));
        constexpr qint16 kCtrlAlone = 2;
        // Compares the whole value and does not test a bit: Ctrl with Shift gives 1 + 2 = 3 and
        // leaves the AFC on.
        if (PSKOptShift == kCtrlAlone && RcvAFCEnabledCheckbox->isChecked()) {
            // The flag silences the AFC box's own handler while the tick is removed and waiting
            // events run. The three transceiver calls after it then do the switching off and the
            // saving explicitly; without them the box would be unticked and the AFC still on.
            IgnoreChanges = true;
            RcvAFCEnabledCheckbox->setChecked(false);
            QCoreApplication::processEvents();
            IgnoreChanges = false;
            psk::PSKXcvr::SetReceiveAFCEnabled(0);
            psk::PSKXcvr::SetReceiveAFCLimit();
            psk::PSKXcvr::SaveRcvAFCEnabledParameter(psk::PSKXcvr::ActiveChannel());
        }
        psk::PSKXcvr::SetOptimalRcvFrequency();
    });
    shellLinks().restoreFocus();
}

void PskPanel::PSKSplitCheck_MouseDown()
{
    // Stands until the filter has delivered the release, so PSKSplitCheck_Click(), which runs
    // within that delivery, still finds it set.
    SplitClickByMouse = true;
}

void PskPanel::PSKSplitCheck_MouseUp()
{
    SplitClickByMouse = false;
}

// A change by the program (the start-up, a macro) only keeps the value;
// the transceiver is told only of the operator's click.
void PskPanel::PSKSplitCheck_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PSKSplitCheck_Click"), [this] {
        if (SplitClickByMouse) {
            if (shellLinks().modeIsPsk() && PSKSplitCheck->isChecked()) {
                // The VFOs are made equal before split is enabled, so that split starts with both
                // on one frequency.
                suitelinks::radio::equalizeVFOs();
                suitelinks::radio::enableXcvrSplit();
                // The tuning display follows the receive VFO again.
                psk::PSKXcvr::state().TuningDisplayFrequencyVFO = 0;
            }
            shellLinks().restoreFocus();
        }
        // Outside the mouse test, so the value is stored whoever changed it. A failed save is
        // thrown as an error number for trapErrors().
        if (!common::Common::SaveSetting(common::GeneralSettings::PSKSplit,
                                         PSKSplitCheck->isChecked() ? QStringLiteral("1")
                                                                    : QStringLiteral("0")))
            throw int(platform::Err::PathFileAccessError);
    });
}

void PskPanel::SetTXFreqFromRXFreqCmd_Click()
{
    shellLinks().terminateRepeatMacro();
    // The transmit frequency is first taken from the receive side and then set; in the reverse
    // order the old one would be set.
    psk::PSKXcvr::UpdateTransmitToReceiveFrequency();
    psk::PSKXcvr::SetTransmitFrequency();
    shellLinks().restoreFocus();
}

void PskPanel::TXFreqLock_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.TXFreqLock_Click"), [this] {
        psk::PSKXcvr::SaveXmitLockParameter();
        display::PSKDisplay::SetModeCaptions();
        QSOPaneCombo->setEnabled(TXFreqLock->isChecked());
        // Reads the combo box and not the tick, so the label also goes grey when the combo is
        // disabled through its parent.
        QSOPaneLabel->setEnabled(QSOPaneCombo->isEnabled());
    });
    shellLinks().restoreFocus();
}

void PskPanel::RXFreq_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.RXFreq_Change"), [this] {
        if (!shellLinks().modeIsPsk())
            return;
        const double kHz = offsetsLabelKHz(RXFreq);
        // An exact comparison is enough here, since the same caption converts to the same number.
        // It keeps a rewritten but unchanged label from being published again.
        if (kHz == LastRXFreq)
            return;
        // Stored before publishing, so a further change event with the same caption, raised by the
        // steps below, ends at the test above.
        LastRXFreq = kHz;
        // The server's items exist only while it serves.
        if (QLineEdit *item = suitelinks::radio::servedItem(suitelinks::radio::ServedItem::RXFreq))
            item->setText(offsetsMHzText(kHz));
        // A caption of 14,071.500 gives the served item "14.0715" in MHz and the spot "14,071.5"
        // in kHz with one decimal.
        shellLinks().setSpotFrequency(platform::formatNumber(kHz, QStringLiteral("###,###.0")));
        shellLinks().updateOutgoingSpot();
    });
}

// Takes the same path as RXFreq_Change() with its own last value and served item. It sets no spot
// frequency, which comes from the receive side, and only has the outgoing spot updated.
void PskPanel::TXFreq_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.TXFreq_Change"), [this] {
        if (!shellLinks().modeIsPsk())
            return;
        const double kHz = offsetsLabelKHz(TXFreq);
        if (kHz == LastTXFreq)
            return;
        LastTXFreq = kHz;
        if (QLineEdit *item = suitelinks::radio::servedItem(suitelinks::radio::ServedItem::Freq))
            item->setText(offsetsMHzText(kHz));
        shellLinks().updateOutgoingSpot();
    });
}

} // namespace psk
