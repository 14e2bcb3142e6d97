#pragma once

#include <QChar>
#include <QString>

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

} // namespace config
