#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {

// The locale's number symbols; either may be empty or longer than one
// character, only the first character takes part.
struct NumberSymbols
{
    QString decimal = QStringLiteral(".");
    QString group = QStringLiteral(",");
};

NumberSymbols standardSymbols();
NumberSymbols currentSymbols(); // from the installed locale

// Nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// Locale-aware conversions of text. Blanks around the text, a sign, group
// symbols among the integer digits, a fraction after the decimal symbol and an
// exponent are accepted. Integers round half to even. Failures: 13 (Type
// mismatch) for no number, 6 (Overflow) for a number outside the type.
Result<qint16> textToInt16(const QString &text, const NumberSymbols &symbols);
Result<qint32> textToInt32(const QString &text, const NumberSymbols &symbols);
Result<float> textToSingle(const QString &text, const NumberSymbols &symbols);
Result<double> textToDouble(const QString &text, const NumberSymbols &symbols);
// "True"/"False" in any case, or a number (0 is false, any other true).
Result<bool> textToBoolean(const QString &text, const NumberSymbols &symbols);

inline Result<qint16> textToInt16(const QString &t) { return textToInt16(t, currentSymbols()); }
inline Result<qint32> textToInt32(const QString &t) { return textToInt32(t, currentSymbols()); }
inline Result<double> textToDouble(const QString &t) { return textToDouble(t, currentSymbols()); }

// The number at the start of the text, "." as decimal symbol; blanks are
// skipped; reading stops at the first character that cannot continue a number.
// "&H" and "&O" prefixes read hexadecimal and octal. 0 when there is none.
double leadingNumber(const QString &text);

// Number patterns: "0" a digit always shown, "#" a digit shown when
// significant, "," anywhere in the integer part groups by thousands, "." the
// decimal point. Other characters before and after the digits are copied.
// The last digit rounds half away from zero; "," and "." print the locale's
// symbols.
QString formatNumber(double value, const QString &pattern, const NumberSymbols &symbols);
inline QString formatNumber(double value, const QString &pattern)
{
    return formatNumber(value, pattern, currentSymbols());
}

// Date patterns, in any letter case: yyyy, yy, mmmm, mmm (the locale's
// abbreviation), mm, m, ddddd (the locale's short date), dd, d, hh, h, nn, n,
// ss, s; "mm" or "m" right after an hour means minutes. Other characters are
// copied.
QString formatDate(const QDateTime &value, const QString &pattern, const QStringList &monthNames,
                   const QString &shortDatePattern = QStringLiteral("M/d/yyyy"));
QString formatDate(const QDateTime &value, const QString &pattern); // installed locale's months

// Shortest general form with up to `digits` significant digits, the locale's
// decimal symbol ("2.5", "1E+20").
QString generalNumberText(double value, int digits, const NumberSymbols &symbols);

} // namespace platform
