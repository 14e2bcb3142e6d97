// The word under a double click into the QSO field its characters and the
// modifier keys choose, and the repair of RTTY words received in the wrong
// letters/figures shift.
#include "common/Combos.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "display/WordDelimiter.h"
#include "position/DXGridModule.h"
#include "suitelinks/radio/RadioControl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace display::PSKDisplay {

namespace {

constexpr char16_t kSlashedZeroCode = 216;

// The last RTTY shift, with the pane and whether the latest shifting click
// made it, so that a double click undoes only its own first click's shift.
struct ShiftRecord
{
    // No pane has the number -1, so the record matches none until a first shift fills it.
    qint16 pane = -1;
    // Counted from 0, as QTextCursor positions are, unlike the bounds in WordBounds.
    qint32 start = 0;
    qint32 length = 0;
    bool attribute = false;
    // The word before the exchange. Restoring copies it back rather than shifting again, because a
    // shift turns lower case into upper: "t" becomes "5", and "5" becomes "T".
    QString text;
    bool byLatestClick = false;
};

// One record serves all panes, so a shift in another pane replaces the previous one, which can
// then no longer be undone.
ShiftRecord &shifted()
{
    static ShiftRecord r;
    return r;
}

// Both ends are inclusive. In "ur TOO *" with the caret at 4 and blanks as delimiters, first is 4,
// last is 6, ender is the blank and enderAt is 7.
struct WordBounds
{
    qint32 first = 0; // 1-based
    qint32 last = 0;
    // Stays a null character, with enderAt 0, when the word runs to the end of the text.
    QChar ender;      // the delimiter after the word, when there is one
    qint32 enderAt = 0;
};

// The word around the caret by the given delimiters; none when the caret is
// at 0, beyond the text, or on a delimiter.
template <typename Delimiter>
std::optional<WordBounds> wordAt(const QString &text, qint32 caret, Delimiter isDelimiter)
{
    const qint32 n = qint32(text.size());
    if (caret == 0 || n == 0 || caret > n)
        return std::nullopt;
    // The character tested is the one right of the caret. With the caret behind the last character
    // there is none, so the last one is used and a click at the end of the text still finds its
    // word.
    const qint32 hit = std::min(caret + 1, n);
    const auto at = [&text](qint32 oneBased) { return text.at(oneBased - 1).unicode(); };
    if (isDelimiter(at(hit)))
        return std::nullopt;
    // The defaults, 1 and n, hold when the scan meets no delimiter on that side.
    WordBounds b;
    b.first = 1;
    for (qint32 p = hit - 1; p >= 1; --p) {
        if (isDelimiter(at(p))) {
            b.first = p + 1;
            break;
        }
    }
    b.last = n;
    for (qint32 p = hit + 1; p <= n; ++p) {
        if (isDelimiter(at(p))) {
            b.last = p - 1;
            b.ender = text.at(p - 1);
            b.enderAt = p;
            break;
        }
    }
    return b;
}

// Accepts the slashed zero as well, because contentCapture counts in the word as received, before
// DeSlash.
bool isCaptureDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c.unicode() == kSlashedZeroCode;
}

// Unaccented letters only. Other characters, such as "/" or "[", count as neither letter nor
// digit, so they do not prevent a callsign but do keep a word from being all digits.
bool isCaptureLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

std::optional<QString> bracketedGrid(const QString &w)
{
    if (w.size() >= 2 && w.startsWith(QLatin1Char('[')) && w.endsWith(QLatin1Char(']'))) {
        const QString inner = w.mid(1, w.size() - 2);
        if (IsGridSquare(inner))
            return inner;
    }
    return std::nullopt;
}

// The field gets the form formatgrid returns, while the radio link gets the grid as captured.
void takeGrid(const ShellControls &m, const QString &grid)
{
    m.gridSquare->setText(position::DXGridModule::formatgrid(grid));
    suitelinks::radio::showGrid(grid);
}

void altCapture(const ShellControls &m, const QString &w)
{
    shellLinks().setAltDisplayFlag(true);
    // A word in brackets ends here whether or not it holds a grid, so "[abc]" does not land in the
    // QTH field.
    if (w.startsWith(QLatin1Char('[')) && w.endsWith(QLatin1Char(']'))) {
        if (const auto grid = bracketedGrid(w))
            takeGrid(m, *grid);
        return;
    }
    if (IsGridSquare(w)) {
        takeGrid(m, w);
        return;
    }
    // isHidden() tells whether the list itself was hidden, where isVisible() would also be false
    // while its window is not shown. The state list goes before the province list.
    QComboBox *list = nullptr;
    if (!m.lookupState->isHidden())
        list = m.lookupState;
    else if (!m.lookupProvince->isHidden())
        list = m.lookupProvince;
    // A word the list accepts is written in capitals, "ma" as "MA". Otherwise a two-character word
    // keeps its case and a longer one is capitalized, "boston" as "Boston".
    if (list && common::Common::SetCombo(list, w))
        m.qth->setText(w.toUpper());
    else
        m.qth->setText(w.size() == 2 ? w : Capitalize(w));
}

// Digits after the "-" that ended a continent: at most three, padded to three.
QString iotaNumber(const QString &text, qint32 dashAt)
{
    QString digits;
    // dashAt counts from 1, so the same number used as an index from 0 is the character after the
    // dash. In "EU-5 qsl" it is 3, the "5"; the blank then ends the scan and the result is "005".
    for (qint32 p = dashAt; p < text.size() && digits.size() < 3; ++p) {
        const QChar c = text.at(p);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        digits += c;
    }
    // An empty result is returned unpadded, since "000" would look like a number to the caller.
    return digits.isEmpty() ? digits : digits.rightJustified(3, QLatin1Char('0'));
}

// Sorts by counting in word, the text as received, and fills most fields from w, the same text
// after DeSlash. All digits make a serial number or report, digits mixed with letters a callsign
// or bracketed grid, and letters without digits an IOTA reference or a name. A word with neither
// is ignored.
void contentCapture(const ShellControls &m, const QString &text, const QString &word,
                    const QString &w, const WordBounds &b, qint32 colour)
{
    int digits = 0;
    int letters = 0;
    for (const QChar c : word) {
        digits += isCaptureDigit(c) ? 1 : 0;
        letters += isCaptureLetter(c) ? 1 : 0;
    }
    if (digits == word.size()) {
        if (ContestMode()) {
            // A contest takes a number of any length. Outside one, just two or three digits count
            // as a report, so "4444" is ignored.
            m.rxSerialNumber->setText(w);
        } else if (w.size() == 2 || w.size() == 3) {
            // The colour of the clicked text tells whose report it is. Just the received one can
            // go on to continue the QSO.
            if (colour == GetTransmittedTextColor()) {
                m.rstSent->setText(w);
            } else {
                m.rstReceived->setText(w);
                if (config::setupCheck(config::SetupCheck::StartQSORSTRcvd) == 1)
                    shellLinks().continueQSO(GetCurrentPane());
            }
        }
    } else if (digits > 0 && letters > 0) {
        // A word opening with a bracket stops here even when no valid grid is inside, so it cannot
        // be entered as a callsign.
        if (w.startsWith(QLatin1Char('['))) {
            if (const auto grid = bracketedGrid(w))
                takeGrid(m, *grid);
            return;
        }
        // The information belonging to the former callsign is cleared before the new one is
        // written and processed; focus is given back last.
        shellLinks().clearCallsignDependentInfo();
        suitelinks::radio::setSpotColor(0);
        suitelinks::radio::setCallsignFontBold();
        m.callsign->setText(w.toUpper());
        shellLinks().processCallsignEnter();
        shellLinks().restoreFocus();
    } else if (letters > 0) {
        // Needs both a continent and a dash directly behind it. "EU-5" gives "EU-005", while "EU "
        // has no number and falls through to the operator's name as "Eu".
        const QString number = IsIotaContinent(word) && b.ender == QLatin1Char('-')
                                   ? iotaNumber(text, b.enderAt)
                                   : QString();
        if (!number.isEmpty()) {
            m.lookupIOTA->setText(word.toUpper() + QLatin1Char('-') + number);
            common::Common::SetCombo(m.lookupCont, word);
            shellLinks().restoreFocus();
        } else {
            m.operatorName->setText(Capitalize(word));
        }
    }
}

} // namespace

bool IsWordDelimiter(qint32 code)
{
    return display::isWordDelimiter(code);
}

// Punctuation is deliberately absent: in the wrong shift it may be a letter, as "?" is for B, and
// must stay part of the word to be exchanged.
bool IsRTTYDelimiter(qint32 code)
{
    return code == 10 || code == 13 || code == ' ';
}

bool IsIotaContinent(const QString &text)
{
    static const QStringList kContinents{QStringLiteral("NA"), QStringLiteral("SA"),
                                         QStringLiteral("EU"), QStringLiteral("AF"),
                                         QStringLiteral("OC"), QStringLiteral("AS"),
                                         QStringLiteral("AN")};
    return kContinents.contains(text.toUpper());
}

// The place in the table is the letter's distance from A, so one string serves both directions: T
// is at 19, where "5" stands, and "5" found at 19 gives T. Lower case is treated as upper.
// Characters in neither set, such as "*", and strings not one character long come back unchanged.
QString RTTYShift(const QString &character)
{
    // Letters A to Z and their figures in the US teleprinter case.
    static const QString kFigures = QStringLiteral("-?:$3!&#8'().,9014~57;2/6\"");
    if (character.size() != 1)
        return character;
    const QChar c = character.at(0).toUpper();
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return QString(kFigures.at(c.unicode() - 'A'));
    const qsizetype figure = kFigures.indexOf(character.at(0));
    return figure < 0 ? character : QString(QChar(char16_t('A' + figure)));
}

void SelectClickedWord(qint16 pane, qint32 position, qint32 colour)
{
    common::trapErrors(QStringLiteral("PSKDisplay.SelectClickedWord"), [&] {
        if (!PaneEnabled(pane))
            return;
        const ShellControls m = shellLinks().controls();
        const QString text = shellLinks().panes()->Display[std::size_t(pane)]->toPlainText();
        const std::optional<WordBounds> b =
            wordAt(text, position, [](char16_t c) { return IsWordDelimiter(c); });
        if (!b)
            return;
        const QString word = text.mid(b->first - 1, b->last - b->first + 1);
        const QString w = DeSlash(word);
        // The modifier value is the one kept for the pane, not an argument, so the press must have
        // been recorded before this runs. 6 is 2 and 4 together and has a meaning of its own.
        switch (GetPaneMouseShift(pane)) {
        case 4:
            altCapture(m, w);
            break;
        case 2:
            m.via->setText(w);
            break;
        case 6:
            shellLinks().setAltDisplayFlag(true);
            if (ContestMode()) {
                m.rxSerialNumber->setText(w);
            } else {
                QLineEdit &notes = *m.notes;
                notes.setText(notes.text().isEmpty() ? w : notes.text() + QLatin1Char(' ') + w);
            }
            break;
        default:
            contentCapture(m, text, word, w, *b, colour);
            break;
        }
    });
}

void RTTYShiftClickedWord(qint16 pane, qint32 position, qint32 /*colour*/)
{
    // Cleared before any early return, so a click on a blank or in a disabled pane leaves nothing
    // for RestoreRTTYShiftedWord to undo.
    shifted().byLatestClick = false;
    common::trapErrors(QStringLiteral("PSKDisplay.RTTYShiftClickedWord"), [&] {
        if (!PaneEnabled(pane))
            return;
        QTextEdit &edit = *shellLinks().panes()->Display[std::size_t(pane)];
        const QString text = edit.toPlainText();
        const std::optional<WordBounds> b =
            wordAt(text, position, [](char16_t c) { return IsRTTYDelimiter(c); });
        if (!b)
            return;
        ShiftRecord &r = shifted();
        r.pane = pane;
        // From counting at 1 to counting at 0: a word whose first is 4 starts at position 3.
        r.start = b->first - 1;
        r.length = b->last - b->first + 1;
        // A single underline state is noted, taken at the pane's caret, and restoring applies it
        // to the whole word.
        r.attribute = edit.textCursor().charFormat().fontUnderline();
        r.text = text.mid(r.start, r.length);
        r.byLatestClick = true;
        // Each exchanged character keeps its colour and shows the mark
        // (underline) inverted.
        QTextCursor cursor(edit.document());
        // One character replaces one character, so the later positions stay valid while the text
        // is being edited. Going singly also lets each character keep its own format.
        for (qint32 p = r.start; p < r.start + r.length; ++p) {
            cursor.setPosition(p);
            cursor.setPosition(p + 1, QTextCursor::KeepAnchor);
            QTextCharFormat format = cursor.charFormat();
            format.setFontUnderline(!format.fontUnderline());
            cursor.insertText(RTTYShift(cursor.selectedText()), format);
        }
        // Text appended later is not marked.
        QTextCursor caret = edit.textCursor();
        // With a selection still in place, setCharFormat would change the selected text instead of
        // just the format for new text.
        caret.clearSelection();
        QTextCharFormat plain = caret.charFormat();
        plain.setFontUnderline(false);
        caret.setCharFormat(plain);
        edit.setTextCursor(caret);
    });
}

void RestoreRTTYShiftedWord(qint16 pane)
{
    common::trapErrors(QStringLiteral("PSKDisplay.RestoreRTTYShiftedWord"), [&] {
        ShiftRecord &r = shifted();
        // Only the shift this double click's own first click made.
        if (!r.byLatestClick || r.pane != pane || !PaneEnabled(pane))
            return;
        // Used up at once, so a second call without a new shift does nothing.
        r.byLatestClick = false;
        QTextEdit &edit = *shellLinks().panes()->Display[std::size_t(pane)];
        QTextCursor cursor(edit.document());
        // Works by stored positions, so it relies on the text up to the end of the word being as
        // the shift left it.
        for (qint32 k = 0; k < r.length; ++k) {
            cursor.setPosition(r.start + k);
            cursor.setPosition(r.start + k + 1, QTextCursor::KeepAnchor);
            QTextCharFormat format = cursor.charFormat();
            format.setFontUnderline(r.attribute);
            cursor.insertText(r.text.mid(k, 1), format);
        }
    });
}

} // namespace display::PSKDisplay
