// The QSO info panel's fields as the keyboard reaches them: the Ctrl-letter
// and Alt-letter shortcuts that move between the fields, switch the notes
// and the QSL message, and start, log and clear the QSO.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"
#include "platform/KeyAdapter.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <new>

namespace mainwindow {

namespace {

constexpr std::size_t kNotesLabel = 11;  // "Comment"
constexpr std::size_t kQSLMsgLabel = 12; // "QSL msg"
// Tests see this in the log as program error 5. settle uses the same number for an exception of
// unknown type, so the two look alike in a report.
constexpr int kFocusFailed = platform::Err::InvalidProcedureCall;

// Keep sets no position at all. The combo boxes created as not editable are focused with it, since
// they have no text caret to place.
enum class Caret { Keep, Start, End };

// A control that is hidden, disabled or in a window not shown cannot take
// the focus: 0, or the error that the move gives.
int giveFocus(QWidget *control, Caret caret)
{
    // isVisible also takes the parents into account, so a field whose own flag is on still fails
    // while its window is hidden. The null test has to come first.
    if (!control || !control->isVisible() || !control->isEnabled())
        return kFocusFailed;
    // The focus moves before the caret does, so whatever the focus change does to the caret or
    // selection is overridden by the position set below.
    control->setFocus();
    if (caret == Caret::Keep)
        return 0;
    QLineEdit *edit = qobject_cast<QLineEdit *>(control);
    // A combo box keeps its text in an inner line edit. For a box that is not editable lineEdit()
    // is null, so neither branch below applies and the move still counts as a success.
    if (auto *combo = qobject_cast<QComboBox *>(control))
        edit = combo->lineEdit();
    // With the text "abc", End puts the caret at 3 and Start at 0.
    if (edit)
        edit->setCursorPosition(caret == Caret::End ? int(edit->text().size()) : 0);
    else if (auto *pane = qobject_cast<QTextEdit *>(control))
        pane->moveCursor(caret == Caret::End ? QTextCursor::End : QTextCursor::Start);
    return 0;
}

// Row 4 of the panel shows either the notes or the QSL message; the choice
// is kept for the next start. 0 or the error number.
int showRow4(MorvaneMain &main, bool notes)
{
    // One side needs the cast because a line edit and a combo box have different pointer types,
    // and the conditional operator finds no common one by itself.
    QWidget *shown = notes ? static_cast<QWidget *>(main.Notes) : main.QSLMsg;
    QWidget *hidden = notes ? static_cast<QWidget *>(main.QSLMsg) : main.Notes;
    QLabel *shownLabel = main.qsolabel[notes ? kNotesLabel : kQSLMsgLabel];
    QLabel *hiddenLabel = main.qsolabel[notes ? kQSLMsgLabel : kNotesLabel];
    // If the box being hidden holds the focus, Qt moves the focus elsewhere. Callers therefore
    // place the focus after this function, not before it.
    hidden->setVisible(false);
    hiddenLabel->setVisible(false);
    // With the row switched off both boxes stay hidden, yet the choice is still passed on and
    // saved below. A giveFocus that follows then fails, and the calling shortcut decides whether
    // that is reported.
    const bool rowEnabled = qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[4]->isChecked();
    shown->setVisible(rowEnabled);
    shownLabel->setVisible(rowEnabled);
    display::PSKDisplay::SetNotesVisible(notes);
    // The panel has already been switched when saving fails. The error makes the caller skip the
    // focus move, but it does not undo the switch.
    if (!common::Common::SaveSetting(common::DisplaySettings::ShowNotes,
                                     notes ? QStringLiteral("True") : QStringLiteral("False")))
        return platform::Err::PathFileAccessError;
    return 0;
}

// Logs the QSO when its fields are valid; true when it was logged, after
// which the fields are clear.
bool logQSO()
{
    // Invalid fields end the attempt before anything is written or cleared, so the operator can
    // correct them and press the key again.
    if (!logging::PSKMinilog::ValidQSOInfo())
        return false;
    using config::OnlineUpload;
    // The upload switches are read at the moment of logging, so a change to the settings applies
    // to the next QSO without a restart.
    const bool logged = logging::PSKMinilog::LogQSO(
        display::PSKDisplay::GetCurrentPane(), config::onlineUpload(OnlineUpload::eQSL),
        config::onlineUpload(OnlineUpload::LoTW), config::onlineUpload(OnlineUpload::ClubLog),
        config::onlineUpload(OnlineUpload::QRZ), 0);
    // Clearing depends on success: when the log file cannot be opened, for example, the typed QSO
    // stays in the panel.
    if (logged)
        logging::PSKMinilog::ClearQSOInfo(false);
    return logged;
}

// The outcome of one shortcut: whether it acted, or the error that stopped it.
struct Outcome
{
    // The default values mean "no shortcut, no error". settle then returns false and the key goes
    // on to the field.
    bool acted = false;
    int error = 0;
};

// A nonzero error outweighs the acted flag: settle reports it and returns false. This lets a
// shortcut wrap the result of giveFocus directly.
Outcome acted(int error = 0)
{
    return {true, error};
}

// Runs a shortcut; an error is reported under the method's name and the
// key is not consumed.
bool settle(const QString &procedure, Outcome (*shortcut)(MorvaneMain &, qint16), MorvaneMain &main,
            qint16 code)
{
    Outcome outcome;
    // These shortcuts run inside key event callbacks, and Qt does not support exceptions passing
    // through its event loop, so none may leave here.
    try {
        outcome = shortcut(main, code);
    } catch (const std::bad_alloc &) {
        outcome.error = platform::Err::OutOfMemory;
    } catch (...) {
        outcome.error = platform::Err::InvalidProcedureCall;
    }
    // Without an error the shortcut's own answer decides, which may still be false for a key that
    // is no shortcut.
    if (outcome.error == 0)
        return outcome.acted;
    common::Common::ReportProgramError(outcome.error, procedure);
    return false;
}

// The codes are ASCII control characters, numbered by the letter's place in the alphabet: Ctrl+C
// arrives as 3 and Ctrl+W as 23. Cases that pass giveFocus to acted report a failed move. The
// others drop its result and consume the key anyway.
Outcome ctrlShortcut(MorvaneMain &m, qint16 KeyAscii)
{
    switch (KeyAscii) {
    case 1: // swallowed, nothing more
        return acted();
    case 3:
        return acted(giveFocus(m.Callsign, Caret::End));
    case 4:
        // When the choice cannot be saved the focus stays put, and the save error is the one
        // reported.
        if (const int error = showRow4(m, true))
            return acted(error);
        return acted(giveFocus(m.Notes, Caret::End));
    case 6:
        if (const int error = showRow4(m, false))
            return acted(error);
        // Unlike Ctrl+D, the result is dropped here: with row 4 switched off, Ctrl+F is consumed
        // without a report and the focus move is skipped.
        giveFocus(m.QSLMsg, Caret::End);
        return acted();
    case 7:
        return acted(giveFocus(m.GridSquare, Caret::End));
    case 12:
        // The follow-up steps depend on a logged QSO. The serial number advances last, after the
        // logging partner has been told to clear its capture.
        if (logQSO()) {
            m.RestoreFocusAfterClear();
            suitelinks::PSKDDEClient::ClearCapture();
            logging::PSKMinilog::IncrementTXSerialNumber();
        }
        // The key is consumed even when nothing was logged, so the control character does not
        // reach the field.
        return acted();
    case 14:
        return acted(giveFocus(m.OperatorName, Caret::End));
    case 17:
        return acted(giveFocus(m.QTH, Caret::End));
    case 18:
        giveFocus(m.RSTreceived, Caret::End);
        return acted();
    case 19:
        giveFocus(m.RSTsent, Caret::End);
        return acted();
    case 20:
        giveFocus(m.Keyboard, Caret::End);
        return acted();
    case 23:
        // This calls the Clear button's handler, so the key and the button cannot drift apart.
        m.ClearQSOInfoCmd_Click();
        return acted();
    case 24: // the frequency is typed from its start
        giveFocus(m.frequency.FreqCombo, Caret::Start);
        return acted();
    case 26:
        giveFocus(m.RXSerialNumber, Caret::End);
        return acted();
    default: // Ctrl+B among them: the caller decides what the character does
        return {};
    }
}

// Focus moves of the Alt shortcuts never stop them: a field that cannot
// take the focus leaves it where it was.
Outcome altFocus(QWidget *control, Caret caret)
{
    giveFocus(control, caret);
    return acted();
}

// These are key codes rather than characters. Letters equal their upper-case ASCII value, so 'A'
// is 65, while 97 matches no case.
Outcome altShortcut(MorvaneMain &m, qint16 KeyCode)
{
    // isVisibleTo asks whether the control would show if the main window did, so the answer does
    // not depend on the window itself being on screen. giveFocus applies the stricter isVisible.
    const auto shown = [&m](const QWidget *w) { return w->isVisibleTo(&m); };
    switch (KeyCode) {
    case 'A':
        // When both boxes are shown the list wins over the text replica. With neither shown, the
        // key is left unconsumed.
        if (shown(m.LookupState))
            return altFocus(m.LookupState, Caret::Keep);
        if (shown(m.StateReplica))
            return altFocus(m.StateReplica, Caret::End);
        return {};
    case 'B':
        logging::PSKMinilog::StartQSO(display::PSKDisplay::GetCurrentPane());
        return acted();
    case 'C':
        return altFocus(m.Callsign, Caret::End);
    case 'D':
        return altFocus(m.LookupDXCCPrefix, Caret::Keep);
    case 'E':
    case 'H': {
        const bool notes = KeyCode == 'E';
        // A failed save ends the shortcut with a report, whereas a failed focus move in altFocus
        // is ignored.
        if (const int error = showRow4(m, notes))
            return acted(error);
        return altFocus(notes ? static_cast<QWidget *>(m.Notes) : m.QSLMsg, Caret::End);
    }
    case 'F':
        return altFocus(m.frequency.FreqCombo, Caret::Keep);
    case 'G':
        return altFocus(m.GridSquare, Caret::End);
    case 'I':
        return altFocus(m.LookupIOTA, Caret::End);
    case 'J':
    case 'L':
        // The order differs from Ctrl+L: the capture is cleared and the serial number advanced
        // before the focus is restored.
        if (logQSO()) {
            suitelinks::PSKDDEClient::ClearCapture();
            // Alt+L logs without advancing the transmitted serial number.
            if (KeyCode == 'J')
                logging::PSKMinilog::IncrementTXSerialNumber();
            m.RestoreFocusAfterClear();
        }
        return acted();
    case 'K':
        return altFocus(m.TransmitPower, Caret::End);
    case 'M': // the Alt key-up then brings the normal macro bank back
        giveFocus(m.frequency.XCVR_RXFreq, Caret::Keep);
        return {};
    case 'N':
        return altFocus(m.OperatorName, Caret::End);
    case 'O':
        // A hidden county box leaves the key unconsumed, unlike the plain focus moves, which count
        // as acted even when the field is hidden.
        if (!shown(m.LookupCounty))
            return {};
        return altFocus(m.LookupCounty, Caret::End);
    case 'P':
        if (!shown(m.LookupProvince))
            return {};
        return altFocus(m.LookupProvince, Caret::Keep);
    case 'Q':
        return altFocus(m.QTH, Caret::End);
    case 'R':
        return altFocus(m.RSTreceived, Caret::End);
    case 'S':
        return altFocus(m.RSTsent, Caret::End);
    case 'T':
        return altFocus(m.ContestName, Caret::End);
    case 'U':
        // The flag must be set first, because setChecked runs QSLRequested_Click, and with it
        // RestoreFocus, before it returns.
        m.AltNavigated = true;
        m.QSLRequested->setChecked(!m.QSLRequested->isChecked());
        return acted();
    case 'V':
        return altFocus(m.Via, Caret::End);
    case 'W':
        return altFocus(m.TXSerialNumber, Caret::End);
    case 'X':
        return altFocus(m.LookupCQ, Caret::End);
    case 'Y':
        return altFocus(m.LookupITU, Caret::End);
    case 'Z':
        return altFocus(m.RXSerialNumber, Caret::End);
    case 191: // "/"
        // This is the one Alt move whose failure is reported, since it bypasses altFocus.
        return acted(giveFocus(m.Keyboard, Caret::Keep));
    default:
        return {};
    }
}

} // namespace

// Returns true when the character was consumed, which callers answer by setting it to zero. After
// false, whether for an unknown code or a reported error, KeyDownTimer keeps running.
bool MorvaneMain::Navigate(qint16 KeyAscii)
{
    const bool result =
        settle(QStringLiteral("MorvaneMain.Navigate"), ctrlShortcut, *this, KeyAscii);
    // The focus rules may move the focus again.
    if (result)
        KeyDownTimer.stop();
    return result;
}

// Returns true when the key acted without an error. It leaves KeyDownTimer alone, unlike Navigate.
bool MorvaneMain::AltNavigate(qint16 KeyCode)
{
    return settle(QStringLiteral("MorvaneMain.AltNavigate"), altShortcut, *this, KeyCode);
}

// The partners read the box's state from a text item.
void MorvaneMain::QSLRequested_Click()
{
    try {
        const Qt::CheckState state = QSLRequested->checkState();
        // The numbers have to be mapped by hand: Qt's own enum has 2 for checked and 1 for
        // partially checked, the reverse of what is written here.
        QSLRequestedValue->setText(state == Qt::Checked            ? QStringLiteral("1")
                                   : state == Qt::PartiallyChecked ? QStringLiteral("2")
                                                                   : QStringLiteral("0"));
        // Alt+U comes through here as well, because changing the box from code also emits
        // stateChanged.
        RestoreFocus();
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                           QStringLiteral("MorvaneMain.QSLRequested_Click"));
    }
}

// Builds the fields and wires their keys. It must run before any shortcut, because the shortcuts
// use these pointers and most of them without a null test.
void MorvaneMain::createQSOFields()
{
    const auto lineEdit = [this](QLineEdit *&box, const char *name) {
        // A line edit that already exists is kept and just named, whereas comboBox below creates a
        // new box on each call.
        if (!box)
            box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
    };
    const auto comboBox = [this](QComboBox *&box, const char *name, bool editable) {
        box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        // Caret placement depends on this flag, since a box that is not editable has no inner line
        // edit for giveFocus to use.
        box->setEditable(editable);
    };
    lineEdit(Callsign, "Callsign");
    lineEdit(OperatorName, "OperatorName");
    lineEdit(QTH, "QTH");
    lineEdit(RSTreceived, "RSTreceived");
    lineEdit(RSTsent, "RSTsent");
    lineEdit(GridSquare, "GridSquare");
    lineEdit(Notes, "Notes");
    comboBox(QSLMsg, "QSLMsg", true);
    lineEdit(StateReplica, "StateReplica");
    comboBox(LookupState, "LookupState", false);
    comboBox(LookupProvince, "LookupProvince", false);
    lineEdit(LookupCounty, "LookupCounty");
    comboBox(LookupDXCCPrefix, "LookupDXCCPrefix", false);
    lineEdit(LookupIOTA, "LookupIOTA");
    lineEdit(LookupCQ, "LookupCQ");
    lineEdit(LookupITU, "LookupITU");
    lineEdit(TransmitPower, "TransmitPower");
    comboBox(ContestName, "ContestName", true);
    lineEdit(Via, "Via");
    lineEdit(TXSerialNumber, "TXSerialNumber");
    lineEdit(RXSerialNumber, "RXSerialNumber");
    QSLRequested = new QCheckBox(QStringLiteral("QSL requested"), this);
    // The text starts at "0" to match the unchecked box. The signal is connected further down, so
    // no change has been recorded by then.
    QSLRequestedValue = new QLineEdit(QStringLiteral("0"), this);
    QSLRequestedValue->setVisible(false);
    // The labels must exist before two of them get their text and one is hidden below.
    for (QLabel *&label : qsolabel)
        label = new QLabel(this);
    qsolabel[kNotesLabel]->setText(QStringLiteral("Comment"));
    qsolabel[kQSLMsgLabel]->setText(QStringLiteral("QSL msg"));

    // The state boxes share one place, where the text replica shows until a
    // lookup offers a list; row 4 starts with the notes.
    LookupState->setVisible(false);
    LookupProvince->setVisible(false);
    // A child hidden explicitly stays hidden when its window is shown, so the message box does not
    // appear next to the notes.
    QSLMsg->setVisible(false);
    qsolabel[kQSLMsgLabel]->setVisible(false);

    connect(QSLRequested, &QCheckBox::stateChanged, this, &MorvaneMain::QSLRequested_Click);

    // Every field hands its keys to the key map and its characters to the
    // Ctrl-letter shortcuts first.
    QWidget *const fields[] = {
        Callsign,
        OperatorName,
        QTH,
        RSTreceived,
        RSTsent,
        GridSquare,
        Notes,
        QSLMsg,
        StateReplica,
        LookupState,
        LookupProvince,
        LookupCounty,
        LookupDXCCPrefix,
        LookupIOTA,
        LookupCQ,
        LookupITU,
        TransmitPower,
        ContestName,
        Via,
        TXSerialNumber,
        RXSerialNumber,
    };
    for (QWidget *field : fields) {
        // These three boxes get their own character handlers below, so they are left out of the
        // common wiring.
        if (field == Callsign || field == Notes || field == QSLMsg)
            continue;
        platform::KeyAdapter::attach(
            field,
            {[this](qint16 &KeyCode, qint16 Shift) { ProcessFunctionKeyDown(KeyCode, Shift); },
             [this](qint16 &KeyAscii) {
                 // A zeroed character tells the adapter that it was consumed, so the field does
                 // not receive it.
                 if (Navigate(KeyAscii))
                     KeyAscii = 0;
             },
             [this](qint16 &KeyCode, qint16 Shift) { ProcessFunctionKeyUp(KeyCode, Shift); }});
    }
    platform::KeyAdapter::attach(
        Callsign, {[this](qint16 &KeyCode, qint16 Shift) { Callsign_KeyDown(KeyCode, Shift); },
                   [this](qint16 &KeyAscii) { Callsign_KeyPress(KeyAscii); },
                   [this](qint16 &KeyCode, qint16 Shift) { Callsign_KeyUp(KeyCode, Shift); }});
    platform::KeyAdapter::attach(
        Notes, {[this](qint16 &KeyCode, qint16 Shift) { ProcessFunctionKeyDown(KeyCode, Shift); },
                [this](qint16 &KeyAscii) { Notes_KeyPress(KeyAscii); },
                [this](qint16 &KeyCode, qint16 Shift) { ProcessFunctionKeyUp(KeyCode, Shift); }});
    platform::KeyAdapter::attach(
        QSLMsg, {[this](qint16 &KeyCode, qint16 Shift) { ProcessFunctionKeyDown(KeyCode, Shift); },
                 [this](qint16 &KeyAscii) { QSLMsg_KeyPress(KeyAscii); },
                 [this](qint16 &KeyCode, qint16 Shift) { ProcessFunctionKeyUp(KeyCode, Shift); }});
}

void MorvaneMain::Callsign_KeyDown(qint16 &KeyCode, qint16 Shift)
{
    ProcessFunctionKeyDown(KeyCode, Shift);
}

void MorvaneMain::Callsign_KeyUp(qint16 &KeyCode, qint16 Shift)
{
    ProcessFunctionKeyUp(KeyCode, Shift);
}

// Ctrl+C arrives as 3, moves the focus and becomes 0. Ctrl+B arrives as 2, is no shortcut and
// stays 2 for the box to handle.
void MorvaneMain::Callsign_KeyPress(qint16 &KeyAscii)
{
    if (Navigate(KeyAscii))
        KeyAscii = 0;
}

// Ordinary typing passes through unchanged: for a character such as 65 Navigate returns false and
// the letter reaches the notes.
void MorvaneMain::Notes_KeyPress(qint16 &KeyAscii)
{
    if (Navigate(KeyAscii))
        KeyAscii = 0;
}

void MorvaneMain::QSLMsg_KeyPress(qint16 &KeyAscii)
{
    if (Navigate(KeyAscii))
        KeyAscii = 0;
}

} // namespace mainwindow
