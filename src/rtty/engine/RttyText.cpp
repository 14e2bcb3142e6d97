/*
 * Turns two kinds of text into values: auto-format texts with bracketed codes into plain
 * characters, and the engine's version text into a number that can be compared. Both scan from
 * left to right, and malformed input shortens the result or gives 0 instead of an error.
 */
#include "rtty/engine/RttyText.h"

namespace rtty {

namespace {
constexpr int kLargestCode = 255;
} // namespace

QString ExpandAutoFormatChars(const QString &text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('<')) {
            out += c;
            ++i;
            continue;
        }
        // The search takes the first ">" after the bracket, so another "<" before it is part of
        // the word: "<a<b>" gives "a<b".
        const qsizetype close = text.indexOf(QLatin1Char('>'), i + 1);
        // The rest is dropped together with the bracket: "AB<CD" gives "AB".
        if (close < 0)
            break;
        if (close == i + 1) {
            ++i; // "<>": the ">" is an ordinary character
            continue;
        }
        const QString word = text.mid(i + 1, close - i - 1);
        bool digits = true;
        for (QChar d : word)
            digits = digits && d >= QLatin1Char('0') && d <= QLatin1Char('9');
        if (digits) {
            // Any number of digits: leading zeros are allowed, a large value gives nothing.
            qsizetype first = 0;
            // The last digit is kept even when it is a zero, so "<000>" is code 0 and not an empty
            // number.
            while (first < word.size() - 1 && word.at(first) == QLatin1Char('0'))
                ++first;
            const QString significant = word.mid(first);
            // More than three significant digits are over 255 in any case, and testing the length
            // first keeps toInt away from values it cannot hold.
            const int value = significant.size() > 3 ? kLargestCode + 1 : significant.toInt();
            if (value <= kLargestCode)
                out += QChar(value);
        } else {
            out += word;
        }
        i = close + 1;
    }
    return out;
}

double EngineVersionNumber(const QString &version)
{
    const QString text = version.trimmed();
    qsizetype end = 0;
    while (end < text.size() && text[end].isDigit())
        ++end;
    if (end < text.size() && text[end] == QLatin1Char('.')) {
        ++end;
        while (end < text.size() && text[end].isDigit())
            ++end;
    }
    bool ok = false;
    // Only the leading part is converted, so "1.70b" is read as "1.70". An empty part or a lone
    // point fails the conversion and gives 0.
    const double value = text.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

bool EngineHasDPF(const QString &version)
{
    return EngineVersionNumber(version) >= 1.68;
}

} // namespace rtty
