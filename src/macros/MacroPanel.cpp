// The main window's macro procedures; those not filled yet record their
// calls until the macro interpreter fills them.
#include "macros/MacroPanel.h"

#include "common/ErrorTrap.h"
#include "display/FontCheck.h"
#include "display/PSKDisplay.h"
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "logging/PSKMinilog.h"
#include "macros/MacroColors.h"
#include "macros/MacroLanguage.h"
#include "macros/MacroSender.h"
#include "macros/MacroShellLinks.h"
#include "mainwindow/KeyActions.h"
#include "mainwindow/QSOFields.h"
#include "mainwindow/TransmitPane.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "psk/PskPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"
#include "macros/MacroSlots.h"
#include "macros/MorvaneMacros.h"
#include "macros/MacroToolTipForm.h"
#include "macros/RepeatMacroForm.h"
#include "mainwindow/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace macros {

using mainwindow::twipsRect;

namespace {

// Design places in twips, within the macro frame.
constexpr int kButtonWidth = 975;
constexpr int kButtonHeight = 240;
constexpr int kRowTop[2] = {420, 720};
// Columns are 1080 apart except between the fourth and fifth, where the step is 1560. The fourth
// button ends at 3360 + 975 = 4335 and the fifth starts at 4920, which leaves the gap for the ALT
// box at 4480.
constexpr int kButtonLeft[8] = {120, 1200, 2280, 3360, 4920, 6000, 7080, 8160};
// The first row's labels lie above its buttons (240 against 420), the second row's below them
// (1000 against 720).
constexpr int kLabelTop[2] = {240, 1000};
constexpr int kLabelWidth = 735;
constexpr int kLabelHeight = 180;
// Each label starts 120 right of its button, which centres it: (975 - 735) / 2 = 120.
constexpr int kLabelLeft[8] = {240, 1320, 2400, 3480, 5040, 6120, 7200, 8280};
constexpr int kAltBoxLeft = 4480;
constexpr int kAltBoxTop = 540;
constexpr int kAltBoxSide = 288;
constexpr int kAltLabelLeft = 4395;
constexpr int kAltLabelTop = 360;
constexpr int kAltLabelWidth = 480;
constexpr int kFrameHeight = 1185; // down to the second row's labels

// Changes one role in a copy of the label's palette, so setting the text colour leaves the
// background as it was, and the other way round.
void setColor(QLabel *label, QPalette::ColorRole role, qint32 color)
{
    QPalette palette = label->palette();
    palette.setColor(role, macroColor(color));
    label->setPalette(palette);
}

} // namespace

AltBox::AltBox(QWidget *parent)
    : QWidget(parent)
{
    // Without this a plain child widget does not paint its Window colour, and the white set below
    // would not show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setToolTip(QStringLiteral("click to select or deselect the second bank of macros"));
}

// Changes the picture only and does not call onClick, so showBank can set the tick without
// starting another bank switch.
void AltBox::setTicked(bool ticked)
{
    if (ticked == m_ticked)
        return;
    m_ticked = ticked;
    update();
}

// Nine strokes side by side, in the box's twips, make the tick bold.
void AltBox::paintEvent(QPaintEvent *)
{
    if (!m_ticked)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = mainwindow::toTwips(width());
    const double h = mainwindow::toTwips(height());
    // After this scaling one drawing unit is one twip, so the offsets below are twips whatever the
    // box's size in pixels.
    painter.scale(width() / w, height() / h);
    QPen pen(Qt::black);
    // A cosmetic pen keeps its width in pixels; otherwise the scaling would thin the strokes as
    // well.
    pen.setCosmetic(true);
    painter.setPen(pen);
    // Each pass draws the short stroke down to the foot, a third of the way across, and the long
    // stroke up to the right. The offset d shifts the whole tick sideways from -4 to 4 twips.
    for (int d = -4; d <= 4; ++d) {
        const QPointF bottom(0.95 * w / 3 + d, 0.95 * h);
        painter.drawLine(QPointF(0.05 * w + d, 0.95 * h / 2), bottom);
        painter.drawLine(bottom, QPointF(0.95 * w + d, 0.05 * h));
    }
}

void AltBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the box before release does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
}

MacroPanel::MacroPanel(QWidget &window)
    : m_window(window)
{
    MacroLoopTimer.setObjectName(QStringLiteral("MacroLoopTimer"));
    MacroLoopTimer.setInterval(500);
    // Kept as a callable member that the tooltip procedures ask. The popup counts as foreground
    // too, so its becoming active does not hide it; with no active window of this application the
    // answer is false.
    mainWindowInForeground = [this] {
        const QWidget *active = QApplication::activeWindow();
        return active
               && (active == &m_window || active == MacroToolTipForm::loaded());
    };
}

namespace {

// Turns the presses on a macro button into its procedures; a left release
// inside the button is its click.
class ButtonEvents : public QObject
{
public:
    // The parent is the button itself, which therefore owns the filter and deletes it.
    ButtonEvents(MacroPanel &panel, qint16 index, QObject *parent)
        : QObject(parent),
          m_panel(panel),
          m_index(index)
    {
    }

protected:
    // Packs the keys into bits: Shift 1, Control 2, Alt 4, so Control with Shift gives 3.
    // MacroCmd_MouseDown tests bit 2 for the edit gesture.
    static qint16 shiftOf(Qt::KeyboardModifiers m)
    {
        return qint16((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0)
                      | (m & Qt::AltModifier ? 4 : 0));
    }

    // Returning true consumes presses and releases here; leaving and moving return false, so the
    // label still gets them.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Leave) {
            // Off the button is onto the rest of the main window.
            m_panel.ResetMacroToolTipForm();
            return false;
        }
        if (event->type() != QEvent::MouseButtonPress
            && event->type() != QEvent::MouseButtonRelease
            && event->type() != QEvent::MouseMove)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseMove) {
            // A move event has no single button that caused it, so the set of held buttons is read
            // instead.
            const Qt::MouseButtons b = mouse->buttons();
            m_panel.MacroCmd_MouseMove(
                m_index, qint16((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0)),
                shiftOf(mouse->modifiers()), float(mouse->position().x()),
                float(mouse->position().y()));
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            // A button other than the right one, the middle one included, is passed on as 1.
            m_panel.MacroCmd_MouseDown(m_index, mouse->button() == Qt::RightButton ? 2 : 1,
                                       shiftOf(mouse->modifiers()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // The button is raised before the click runs the macro, which may take long. A right
            // release raises it too but does not click.
            m_panel.MacroCmd_MouseUp(m_index);
            const auto *label = static_cast<QWidget *>(watched);
            if (mouse->button() == Qt::LeftButton
                && label->rect().contains(mouse->position().toPoint()))
                m_panel.MacroCmd_Click(m_index);
            return true;
        }
        return false;
    }

private:
    MacroPanel &m_panel;
    qint16 m_index;
};

} // namespace

// Needs MacroFrame, so createFrame must have run before. The buttons are labels made to look
// raised; the event filter gives them their clicks.
void MacroPanel::createMacroControls()
{
    QFont small = display::withStoredFace(MacroFrame->font(), QLatin1String(display::kSmallFaceName));
    small.setPointSizeF(7);
    for (std::size_t i = 0; i < MacroCmd.size(); ++i) {
        QLabel *button = new QLabel(MacroFrame);
        button->setObjectName(QStringLiteral("MacroCmd%1").arg(i));
        button->setAlignment(Qt::AlignCenter);
        button->setAutoFillBackground(true);
        button->setFrameShape(QFrame::Panel);
        button->setFrameShadow(QFrame::Raised);
        button->setFont(small);
        button->setToolTip(QStringLiteral(
            "click or strike function key to invoke macro; hold control key to edit macro"));
        MacroCmd[i] = button;
        // Without tracking, moves arrive only while a button is held, and hovering would not start
        // the tooltip.
        button->setMouseTracking(true);
        button->installEventFilter(new ButtonEvents(*this, qint16(i), button));
        QLabel *label = new QLabel(keyLabel(int(i), false), MacroFrame);
        label->setObjectName(QStringLiteral("MacroLabel%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(small);
        MacroLabel[i] = label;
    }
    AltCheckbox = new AltBox(MacroFrame);
    AltCheckbox->setObjectName(QStringLiteral("AltCheckbox"));
    AltCheckbox->onClick = [this] { AltCheckbox_Click(); };
    AltLabel = new QLabel(QStringLiteral("ALT"), MacroFrame);
    AltLabel->setFont(small);
    placeMacroControls();
}

// The index counts along the first row and then the second: 11 is row 1, column 3, so its button
// stands at left 3360, top 720.
void MacroPanel::placeMacroControls()
{
    for (std::size_t i = 0; i < MacroCmd.size(); ++i) {
        const int row = int(i) / 8;
        const int column = int(i) % 8;
        MacroCmd[i]->setGeometry(
            twipsRect(kButtonLeft[column], kRowTop[row], kButtonWidth, kButtonHeight));
        MacroLabel[i]->setGeometry(
            twipsRect(kLabelLeft[column], kLabelTop[row], kLabelWidth, kLabelHeight));
    }
    AltCheckbox->setGeometry(twipsRect(kAltBoxLeft, kAltBoxTop, kAltBoxSide, kAltBoxSide));
    AltLabel->setGeometry(twipsRect(kAltLabelLeft, kAltLabelTop, kAltLabelWidth, kLabelHeight));
    // Only the height is set here; the width stays as placeFrame left it.
    MacroFrame->resize(MacroFrame->width(), mainwindow::toPixels(kFrameHeight));
}

// The key labels follow the bank in any case. Titles and colours need the macro window, and
// loaded() is asked so that showing a bank does not create it.
void MacroPanel::showBank(bool altBank)
{
    AltCheckbox->setTicked(altBank);
    const MorvaneMacros *window = MorvaneMacros::loaded();
    for (std::size_t i = 0; i < MacroCmd.size(); ++i) {
        const auto button = qint16(i);
        MacroLabel[i]->setText(keyLabel(button, altBank));
        if (!window)
            continue;
        const auto slot = qint16(slotForButton(button, altBank));
        setButtonTitle(button, window->MacroTitle[std::size_t(slot)]->text());
        setButtonForeColor(button, window->fontColor(slot));
        setButtonBackColor(button, window->buttonColor(slot));
    }
}

// The at() here and in the two colour setters throws on an index outside the buttons instead of
// writing past them.
void MacroPanel::setButtonTitle(qint16 button, const QString &title)
{
    MacroCmd.at(std::size_t(button))->setText(title);
}

void MacroPanel::setButtonForeColor(qint16 button, qint32 color)
{
    setColor(MacroCmd.at(std::size_t(button)), QPalette::WindowText, color);
}

void MacroPanel::setButtonBackColor(qint16 button, qint32 color)
{
    setColor(MacroCmd.at(std::size_t(button)), QPalette::Window, color);
}

void MacroPanel::setButtonFont(const QFont &font)
{
    for (QLabel *button : MacroCmd)
        button->setFont(font);
}

// The first button can answer for the rest because createMacroControls and setButtonFont give them
// one common font.
QFont MacroPanel::buttonFont() const
{
    return MacroCmd[0]->font();
}

void MacroPanel::AltCheckbox_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.AltCheckbox_Click"), [this] {
        // The state is read before the switch: if the ALT bank is on now, the click asks for bank
        // 1, the normal one.
        const qint16 bank = display::PSKDisplay::AltChecked() ? 1 : 2;
        if (bank == 1)
            display::PSKDisplay::DisplayNormalMacros();
        else
            display::PSKDisplay::DisplayAltMacros();
        MorvaneMacros::instance().UpdateMacroFrameCaption(bank);
        shellLinks().restoreFocus();
    });
}

// Call this once; a second call would connect the timers again and run their procedures twice a
// tick. With the window as context, the connections end when it is destroyed.
void MacroPanel::connectSignals()
{
    QObject::connect(&MacroLoopTimer, &QTimer::timeout, &m_window,
                     [this] { MacroLoopTimer_Timer(); });
    if (QTimer *tip = shellLinks().toolTipTimer())
        QObject::connect(tip, &QTimer::timeout, &m_window, [this] { ToolTipTimer_Timer(); });
}

// Does nothing when no repeat is active, so callers need not ask first. The form's timer is
// stopped before the form closes, so it cannot start another round.
void MacroPanel::TerminateRepeatMacro()
{
    common::trapErrors(QStringLiteral("MorvaneMain.TerminateRepeatMacro"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.TerminateRepeatMacro"));
        if (!RepeatMacroActive)
            return;
        if (RepeatMacroForm *form = RepeatMacroForm::loaded()) {
            form->MacroRepeatTimer.stop();
            form->closeWindow();
        }
        RepeatMacroActive = false;
    });
}

// Every transmitter's return to receive counts down, whatever it sent.
void MacroPanel::CheckRepeatMacro()
{
    common::trapErrors(QStringLiteral("MorvaneMain.CheckRepeatMacro"), [this] {
        if (!RepeatMacroActive)
            return;
        common::Common::DebugLog(QStringLiteral("MorvaneMain.CheckRepeatMacro: repetitions = ")
                                 + QString::number(RepeatMacroReps));
        // The count includes the transmission just ended: with 3 repetitions the first return to
        // receive leaves 2 and starts the timer, and the third leaves 0 and ends the repeat.
        --RepeatMacroReps;
        if (RepeatMacroReps <= 0) {
            TerminateRepeatMacro();
            return;
        }
        RepeatMacroForm &form = RepeatMacroForm::instance();
        form.RepsRemaining->setText(QString::number(RepeatMacroReps));
        // The interval is in seconds, at most 30, and the timer takes milliseconds: 10 becomes
        // 10000.
        form.MacroRepeatTimer.start(std::min(int(RepeatMacroInterval), 30) * 1000);
    });
}

// The slot depends on the bank selected at the moment of the call, so it has to be worked out anew
// for each event.
qint16 MacroPanel::slotOfButton(qint16 index)
{
    return qint16(slotForButton(index, display::PSKDisplay::AltChecked()));
}

void MacroPanel::MacroCmd_Click(qint16 index)
{
    using common::Common::DebugLog;
    // Declared outside the trapped block so that the code after it can clear MacroInProgress even
    // when the macro ended in an error. A click refused at the first test leaves it false and so
    // does not clear the flag of the run in progress.
    bool ran = false;
    common::trapErrors(QStringLiteral("MorvaneMain.MacroCmd_Click"), [&] {
        DebugLog(QStringLiteral("MorvaneMain.MacroCmd_Click: start"));
        if (MacroInProgress) {
            DebugLog(QStringLiteral("   MacroInProgress = True"));
            return;
        }
        // Both flags come from MacroCmd_MouseDown, which runs before the release's click. The
        // pending Shift F10 mark is dropped because no macro will run to use it up.
        if (EditMacroGesture || IgnoreMacrocmd_Click) {
            DebugLog(EditMacroGesture ? QStringLiteral("   EditMacroGesture = True")
                                      : QStringLiteral("   IgnoreMacrocmd_Click = True"));
            shellLinks().setShiftF10Pressed(false);
            return;
        }
        // Starting a macro by hand ends a repeat in progress; the new macro may then start its own
        // in ExecuteMacro.
        if (RepeatMacroActive)
            TerminateRepeatMacro();
        MacroInProgress = true;
        ran = true;
        ExecuteMacro(slotOfButton(index), 1);
        if (MacroFocusChange) {
            // The macro put the focus where it wants it.
        } else if (RepeatMacroActive && m_window.isVisible()) {
            if (config::contestMode())
                shellLinks().focusCallsign();
            else
                shellLinks().focusTransmitPane();
        } else {
            shellLinks().restoreFocus();
        }
        DebugLog(QStringLiteral("MorvaneMain.MacroCmd_Click: complete"));
    });
    if (ran)
        MacroInProgress = false;
}

// Decides what the following click means. A right press or Control opens the slot for editing;
// another press only prepares the run, which MacroCmd_Click starts on release.
void MacroPanel::MacroCmd_MouseDown(qint16 index, qint16 button, qint16 shift)
{
    using common::Common::DebugLog;
    common::trapErrors(QStringLiteral("MorvaneMain.Macrocmd_MouseDown"), [&] {
        DebugLog(QStringLiteral("MorvaneMain.Macrocmd_MouseDown: start"));
        // Cleared on every press, or one refused edit would block later clicks.
        IgnoreMacrocmd_Click = false;
        MacroCmd.at(std::size_t(index))->setFrameShadow(QFrame::Sunken);
        const bool alt = display::PSKDisplay::AltChecked();
        MorvaneMacros &window = MorvaneMacros::instance();
        window.BankSel[alt ? 2 : 1]->setChecked(true);
        const qint16 slot = slotOfButton(index);
        if (button == 2 || (shift & 2)) {
            DebugLog(QStringLiteral("   CTRL or right-mouse"));
            // Editing is refused while the current mode transmits. The ignore flag then keeps the
            // release of a Control press from running the macro instead.
            if (window.currentModeTransmitting()) {
                IgnoreMacrocmd_Click = true;
                static const char *const kNames[] = {"", "PSK", "RTTY", "CW", "Phone"};
                DebugLog(QStringLiteral("   %1 transmitting")
                             .arg(QLatin1String(
                                 kNames[int(shellLinks().family())])));
                return;
            }
            EditMacroGesture = true;
            if (!window.isVisible())
                window.showAtSavedPlace();
            mainwindow::keys::EditSlot(slot, alt ? common::MacroSlot::kAltOffset : 0);
        } else {
            EditMacroGesture = false;
            const QString contents = window.MacroContents[std::size_t(slot)]->text();
            // The command is looked for in any case. Such a text is expanded already at the press,
            // ahead of the release that runs the macro, and the result is not used here; slot + 1
            // is the one-based macro number.
            if (contents.toLower().contains(QLatin1String("<bidirectional>")))
                window.ExpandMacroContents(true, qint16(slot + 1), contents);
        }
        DebugLog(QStringLiteral("MorvaneMain.Macrocmd_MouseDown: complete"));
    });
}

void MacroPanel::MacroCmd_MouseUp(qint16 index)
{
    common::trapErrors(QStringLiteral("MorvaneMain.MacroCmd_MouseUp"), [&] {
        MacroCmd.at(std::size_t(index))->setFrameShadow(QFrame::Raised);
    });
}

// False as soon as an abort is asked for, even while the run is still unwinding.
bool MacroPanel::ExecutingMacro() const
{
    return ExecutingMacroFlag && !AbortMacroFlag;
}

// Only raises the flag; ExecuteMacro learns of the stop from the sender's return value and then
// leaves the rest unsent.
void MacroPanel::AbortMacro()
{
    AbortMacroFlag = true;
}

// True from the moment a run's text is found fit to be held back until that text is released or
// the run ends.
bool MacroPanel::DelayCWRTTYTransmission() const
{
    return DelayCWRTTYTransmissionFlag;
}

namespace {

void terminating(const char *reason)
{
    common::Common::DebugLog(QStringLiteral("MorvaneMain.ExecuteMacro: terminating, ")
                             + QLatin1String(reason));
}

// Whether any command of the text, cut as the expander cuts it, logs a QSO.
bool logsQso(const QString &text)
{
    bool logs = false;
    // Scans as a preview with a handler that adds nothing, so no command takes effect and the
    // output is dropped.
    scanMacro(text, false, [&logs](const ScannedCommand &command, QString &) {
        logs = logs || isLoggingCommand(command.cmd);
        return CommandOutcome::done();
    });
    return logs;
}

} // namespace

// Finds the text to run. Slot is changed too: -1 asks for the next round of a repeat and comes
// back as the slot that began it. False means a repeat header was refused and nothing may run.
bool MacroPanel::chooseText(qint16 &slot, QString &text)
{
    MorvaneMacros &window = MorvaneMacros::instance();
    // The saved text has lost its header already, so a later round does not reset the count.
    if (slot == -1) {
        text = RepeatMacroText;
        slot = RepeatMacroSlot;
        return true;
    }
    // Thrown as an error number, which leaves the trapped block in ExecuteMacro.
    if (slot < 0 || slot >= common::MacroSlot::kCount)
        throw int(platform::Err::SubscriptOutOfRange);
    text = window.MacroContents[std::size_t(slot)]->text();
    common::Common::DebugLog(QStringLiteral("   theMacro = ") + text);
    // Leading blanks and case are ignored here; a text without this header is an ordinary macro
    // and runs whole.
    if (!text.trimmed().toUpper().startsWith(QLatin1String("<REPEAT:")))
        return true;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const qsizetype close = text.indexOf(QLatin1Char('>'), colon);
    if (close < 0)
        throw int(platform::Err::InvalidProcedureCall);
    const QString parameters = text.mid(colon + 1, close - colon - 1);
    const qsizetype comma = parameters.indexOf(QLatin1Char(','));
    const auto number = [](const QString &part) {
        // A part that cannot be read as a 16-bit number counts as 0 and is refused below.
        return platform::textToInt16(part.trimmed()).valueOr(0);
    };
    // "<REPEAT:3,10>" gives 3 repetitions and an interval of 10. A single number is taken as the
    // interval with 0 repetitions, so "<REPEAT:10>" ends at the repetitions test.
    RepeatMacroReps = comma < 0 ? qint16(0) : number(parameters.left(comma));
    RepeatMacroInterval = number(comma < 0 ? parameters : parameters.mid(comma + 1));
    if (RepeatMacroInterval < 1) {
        terminating("RepeatMacroInterval < 1");
        return false;
    }
    if (RepeatMacroReps < 1) {
        terminating("RepeatMacroReps < 1");
        return false;
    }
    // Values too large are cut, not refused: an interval of 60 becomes 30 and 40 repetitions
    // become 25.
    RepeatMacroInterval = std::min<qint16>(RepeatMacroInterval, 30);
    RepeatMacroReps = std::min<qint16>(RepeatMacroReps, 25);
    RepeatMacroText = text.mid(close + 1);
    RepeatMacroSlot = slot;
    text = RepeatMacroText;
    // The rest must have exactly one <START> with the first <STOP> after it, because
    // CheckRepeatMacro counts a round at each return to receive.
    const QString upper = text.toUpper();
    const qsizetype start = upper.indexOf(QLatin1String("<START>"));
    const qsizetype stop = upper.indexOf(QLatin1String("<STOP>"));
    if (start < 0) {
        terminating("no <START>");
        return false;
    }
    // 7 is the length of "<START>", so the search resumes just behind the first one.
    if (upper.indexOf(QLatin1String("<START>"), start + 7) >= 0) {
        terminating("more than one <START>");
        return false;
    }
    if (stop < 0) {
        terminating("no <STOP>");
        return false;
    }
    if (stop < start) {
        terminating("<START> must precede <STOP>");
        return false;
    }
    RepeatMacroForm &form = RepeatMacroForm::instance();
    form.RepsRemaining->setText(QString::number(RepeatMacroReps));
    form.show();
    // Lets the form paint before the sending begins.
    QCoreApplication::processEvents();
    common::Common::DebugLog(QStringLiteral("MorvaneMain.ExecuteMacro: repetitions = ")
                             + QString::number(RepeatMacroReps));
    // Set last, so a refused header does not leave a repeat active.
    RepeatMacroActive = true;
    return true;
}

// CW keyed by the transceiver-control application, or RTTY on the external
// modem, holds a run's text back.
bool MacroPanel::holdsBackOutput() const
{
    const auto family = shellLinks().family();
    if (family == common::ModeFamily::CW) {
        // Without a loaded client the answer is false; otherwise the reported capability, the
        // availability and the chosen keying mode must all agree.
        const suitelinks::DDEClient *client = suitelinks::DDEClient::loaded();
        return client && client->XCVRCWCapability.text() == QLatin1String("2")
               && config::xcvrCtrlAppKeyingAvailable()
               && config::cwKeyingMode() == config::CWKeyingMode::XcvrCtrlApp;
    }
    if (family == common::ModeFamily::RTTY) {
        const rtty::RttyPanel *panel = shellLinks().rtty();
        // "X" holds back and "S" does not. Another choice, or no panel, leaves it to whether the
        // active channel is the modem module's receive pane.
        const QString pane = panel ? panel->shownTransmitPaneChoice() : QString();
        if (pane == QLatin1String("X"))
            return true;
        if (pane == QLatin1String("S"))
            return false;
        return rtty::RTTYXcvr::GetActiveChannel() == rtty::RTTYModemModule::GetReceivePane();
    }
    return false;
}

// Needs holdsBackOutput to have been true: a family other than CW is treated as RTTY here.
void MacroPanel::sendHeldBack()
{
    if (shellLinks().family() == common::ModeFamily::CW) {
        cw::CWXcvr::TransmitBufferedCWCharacters();
        return;
    }
    rtty::RTTYModemModule::TransmitBufferedCWTTYCharacters();
    if (config::rttyModemModel().toLower() == QLatin1String("xcvr ctrl app"))
        suitelinks::PSKDDEClient::StopRTTYTransmission();
}

// Runs one macro: choose the text, check the QSO if it logs, expand it, which carries out its
// commands, then send the result. Each early return leaves completed false, and end() still runs
// after the trap.
void MacroPanel::ExecuteMacro(qint16 slot, qint16 repetitions)
{
    // A run started during another's yield must neither lose the operator's
    // abort nor clear the flags the outer run still relies on.
    struct Found
    {
        bool executing, delayed, f10;
    };
    const Found found{ExecutingMacroFlag, DelayCWRTTYTransmissionFlag,
                      shellLinks().shiftF10Pressed()};
    // Read before the depth goes up, so only a run inside another one counts as nested.
    const bool nested = m_runDepth > 0;
    ++m_runDepth;
    const auto end = [&](bool completed) {
        --m_runDepth;
        if (nested) {
            ExecutingMacroFlag = found.executing;
            DelayCWRTTYTransmissionFlag = found.delayed;
            shellLinks().setShiftF10Pressed(found.f10);
        } else {
            ExecutingMacroFlag = false;
            DelayCWRTTYTransmissionFlag = false;
            // An outermost run that was refused, aborted or failed keeps the Shift F10 mark.
            if (completed)
                shellLinks().setShiftF10Pressed(false);
        }
    };
    bool completed = false;
    common::trapErrors(QStringLiteral("MorvaneMain.ExecuteMacro"), [&] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.ExecuteMacro: start"));
        MorvaneMacros &window = MorvaneMacros::instance();
        if (window.GetClearTuneOnMacroExecution()) {
            const MacroShellLinks &links = shellLinks();
            if (cw::CwPanel *cw = links.cw())
                cw->setTune(false);
            if (rtty::RttyPanel *rtty = links.rtty())
                rtty->setTune(false);
            if (psk::PskPanel *psk = links.psk())
                psk->setTune(false);
        }
        // A nested run must not wipe out an abort meant for the run around it.
        if (!nested)
            AbortMacroFlag = false;
        QString text;
        if (!chooseText(slot, text))
            return;
        // This has to come before the expansion below, which would already carry out the macro's
        // commands.
        if (logsQso(text) && !logging::PSKMinilog::ValidQSOInfo()) {
            // As the macro's other errors: a box that says why, nothing sent.
            window.MacroError(qint16(slot + 1), logging::PSKMinilog::RefusalText());
            terminating("PSKMinilog.ValidQSOInfo = false");
            return;
        }
        const QString output = window.ExpandMacroContents(true, qint16(slot + 1), text);
        // With 0 or fewer repetitions nothing is sent, though the commands have run in the
        // expansion; with 2 the text is sent twice in a row.
        const QString toSend = repetitions > 0 ? output.repeated(repetitions) : QString();
        common::Common::DebugLog(QStringLiteral("MorvaneMain.ExecuteMacro, Index = ")
                                 + QString::number(slot));
        common::Common::DebugLog(QStringLiteral("   ") + output);
        DelayCWRTTYTransmissionFlag = false;
        if (holdsBackOutput()) {
            bool start = false;
            bool stop = false;
            // Looks for the control triples: a NUL followed by 19 is a start, by 17 a stop. The
            // bound i + 2 leaves room for the third character, so a cut-off triple at the end does
            // not count.
            for (qsizetype i = 0; i + 2 < toSend.size() && !(start && stop); ++i) {
                if (toSend.at(i) == QChar(0)) {
                    start = start || toSend.at(i + 1) == QChar(19);
                    stop = stop || toSend.at(i + 1) == QChar(17);
                }
            }
            // Text is held back only when it both starts and stops; without one of them it goes
            // out as it is sent.
            DelayCWRTTYTransmissionFlag = start && stop;
        }
        // Set only now, so ExecutingMacro is true for the sending and not yet during this run's
        // expansion.
        ExecutingMacroFlag = true;
        MacroSender sender(*this);
        // True means the run was aborted; held-back text is then not released.
        if (sender.send(toSend)) {
            terminating("AbortMacroFlag = true");
            return;
        }
        if (DelayCWRTTYTransmissionFlag) {
            // The flag falls before the release, so that code asking DelayCWRTTYTransmission
            // meanwhile does not hold the text back again.
            DelayCWRTTYTransmissionFlag = false;
            sendHeldBack();
        }
        completed = true;
        common::Common::DebugLog(QStringLiteral("MorvaneMain.ExecuteMacro: complete"));
    });
    // Stands outside the trap so that the run depth is brought down again after an error as well.
    end(completed);
}

void MacroPanel::MacroLoopTimer_Timer()
{
    // Nothing here enters a menu mode that a key stroke would have to leave.
    MacroLoopTimer.stop();
}

// A true flag tells MacroCmd_Click to leave the focus where the macro put it.
void MacroPanel::SetMacroFocusChange(bool flag, const QString &item)
{
    MacroFocusChange = flag;
    MacroFocusItem = item;
}

void MacroPanel::hidePopup()
{
    if (MacroToolTipForm *popup = MacroToolTipForm::loaded())
        popup->hide();
}

// Prepares the popup's text, size and place when the pointer comes to a new button, then starts
// the timer; ToolTipTimer_Timer shows it.
void MacroPanel::MacroCmd_MouseMove(qint16 index, qint16, qint16, float, float)
{
    common::trapErrors(QStringLiteral("MorvaneMain.MacroCmd_MouseMove"), [&] {
        // Further moves on the same button return here, or each of them would restart the delay
        // and the popup would not appear while the pointer moves.
        if (!mainWindowInForeground() || index == ToolTipMacroIndex)
            return;
        QTimer *tip = shellLinks().toolTipTimer();
        tip->stop();
        hidePopup();
        // Remembered even when no popup will follow, so the checks below run once for each button
        // entered.
        ToolTipMacroIndex = index;
        if (config::setupCheck(config::SetupCheck::Tooltips) == 0)
            return;
        MorvaneMacros &window = MorvaneMacros::instance();
        const auto slot = std::size_t(slotOfButton(index));
        if (!window.MacroExplainCheck[slot]->isChecked())
            return;
        // A preview expansion: fields show their values but commands do not run. The number 0
        // belongs to no macro, and macroErrorMessage has no text for it.
        ToolTipText = explanationText(
            window.ExpandMacroContents(false, 0, window.MacroContents[slot]->text()));
        MacroToolTipForm &popup = MacroToolTipForm::instance();

        constexpr qint64 kTwips = common::Common::kTwipsPerPixel;
        const QFontMetricsF metrics(popup.font());
        const QRect outer = m_window.frameGeometry();
        const qint64 mainWidth = qint64(outer.width()) * kTwips;
        // The measure returns twips because the maximum width is in twips.
        const PopupExtent extent = popupExtent(ToolTipText, mainWidth, [&](const QString &line) {
            return metrics.horizontalAdvance(line) * kTwips;
        });
        ToolTipWidth = float(extent.width);
        // One row more than the text needs is added to the height.
        ToolTipHeight = float(double(extent.rows + 1) * metrics.height() * kTwips);

        const QLabel *button = MacroCmd.at(std::size_t(index));
        const float mainLeft = float(outer.left() * kTwips);
        const float buttonLeft = float(button->x() * kTwips);
        // In the left four columns the popup starts at the button's left edge, or at the window's
        // if it would stick out: in a window 13500 wide, a button at 1200 with a popup of 12600
        // reaches 13800, so it moves left. In the right four columns the right edges meet, again
        // not beyond the window's left edge.
        if (index % 8 < 4) {
            ToolTipLeft = mainLeft + buttonLeft;
            if (ToolTipLeft + ToolTipWidth > mainLeft + float(mainWidth))
                ToolTipLeft = mainLeft;
        } else {
            ToolTipLeft = mainLeft + buttonLeft + float(button->width() * kTwips) - ToolTipWidth;
            ToolTipLeft = std::max(ToolTipLeft, mainLeft);
        }
        // The popup's top edge meets the macro frame's bottom edge.
        ToolTipTop = float(MacroFrame->mapToGlobal(QPoint(0, MacroFrame->height())).y() * kTwips);

        popup.setWindowState(Qt::WindowNoState);
        // The popup appears after a second's rest.
        tip->start(1000);
    });
}

void MacroPanel::ToolTipTimer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.ToolTipTimer_Timer"), [this] {
        QTimer *tip = shellLinks().toolTipTimer();
        // The timer goes on after the popup is shown, so this also hides it once the application
        // loses the foreground. Index -1 matches no button, so the next move over the same one
        // starts afresh.
        if (!mainWindowInForeground()) {
            tip->stop();
            ToolTipMacroIndex = -1;
            hidePopup();
            return;
        }
        MacroToolTipForm &popup = MacroToolTipForm::instance();
        if (popup.isVisible())
            return;
        const auto pixels = [](float twips) {
            return int(std::lround(twips / float(common::Common::kTwipsPerPixel)));
        };
        popup.setGeometry(pixels(ToolTipLeft), pixels(ToolTipTop), pixels(ToolTipWidth),
                          pixels(ToolTipHeight));
        popup.Display->setGeometry(0, 0, popup.width(), popup.height());
        popup.Display->setPlainText(ToolTipText);
        // Shown without activation, above every window by its flags: the
        // main window keeps the focus.
        popup.show();
        // Changes the running timer from the one-second delay to four checks a second.
        tip->setInterval(250);
    });
}

void MacroPanel::ResetMacroToolTipForm()
{
    common::trapErrors(QStringLiteral("MorvaneMain.ResetMacroToolTipForm"), [this] {
        const MacroToolTipForm *popup = MacroToolTipForm::loaded();
        QTimer *tip = shellLinks().toolTipTimer();
        // Acts while a popup is pending or shown in the foreground. Stopping the timer matters as
        // much as hiding, or a popup still waiting would appear after the pointer had left.
        if (tip->isActive() || (popup && popup->isVisible() && mainWindowInForeground())) {
            tip->stop();
            ToolTipMacroIndex = -1;
            hidePopup();
        }
    });
}

// --- What the other rooms ask of this one ------------------------------------------

void MacroPanel::createFrame(QWidget *window)
{
    MacroFrame = new QGroupBox(QStringLiteral("Macros"), window);
    MacroFrame->setGeometry(8, 620, 880, 60);
}

// Sets left and width and keeps top and height, while placeFrameTop does the reverse for the top,
// so the two can be called in either order.
void MacroPanel::placeFrame(int left, int width)
{
    MacroFrame->setGeometry(left, MacroFrame->y(), width, MacroFrame->height());
}

QRect MacroPanel::frameGeometry() const
{
    return MacroFrame->geometry();
}

void MacroPanel::placeFrameTop(int top)
{
    MacroFrame->move(MacroFrame->x(), top);
}

// Applies to the macro buttons alone; the ALT box and the key labels keep their state.
void MacroPanel::setButtonsEnabled(bool enabled)
{
    for (QLabel *button : MacroCmd)
        button->setEnabled(enabled);
}

} // namespace macros
