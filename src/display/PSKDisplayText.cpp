// Receive-pane text: a character or a line end at a pane's end, archived as
// shown (ReceivePanes::write decides which), and the small text operations
// on pane text.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneHolds.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "platform/ErrorNumbers.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <optional>

namespace display::PSKDisplay {

namespace {

constexpr qint32 kBackspace = 8;
constexpr qint32 kZero = 48;
// Code 216 is Ø in Latin-1 and so fits the single byte that Append keeps.
constexpr qint32 kSlashedZero = 216;

struct PaneText
{
    // Counts characters from the start of the transmit pane; -1 means there is nothing to clear.
    qint32 AutostopKeyboardChar = -1;
};

PaneText &text()
{
    static PaneText t;
    return t;
}

bool validPane(qint16 pane)
{
    return pane >= 0 && pane < common::kReceivePaneCount;
}

QColor fromColorRef(quint32 colour)
{
    // Red is the low byte: 65535 gives red 255, green 255, blue 0, which is yellow.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Drops the operator's selection and leaves the caret at the end.
void caretToEnd(QTextEdit &pane)
{
    // textCursor returns a copy, so the move has no effect on the pane until the cursor is set
    // back.
    QTextCursor caret = pane.textCursor();
    caret.movePosition(QTextCursor::End);
    pane.setTextCursor(caret);
}

// Only the panes' writer appends, so the panes exist whenever it does.
QTextEdit *paneEdit(qint16 pane)
{
    ReceivePanes *panes = ReceivePanes::current();
    return panes ? panes->Display[std::size_t(pane)] : nullptr;
}

} // namespace

void InitializePanes()
{
    // Only the PSK writer's line state is reset here. Without panes this step is skipped and the
    // rest still runs.
    if (ReceivePanes *panes = ReceivePanes::current())
        panes->resetLines(PaneWriter::Psk);
    detail::resetPaneHolds();
    detail::resetPrevQSOs();
    detail::resetPaneContexts();
    detail::loadKeyboardLines();
}

bool PaneEnabled(qint16 pane)
{
    if (!validPane(pane)) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKDisplay.PaneEnabled"));
        return false;
    }
    return true;
}

void Append(qint16 pane, qint32 character, bool setColour, quint32 colour)
{
    common::trapErrors(QStringLiteral("PSKDisplay.Append"), [&] {
        if (!PaneEnabled(pane))
            return;
        QTextEdit *pointer = paneEdit(pane);
        if (!pointer)
            return;
        QTextEdit &edit = *pointer;
        // A separate cursor, so the operator's caret or selection cannot change where the text
        // lands.
        QTextCursor end(edit.document());
        end.movePosition(QTextCursor::End);
        // Without a colour of its own, the character takes on the format found at the end of the
        // text.
        QTextCharFormat format = end.charFormat();
        if (setColour)
            format.setForeground(fromColorRef(colour));
        // Replaced before the insertion, so that pane and archive get the same character.
        if (character == kZero && config::slashZero())
            character = kSlashedZero;
        QString archived;
        if (character == kBackspace) {
            // Returns before archiving: a backspace that removes nothing leaves no "?" behind.
            if (edit.document()->isEmpty())
                return;
            end.deletePreviousChar();
            archived = QStringLiteral("?");
        } else {
            // Only the low eight bits count: 321 (256 + 65) becomes "A".
            archived = QString(QChar(character & 0xFF));
            end.insertText(archived, format);
        }
        caretToEnd(edit);
        Archive(pane, archived, false);
    });
}

void AppendNewline(qint16 pane)
{
    common::trapErrors(QStringLiteral("PSKDisplay.AppendNewline"), [&] {
        if (!PaneEnabled(pane))
            return;
        QTextEdit *pointer = paneEdit(pane);
        if (!pointer)
            return;
        QTextEdit &edit = *pointer;
        QTextCursor end(edit.document());
        end.movePosition(QTextCursor::End);
        end.insertBlock();
        caretToEnd(edit);
        ArchiveNewLine(pane);
    });
}

void SetAutostopKeyboardChar(qint32 position)
{
    text().AutostopKeyboardChar = position;
}

qint32 GetAutostopKeyboardChar()
{
    return text().AutostopKeyboardChar;
}

void ClearToAutostopKeyboardChar()
{
    common::trapErrors(QStringLiteral("PSKDisplay.ClearToAutostopKeyboardChar"), [] {
        const qint32 sent = text().AutostopKeyboardChar;
        if (sent == -1)
            return;
        QTextDocument &pane = *shellLinks().controls().keyboard->document();
        // characterCount includes the closing paragraph mark, hence the 1. With "CQ " (3
        // characters) and a mark of 5 nothing is removed and the mark stays set.
        if (pane.characterCount() - 1 < sent)
            return;
        QTextCursor cursor(&pane);
        // A new cursor stands at 0, so keeping the anchor selects the first characters up to the
        // mark: 5 turns "CQ CQ de W1" into " de W1".
        cursor.setPosition(sent, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        text().AutostopKeyboardChar = -1;
    });
}

QString DeSlash(const QString &input)
{
    QString result = input;
    // Each Ø becomes 0, including one that was received as a letter.
    result.replace(QChar(kSlashedZero), QLatin1Char('0'));
    return result;
}

QString TranslateHighAsciiCodes(const QString &input)
{
    // Codes 192-255 reduced to plain letters; 0 keeps the code.
    static constexpr char kPlain[64 + 1] = "AAAAAAACEEEEIIIIE\0OOOOO\0"
                                           "0UUUUYPBaaaaaaaceeeeiiiiono"
                                           "oooo\0ouuuuypy";
    QString result = input;
    for (QChar &c : result) {
        const ushort code = c.unicode();
        // The range test must come first, as it keeps the index within 0 to 63. Code 233 reads
        // entry 41, "e".
        if (code >= 192 && code <= 255 && kPlain[code - 192] != '\0')
            c = QLatin1Char(kPlain[code - 192]);
    }
    return result;
}

QString Capitalize(const QString &input)
{
    const QString trimmed = input.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    QString word = blank < 0 ? trimmed : trimmed.left(blank);
    word = word.size() < 2 ? word.toUpper() : word.left(1).toUpper() + word.mid(1).toLower();
    // Each call handles one word and trims what is left, so runs of blanks shrink to one: "  mary
    // ann " becomes "Mary Ann".
    return blank < 0 ? word : word + QLatin1Char(' ') + Capitalize(trimmed.mid(blank + 1));
}

} // namespace display::PSKDisplay
