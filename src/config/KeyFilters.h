#pragma once

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

namespace config {

// The named key filters of the window's numeric boxes. A refused character
// never reaches the box; a paste through the context menu is not filtered,
// and the owner treats text that does not convert as its Part says.
enum class KeyFilter {
    Digits,                 // "0"-"9", Backspace, Ctrl+C, Ctrl+V, Ctrl+X
    SignedDigits,           // as Digits, and "-"
    SignedDigitsWithPlus,   // as SignedDigits, and "+"
    Decimal,                // as Digits, and the decimal separator any number of times
    SignedDecimal,          // as Decimal, and "-"
    PlainDecimal,           // "0"-"9", the separator, Backspace; no clipboard keys
    SingleSeparatorDecimal, // as PlainDecimal, the separator only once in the text
    Report,                 // "0"-"9", "/", "\", Backspace
};

// Whether the filter lets a typed character code through (Backspace 8,
// Ctrl+C 3, Ctrl+V 22, Ctrl+X 24). separator is the locale's decimal
// separator, compared by its first character; text is the box's text before
// the key without its selection, caret where the key goes. A sign goes only
// first, and only into a text without one.
bool keyPasses(KeyFilter filter, qint16 KeyAscii, QChar separator, const QString &text,
               qsizetype caret = 0);
// The same for a key typed into `box`, with the locale's separator of the moment.
bool keyPassesIn(KeyFilter filter, qint16 KeyAscii, const QLineEdit *box);

// Filters the box's typed keys with the locale's decimal separator of the
// moment; a refused Ctrl+V pastes nothing.
void attachKeyFilter(QLineEdit *box, KeyFilter filter);

// Whether the filter's box keeps the text once the typing is done: a number
// (whole numbers of the digit filters up to 32767 unsigned), a report that
// is not empty. The key filter alone lets an empty box, a lone sign or a
// separator through.
bool entryKept(KeyFilter filter, const QString &text);

// A box left (focus gone, Return) holding an entry that is not kept takes
// back the text it had when the typing began, and `saveAgain` (when set)
// stores that again; a box saved by its change signal stores it through
// that. `kept` replaces the filter's own rule for a box whose owner keeps
// less. What is stored is then what the box shows.
void keepOnlyKeptEntries(QLineEdit *box, KeyFilter filter, std::function<void()> saveAgain = {},
                         std::function<bool(const QString &)> kept = {});

// The values a numeric box holds: a number from `low` to `high`, whole or
// with decimals, and the empty text where it is a value of its own (a marker
// not shown, an offset of 0).
struct NumberRange
{
    double low = 0;
    double high = 0;
    bool whole = true;
    bool emptyKept = false;
};

// What a box makes of its text when the typing ends: the text itself when it
// is a value of the range; the nearer limit for a number beyond it; for text
// that is no number, `fallback` (the text the box held before the typing).
struct RangeVerdict
{
    enum Kind { Kept, Clamped, Refused } kind = Kept;
    QString text;   // what the box shows then
    QString reason; // the sign shown beside the box, "" for Kept
};
RangeVerdict checkRange(const NumberRange &range, const QString &text, const QString &fallback,
                        QChar separator);

// The one mechanism behind every numeric box: typing ends (the focus leaves
// the box, Return) with the box showing a value of its range, and a sign
// beside it when the entry was clamped or refused; `saveAgain` (when set)
// stores what the box then shows, for a box saved only by its key releases.
void keepInRange(QLineEdit *box, NumberRange range, std::function<void()> saveAgain = {});
// The range a box was given; nullopt for a box without one.
std::optional<NumberRange> rangeOf(const QLineEdit *box);
// The sign shown under the box now; "" when none is.
QString rangeSignOf(const QLineEdit *box);

} // namespace config
