// Receive-pane text delivery: the PSK rings drained into the panes, line
// ends folded, the echo of sent text in its own colour, and the small text
// operations on pane text.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PSKDisplayJournal.h"
#include "display/PaneHolds.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"
#include "psk/PSKXcvr.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <array>
#include <optional>

namespace display::PSKDisplay {

namespace {

constexpr qint16 kEchoSource = 3;
constexpr qint32 kBackspace = 8;
constexpr qint32 kLineFeed = 10;
constexpr qint32 kCarriageReturn = 13;
constexpr qint32 kZero = 48;
constexpr qint32 kSlashedZero = 216;

struct PaneText
{
    // The source whose character was last handled: 0-2 a channel, 3 the echo.
    std::array<qint16, common::kReceivePaneCount> PaneLastSource{0, 1, 2};
    // 0 none, 10 a line feed or 13 a carriage return waiting for the next character.
    std::array<qint32, common::kReceivePaneCount> PanePendingLineEnd{};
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
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Drops the operator's selection and leaves the caret at the end.
void caretToEnd(QTextEdit &pane)
{
    QTextCursor caret = pane.textCursor();
    caret.movePosition(QTextCursor::End);
    pane.setTextCursor(caret);
}

QTextEdit &paneEdit(qint16 pane)
{
    return *mainwindow::MorvaneMain::instance().panes().Display[std::size_t(pane)];
}

} // namespace

void InitializePanes()
{
    PaneText &t = text();
    t.PaneLastSource = {0, 1, 2};
    t.PanePendingLineEnd.fill(0);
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
    mainwindow::trapErrors(QStringLiteral("PSKDisplay.Append"), [&] {
        if (!PaneEnabled(pane))
            return;
        QTextEdit &edit = paneEdit(pane);
        QTextCursor end(edit.document());
        end.movePosition(QTextCursor::End);
        QTextCharFormat format = end.charFormat();
        if (setColour)
            format.setForeground(fromColorRef(colour));
        if (character == kZero && config::slashZero())
            character = kSlashedZero;
        QString archived;
        if (character == kBackspace) {
            if (edit.document()->isEmpty())
                return;
            end.deletePreviousChar();
            archived = QStringLiteral("?");
        } else {
            archived = QString(QChar(character & 0xFF));
            end.insertText(archived, format);
        }
        caretToEnd(edit);
        Archive(pane, archived, false);
    });
}

void AppendNewline(qint16 pane)
{
    mainwindow::trapErrors(QStringLiteral("PSKDisplay.AppendNewline"), [&] {
        if (!PaneEnabled(pane))
            return;
        QTextEdit &edit = paneEdit(pane);
        QTextCursor end(edit.document());
        end.movePosition(QTextCursor::End);
        end.insertBlock();
        caretToEnd(edit);
        ArchiveNewLine(pane);
    });
}

void PaneNewline(qint16 pane)
{
    AppendNewline(pane == -1 ? psk::PSKXcvr::ActiveChannel() : pane);
}

bool HandleNewChar(qint16 source, qint32 character)
{
    bool shown = false;
    mainwindow::trapErrors(QStringLiteral("PSKDisplay.HandleNewChar"), [&] {
        const bool echo = source == kEchoSource;
        const qint16 pane = echo ? psk::PSKXcvr::ActiveChannel() : source;
        if (!validPane(pane))
            return;

        const std::size_t p = std::size_t(pane);
        qint32 &pending = text().PanePendingLineEnd[p];
        if (source != text().PaneLastSource[p]) {
            PaneNewline(pane);
            text().PaneLastSource[p] = source;
            pending = 0;
        }
        const quint32 colour = echo ? GetTransmittedTextColor() : GetPaneColor(pane);
        if (character == kLineFeed || character == kCarriageReturn) {
            const qint32 other = character == kLineFeed ? kCarriageReturn : kLineFeed;
            if (pending == character) {
                PaneNewline(pane);
            } else if (pending == other) {
                PaneNewline(pane);
                pending = 0;
            } else {
                pending = character;
            }
        } else if (character == kBackspace) {
            if (pending > 0)
                pending = 0; // cancels the waiting line end
            else
                Append(pane, kBackspace, true, colour);
        } else if (character < 32) {
            pending = 0;
        } else {
            if (pending > 0) {
                PaneNewline(pane);
                pending = 0;
            }
            Append(pane, character, true, colour);
        }
        shown = true;
    });
    return shown;
}

bool ShowsNewChar(qint16 source)
{
    return validPane(source == kEchoSource ? psk::PSKXcvr::ActiveChannel() : source);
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
    mainwindow::trapErrors(QStringLiteral("PSKDisplay.ClearToAutostopKeyboardChar"), [] {
        const qint32 sent = text().AutostopKeyboardChar;
        if (sent == -1)
            return;
        QTextDocument &pane = *mainwindow::MorvaneMain::instance().Keyboard->document();
        if (pane.characterCount() - 1 < sent)
            return;
        QTextCursor cursor(&pane);
        cursor.setPosition(sent, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        text().AutostopKeyboardChar = -1;
    });
}

QString DeSlash(const QString &input)
{
    QString result = input;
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
    return blank < 0 ? word : word + QLatin1Char(' ') + Capitalize(trimmed.mid(blank + 1));
}

} // namespace display::PSKDisplay
