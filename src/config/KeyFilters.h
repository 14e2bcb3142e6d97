#pragma once

#include <QChar>
#include <QString>

#include <functional>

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

} // namespace config
