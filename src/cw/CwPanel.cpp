// The main window's CW panel: its buttons, the speed box and its steps, and
// the frequency labels' reports to the partners and the spot.
#include "cw/CwPanel.h"

#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/CwShellLinks.h"
#include "cw/WinKeyModule.h"
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "platform/Numbers.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cw {

namespace {

// 1 Shift, 2 Ctrl, 4 Alt.
int shiftMask(Qt::KeyboardModifiers modifiers)
{
    // The bits combine, so Ctrl with Shift gives 2 + 1 = 3. step() compares the whole value with
    // 2, which is why Ctrl counts there when held alone and not together with another modifier.
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// The speed box's typed keys pass its filter first.
class WPMKeyFilter final : public QObject
{
public:
    // The speed box is passed as the parent and deletes the filter with itself. The panel is held
    // by reference, so it has to outlive the box.
    WPMKeyFilter(QObject *parent, CwPanel &panel) : QObject(parent), m_panel(panel) {}

protected:
    // Reduces a key press to one character code for WPM_KeyPress and inverts the answer, because a
    // filter that returns true swallows the event. A typed 5 arrives as 53 and goes on to the box;
    // a typed a arrives as 97 and stops here. Text set from code does not pass this way, so
    // WPM_Change cannot count on digits.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        int ascii = 0;
        // Enter and Backspace are recognised by key rather than by text, so WPM_KeyPress gets 13
        // and 8 whatever text the event carries.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            ascii = 13;
        else if (key->key() == Qt::Key_Backspace)
            ascii = 8;
        else if (!key->text().isEmpty())
            ascii = key->text().at(0).unicode();
        else
            return false; // arrows and the like move the caret
        return !m_panel.WPM_KeyPress(ascii);
    }

private:
    CwPanel &m_panel;
};

} // namespace

// Creates no controls: the pointers stay null until the create methods and place() have run, and
// most methods use them unchecked.
CwPanel::CwPanel(QWidget &window)
    : m_window(window)
{
}

QString CwPanel::wpmText() const
{
    return WPM->text();
}

// The box reports a change of text only, so setting the text it already holds does not run
// WPM_Change and applies nothing.
void CwPanel::setWpmText(const QString &text)
{
    WPM->setText(text);
}

// A real click has already stored its modifiers through WPMUpCmd_MouseDown, as the button emits
// pressed before clicked. A direct call uses whatever WPMShift holds.
void CwPanel::WPMUpCmd_Click()
{
    step(1, true);
}
void CwPanel::WPMDownCmd_Click()
{
    step(1, false);
}
// The size of 2 gives way to 5 when WPMShift is 2, because step() reads the same field for these
// steps as for the buttons.
void CwPanel::WPMUp2()
{
    step(2, true);
}
void CwPanel::WPMDown2()
{
    step(2, false);
}

// Shared by all four step commands. The new speed is not applied here: setting the text runs
// WPM_Change, which saves it. The pot is unticked and the focus restored even when the speed stays
// as it was.
void CwPanel::step(qint16 size, bool up)
{
    common::trapErrors(QStringLiteral("MorvaneMain.WPMStep"), [this, size, up] {
        const qint16 by = WPMShift == 2 ? qint16(5) : size;
        common::Common::DebugLog(QStringLiteral("MorvaneMain.WPM") +
                                 (up ? QStringLiteral("Up") : QStringLiteral("Down")) +
                                 QStringLiteral(", WPM = ") + WPM->text());
        bool converts = false;
        // Text that is blank, not a whole number or too large for a short counts as 0. Stepping up
        // from an empty box by 1 therefore gives 1, and stepping down leaves the text alone.
        const int wpm = WPM->text().trimmed().toShort(&converts);
        const int now = converts ? wpm : 0;
        // Done before the text is set, since setText runs WPM_Change at once, within the call.
        suitelinks::radio::suppressCWSpeedUpdate(false);
        // The comparison for stepping down is strict, so the result is at least 1: with a step of
        // 5, a speed of 6 becomes 1 and a speed of 5 stays 5.
        if (up)
            WPM->setText(QString::number(now + by));
        else if (now > by)
            WPM->setText(QString::number(now - by));
        clearSpeedPot();
        shellLinks().restoreFocus();
    });
}

// A manual speed: the chip's pot no longer sets it. The box's click sees
// the flag and tells the chip nothing; the speed goes by the box's change.
void CwPanel::clearSpeedPot()
{
    // isVisible is also false while a parent of the box is hidden, so in that state the tick is
    // left as it is.
    if (!CWWinKeySpeedPotCheck->isVisible())
        return;
    // Must be set before the box changes: toggled is delivered inside setChecked, and
    // CWWinKeySpeedPotCheck_Click reads the flag there.
    SetInhibitSpeedPotUpdateFlag(true);
    CWWinKeySpeedPotCheck->setChecked(false);
    QCoreApplication::processEvents();
    // If the box was already unticked, toggled does not fire and nobody has cleared the flag. Left
    // set, it would make the handler ignore the user's next click on the box.
    SetInhibitSpeedPotUpdateFlag(false);
}

// Runs before the character reaches the box, so the pot is unticked ahead of the change that
// WPM_Change applies. Enter is acted on here yet still answers false, which keeps it from the line
// edit. An error raised before the key is accepted also leaves the answer false.
bool CwPanel::WPM_KeyPress(int keyAscii)
{
    bool accepted = false;
    common::trapErrors(QStringLiteral("MorvaneMain.WPM_KeyPress"), [&] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.WPM_KeyPress, KeyAscii = ") +
                                 QString::number(keyAscii));
        suitelinks::radio::suppressCWSpeedUpdate(false);
        if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8) {
            accepted = true;
            clearSpeedPot();
        } else if (keyAscii == 13) {
            shellLinks().restoreFocus();
        }
    });
    return accepted;
}

// The repeating macro is ended before the transmitter starts, so the repetition is no longer
// active when StartTransmit runs.
void CwPanel::CWStartCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.CWStartCmd_Click"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.CWStartCmd_Click"));
        shellLinks().terminateRepeatMacro();
        CWXcvr::StartTransmit();
        shellLinks().restoreFocus();
    });
}

// Here the transmitter is stopped first and the macro ended after it. Unlike the abort, this
// leaves the text in the transmit pane.
void CwPanel::CWStopCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.CWStopCmd_Click"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.CWStopCmd_Click"));
        CWXcvr::StopTransmit();
        shellLinks().terminateRepeatMacro();
        shellLinks().restoreFocus();
    });
}

void CwPanel::CWAbortCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.CWAbortCmd_Click"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.CWAbortCmd_Click"));
        CWXcvr::AbortTransmit();
        shellLinks().terminateRepeatMacro();
        shellLinks().clearTransmitPane();
        shellLinks().restoreFocus();
    });
}

// QLabel has no signal for a changed text, so whoever sets the label has to call this afterwards.
void CwPanel::CWReceiveFreq_change()
{
    frequencyChanged(CWReceiveFreq, true);
}

void CwPanel::CWTransmitFreq_change()
{
    frequencyChanged(CWTransmitFreq, false);
}

// Reads the label as kHz, hands it to the served item as MHz and refreshes the outgoing spot. A
// receive label of "7,026.200" gives 7026.2 kHz, "7.0262" for the partners and "7,026.2" for the
// spot. The transmit label does not set the spot's frequency.
void CwPanel::frequencyChanged(QLabel *label, bool receive)
{
    if (!shellLinks().isMode(common::OperatingMode::CW))
        return;
    // Text that does not convert becomes 0 and is dropped by the test for a positive frequency
    // below.
    const platform::Result<double> converted = platform::textToDouble(label->text().trimmed());
    const double kHz = converted ? *converted : 0.0;
    // Declared outside the trapped block, like the frequency and the item, so the log lines after
    // a failure can still report it.
    bool needPulse = false;
    // The server and the spot window are not brought up for this: before
    // they load there is no partner and no spot to tell.
    QLineEdit *item = suitelinks::radio::servedItem(receive ? suitelinks::radio::ServedItem::RXFreq
                                                            : suitelinks::radio::ServedItem::Freq);
    const bool done = common::trapErrors(
        receive ? QStringLiteral("MorvaneMain.CWReceiveFreq_change")
                : QStringLiteral("MorvaneMain.CWTransmitFreq_change"),
        [&] {
            // Written as a negated comparison, so a NaN is turned away as well as zero and
            // negatives. This return leaves just the lambda; it is no failure, and nothing is
            // logged.
            if (!(kHz > 0.0))
                return;
            const QString mhz = platform::formatNumber(kHz / 1000.0, QStringLiteral("###.######"));
            // The partners hear the same frequency again, as another mode may
            // have written it.
            if (item) {
                // Compared before the text is set, because afterwards the two would always match.
                // A line edit given its own text emits no change, hence the pulse.
                needPulse = item->text() == mhz;
                item->setText(mhz);
                if (needPulse)
                    suitelinks::radio::pulseText(item);
            }
            if (receive)
                shellLinks().setSpotFrequency(
                    platform::formatNumber(kHz, QStringLiteral("###,###.0")));
            shellLinks().updateOutgoingSpot();
        });
    // Reached when the block failed: the label's raw text, the parsed kHz, the pulse decision and
    // the item's text are logged to show how far it got.
    if (!done) {
        using common::Common::WriteLogLine;
        WriteLogLine((receive ? QStringLiteral("MorvaneMain.CWReceiveFreq.Caption = ")
                              : QStringLiteral("MorvaneMain.CWTransmitFreq.Caption = ")) +
                     label->text());
        WriteLogLine(QStringLiteral("theFreq   = ") + QString::number(kHz));
        WriteLogLine(QStringLiteral("NeedPulse = ") +
                     (needPulse ? QStringLiteral("True") : QStringLiteral("False")));
        WriteLogLine((receive ? QStringLiteral("DDEServer.RXFreq.Text = ")
                              : QStringLiteral("DDEServer.Freq.Text = ")) +
                     (item ? item->text() : QString()));
    }
}

// Needs the buttons and boxes to exist already, and CWAbortCmd is made as late as place(). The
// flag is set on the first call, so a control still null then would stay unconnected for good.
void CwPanel::connectButtons()
{
    if (m_buttonsConnected)
        return;
    m_buttonsConnected = true;
    QObject::connect(CWStartCmd, &QPushButton::clicked, &m_window, [this] { CWStartCmd_Click(); });
    QObject::connect(CWStopCmd, &QPushButton::clicked, &m_window, [this] { CWStopCmd_Click(); });
    QObject::connect(CWAbortCmd, &QPushButton::clicked, &m_window, [this] { CWAbortCmd_Click(); });
    QObject::connect(WPMUpCmd, &QPushButton::clicked, &m_window, [this] { WPMUpCmd_Click(); });
    QObject::connect(WPMDownCmd, &QPushButton::clicked, &m_window, [this] { WPMDownCmd_Click(); });
    // The modifiers are taken at the press, which comes before the click, so the step that follows
    // sees the right WPMShift. A press without modifiers stores 0 and so ends an earlier Ctrl.
    QObject::connect(WPMUpCmd, &QPushButton::pressed, &m_window, [this] {
        WPMUpCmd_MouseDown(qint16(shiftMask(QGuiApplication::keyboardModifiers())));
    });
    QObject::connect(WPMDownCmd, &QPushButton::pressed, &m_window, [this] {
        WPMDownCmd_MouseDown(qint16(shiftMask(QGuiApplication::keyboardModifiers())));
    });
    // These use clicked, not toggled, so ticking a box from code, as setTune does, leaves the
    // focus where it is.
    for (QCheckBox *box : {CWModemImmediateTransmitCheck, CWTuneCheck})
        QObject::connect(box, &QCheckBox::clicked, &m_window, [this] { shellLinks().restoreFocus(); });
}

void CwPanel::WPMUpCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

void CwPanel::WPMDownCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

// Makes the controls whose handlers are connected at once; place() later takes them into the
// transmit frame, so this has to run before it.
void CwPanel::createCWPanelControls()
{
    WPM = new QLineEdit(QStringLiteral("20"), &m_window);
    WPM->setObjectName(QStringLiteral("WPM"));
    CWTuneCheck = new QCheckBox(QStringLiteral("tune"), &m_window);
    // Connected after the box received its initial "20", so that default is not saved over the
    // stored speed.
    QObject::connect(WPM, &QLineEdit::textChanged, &m_window, [this] { WPM_Change(); });
    WPM->installEventFilter(new WPMKeyFilter(WPM, *this));
    MainCWPTTCheck = new QCheckBox(QStringLiteral("PTT"), &m_window);
    MainCWPTTCheck->setObjectName(QStringLiteral("MainCWPTTCheck"));
    // toggled also fires when code changes the tick, so a change of the setting that reaches the
    // box runs the handler too.
    QObject::connect(MainCWPTTCheck, &QCheckBox::toggled, &m_window, [this] { MainCWPTTCheck_Click(); });
    CWModemImmediateTransmitLabel = new QLabel(QStringLiteral("cmd"), &m_window);
    CWModemImmediateTransmitLabel->setObjectName(QStringLiteral("CWModemImmediateTransmitLabel"));
    CWWinKeySpeedPotCheck = new QCheckBox(&m_window);
    CWWinKeySpeedPotCheck->setObjectName(QStringLiteral("CWWinKeySpeedPotCheck"));
    // Ticked before its handler is connected below, so the starting state tells the chip nothing
    // and saves nothing.
    CWWinKeySpeedPotCheck->setChecked(true);
    WinKeyPotLabel = new QLabel(QStringLiteral("WinKey  speed"), &m_window);
    WinKeyPotLabel->setObjectName(QStringLiteral("WinKeyPotLabel"));
    // Shown only while WinKey keying is applied.
    CWWinKeySpeedPotCheck->hide();
    WinKeyPotLabel->hide();
    QObject::connect(CWWinKeySpeedPotCheck, &QCheckBox::toggled, &m_window, [this] { CWWinKeySpeedPotCheck_Click(); });
    WPMUpCmd = new QPushButton(QStringLiteral("+"), &m_window);
    WPMUpCmd->setObjectName(QStringLiteral("WPMUpCmd"));
    WPMDownCmd = new QPushButton(QStringLiteral("-"), &m_window);
    WPMDownCmd->setObjectName(QStringLiteral("WPMDownCmd"));
    CWLED = new QFrame(&m_window);
    CWLED->setObjectName(QStringLiteral("CWLED"));
    CWLED->setFrameShape(QFrame::Box);
    // Without this the frame would not paint its Window colour, and the indicator's colour is set
    // through that palette role.
    CWLED->setAutoFillBackground(true);
    CWLED->resize(12, 12);
    QPalette black = CWLED->palette();
    black.setColor(QPalette::Window, Qt::black);
    CWLED->setPalette(black);
}

// Runs for each change of the tick, from the user or from code. A set flag marks a change from
// code: it is used up here, and neither the chip nor the settings hear of it.
void CwPanel::CWWinKeySpeedPotCheck_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.CWWinKeySpeedPotCheck_Click"), [this] {
        if (InhibitSpeedPotUpdateFlag) {
            InhibitSpeedPotUpdateFlag = false;
            return;
        }
        WinKeyModule::UpdateIgnoreSpeedPot();
        CWXcvr::SaveCWSettings();
        shellLinks().restoreFocus();
    });
}

// The setting is written only when it differs from the box. A change that came from the setting
// finds both equal here, which ends the round trip between them.
void CwPanel::MainCWPTTCheck_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.MainCWPTTCheck_Click"), [this] {
        if (config::cwCheck(config::CwCheck::PTTEnable) != MainCWPTTCheck->isChecked())
            config::setCwCheck(config::CwCheck::PTTEnable, MainCWPTTCheck->isChecked());
        shellLinks().restoreFocus();
    });
}

// Runs on each edit, not on Enter: typing 25 into an empty box applies 2 and then 25. Emptying the
// box keeps the speed last applied.
void CwPanel::WPM_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.WPM_Change"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.WPM_Change, MorvaneMain.WPM.Text = ") +
                                 WPM->text());
        if (WPM->text().trimmed().isEmpty())
            return;
        CWXcvr::SaveWPM();
    });
}

// --- What the other rooms ask of this one ------------------------------------------

void CwPanel::createStartCmd(QWidget *window)
{
    CWStartCmd = new QPushButton(QStringLiteral("Start"), window);
}

void CwPanel::createImmediateTransmitCheck(QWidget *window)
{
    CWModemImmediateTransmitCheck = new QCheckBox(QStringLiteral("cmd"), window);
}

void CwPanel::createStopCmd(QWidget *window)
{
    CWStopCmd = new QPushButton(QStringLiteral("Stop"), window);
}

void CwPanel::createTransmitFreq(QWidget *window)
{
    CWTransmitFreq = new QLabel(QStringLiteral("0"), window);
    // An explicit hide, so that showing the window does not bring the label up before place() has
    // positioned it.
    CWTransmitFreq->setVisible(false);
}

void CwPanel::createReceiveFrame(QWidget *window)
{
    CWReceiveFrame = new QGroupBox(QStringLiteral("CW receive"), window);
    // The top of 160 is the part place() keeps; the left edge, width and height are replaced there
    // by the layout's.
    CWReceiveFrame->setGeometry(8, 160, 880, 50);
    CWReceiveFrame->hide();
}

// Expects createCWPanelControls and the four other controls' create methods to have run, as it
// uses their controls unchecked. It makes the remaining ones, hands all to their frames, sizes the
// readings and evens out the frames.
void CwPanel::place(QWidget *window, const Layout &layout)
{
    CWTransmitFrame = new QGroupBox(QStringLiteral("CW transmit"), window);
    CWTransmitFrame->setObjectName(QStringLiteral("CWTransmitFrame"));
    CWTransmitFrame->hide(); // until CW is enabled
    // These two boxes are captioned by the labels beside them, which the
    // keying path shows and hides with them.
    CWModemImmediateTransmitCheck->setText({});
    CWModemImmediateTransmitLabel->setBuddy(CWModemImmediateTransmitCheck);
    WinKeyPotLabel->setBuddy(CWWinKeySpeedPotCheck);
    CWReceiveFrame->setGeometry(layout.receive.x(), CWReceiveFrame->y(), layout.receive.width(),
                                layout.receive.height());
    CWTransmitFrame->setGeometry(layout.transmit);
    CWReceiveFreq = new QLabel(QStringLiteral("0"), window);
    CWReceiveFreq->setObjectName(QStringLiteral("CWReceiveFreq"));
    CWAbortCmd = new QPushButton(QStringLiteral("Abort"), window);
    // Starts disabled, so a click does nothing until the button is enabled elsewhere.
    CWAbortCmd->setEnabled(false);
    CWTransmitFreq->show();
    // The label is tied to its control as buddy and owned by the window it is created on.
    const auto caption = [window](QWidget *control, const char *text) {
        auto *label = new QLabel(QLatin1String(text), window);
        label->setBuddy(control);
        return label;
    };
    const auto keyHint = [window](const char *text) {
        return new QLabel(QLatin1String(text), window);
    };
    // The order in each list matters, since adopt takes the controls in their designed order; a
    // new control belongs at its place in the row, not at the end.
    layout.adopt(CWReceiveFrame, {caption(CWReceiveFreq, "Freq:"), CWReceiveFreq});
    layout.adopt(CWTransmitFrame,
                 {caption(CWTransmitFreq, "Freq:"), CWTransmitFreq, caption(WPM, "WPM"), WPM,
                  WPMDownCmd, WPMUpCmd, CWStartCmd, keyHint("F2"), CWStopCmd, keyHint("F4"),
                  CWAbortCmd, keyHint("Esc"), CWTuneCheck, CWLED, MainCWPTTCheck,
                  CWModemImmediateTransmitLabel, CWModemImmediateTransmitCheck, WinKeyPotLabel,
                  CWWinKeySpeedPotCheck});
    // The frequency readings start as "0": they get the room of the longest
    // frequency of the band list (2 m), as the frequency boxes do.
    for (QLabel *reading : {CWReceiveFreq, CWTransmitFreq})
        reading->resize(reading->fontMetrics().horizontalAdvance(QStringLiteral("148,000.000"))
                            + 2 * reading->margin() + 2,
                        reading->height());
    for (QGroupBox *frame : {CWReceiveFrame, CWTransmitFrame}) {
        // The height is cut to 20 before flow runs, so the 50 from createReceiveFrame does not
        // carry over into the comparison below.
        frame->resize(frame->width(), 20);
        layout.flow(frame, {});
    }
    // Side by side, the two frames share one height.
    const int height = std::max(CWReceiveFrame->height(), CWTransmitFrame->height());
    for (QGroupBox *frame : {CWReceiveFrame, CWTransmitFrame})
        frame->resize(frame->width(), height);
}

int CwPanel::receiveFrameHeight() const
{
    return CWReceiveFrame->height();
}

void CwPanel::setStartEnabled(bool enabled)
{
    CWStartCmd->setEnabled(enabled);
}

bool CwPanel::stopEnabled() const
{
    return CWStopCmd->isEnabled();
}


// Can be asked before the box exists and then answers no. tuneOn and setTune have no such check,
// so ask this first when the panel may not be built.
bool CwPanel::tuneUsable() const
{
    return CWTuneCheck && CWTuneCheck->isEnabled();
}

bool CwPanel::tuneOn() const
{
    return CWTuneCheck->isChecked();
}

void CwPanel::setTune(bool on)
{
    CWTuneCheck->setChecked(on);
}

bool CwPanel::immediateTransmit() const
{
    return CWModemImmediateTransmitCheck->isChecked();
}

QString CwPanel::receiveFrequencyText() const
{
    return CWReceiveFreq->text();
}

QString CwPanel::transmitFrequencyText() const
{
    return CWTransmitFreq->text();
}

// The position is relative to the frame's parent widget, the same coordinates placeReceiveFrameTop
// takes.
QRect CwPanel::receiveFrameGeometry() const
{
    return CWReceiveFrame->geometry();
}

QRect CwPanel::transmitFrameGeometry() const
{
    return CWTransmitFrame->geometry();
}

// Moves the frame vertically and keeps its left edge and size, so the shared height set in place()
// survives.
void CwPanel::placeReceiveFrameTop(int top)
{
    CWReceiveFrame->move(CWReceiveFrame->x(), top);
}

void CwPanel::placeTransmitFrameTop(int top)
{
    CWTransmitFrame->move(CWTransmitFrame->x(), top);
}

} // namespace cw
