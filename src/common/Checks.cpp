/*
 * Answers yes-or-no questions about short texts (dates, whole numbers, callsigns, web addresses,
 * phone modes) and about colour pairs, and cuts a signal report, a callsign prefix or one band's
 * antenna text out of longer strings. The character tests go through small ASCII-only helpers, so
 * the locale matters only in date parsing. GetWPXPrefix decides which side of a slashed callsign
 * counts and hands it to WPXPrefix, which builds the prefix. No state is held here, so the
 * functions can be called in any order.
 */
#include "common/Checks.h"

#include "common/Common.h"

#include <QDate>

#include <array>
#include <cstdlib>

namespace common::Common {

namespace {

// Lies outside the ranges of both isDigitChar and isLetterChar, so IsCallsign has to test for it
// by itself; it counts as a digit there.
constexpr char16_t kSlashedZero = 216;

// ASCII digits only, unlike QChar::isDigit(): IsInteger subtracts u'0' from what passes here,
// which would give wrong values for other scripts' digits.
bool isDigitChar(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isLetterChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool isBlank(QChar c)
{
    return c.unicode() == u' ';
}

// Strips spaces only. A leading or trailing tab stays and makes IsCallsign refuse the text.
QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool equalsIgnoringCase(QStringView a, const char *latin1)
{
    return a.compare(QLatin1String(latin1), Qt::CaseInsensitive) == 0;
}

bool isOneOf(QStringView text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (equalsIgnoringCase(text, word))
            return true;
    }
    return false;
}

// Replaces the area digit of a callsign with the one given after its slash.
QString withAreaDigit(QString pre, QChar digit)
{
    // Starts at 1 because a digit in first place belongs to the country part, not the area:
    // "4X1AB" with 6 becomes "4X6AB".
    for (qsizetype i = 1; i < pre.size(); ++i) {
        if (!isDigitChar(pre.at(i)))
            continue;
        // With two digits after the first character the second one is the area: "A71XX" with 5
        // becomes "A75XX".
        if (i == 1 && pre.size() > 2 && isDigitChar(pre.at(2)))
            pre[2] = digit;
        else
            pre[i] = digit;
        return pre;
    }
    // Without a digit past the first character the new one goes in third place, "RAEM" with 3
    // giving "RA3EM". The caller passes at least three characters.
    pre.insert(2, digit);
    return pre;
}

} // namespace

qint16 Max(qint16 a, qint16 b)
{
    return a > b ? a : b;
}

// Tries the fixed year-first forms before the locale's, so that they read the same under every
// locale. Date-only forms come last and give midnight; nullopt means that nothing matched.
std::optional<QDateTime> ParseDate(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.simplified();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const char *format : {"yyyy-MM-dd H:mm:ss", "yyyy-MM-dd H:mm"}) {
        const QDateTime t = QDateTime::fromString(trimmed, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime t = locale.toDateTime(trimmed, type);
        if (t.isValid())
            return t;
    }
    QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = locale.toDate(trimmed, QLocale::ShortFormat);
    if (!date.isValid())
        date = locale.toDate(trimmed, QLocale::LongFormat);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0));
}

bool IsDate(const QString &text, const QLocale &locale)
{
    return ParseDate(text, locale).has_value();
}

// Looks at the first character only: "5abc" passes, an empty text does not.
bool IsDigit(const QString &text)
{
    return !text.isEmpty() && isDigitChar(text.at(0));
}

// Accepts what fits a signed 16-bit number: "32767" and "-32768" pass, "32768" does not. Leading
// spaces are skipped, but a trailing one fails as a non-digit.
bool IsInteger(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text.at(start)))
        ++start;
    const QStringView rest = text.mid(start);
    if (rest.isEmpty())
        return false;
    // This pass lets signs through wherever they stand and only demands one digit, so "+-" ends
    // here as false.
    bool digitSeen = false;
    for (QChar c : rest) {
        if (c == u'+' || c == u'-')
            continue;
        if (!isDigitChar(c))
            return false;
        digitSeen = true;
    }
    if (!digitSeen)
        return false;
    if (text.size() == 1)
        return true;
    // One optional sign, then digits; signs anywhere else leave a text that
    // reads as no number, which counts as a whole number.
    qsizetype i = 0;
    bool negative = false;
    if (rest.at(0) == u'+' || rest.at(0) == u'-') {
        negative = rest.at(0) == u'-';
        i = 1;
    }
    qint64 value = 0;
    for (; i < rest.size(); ++i) {
        if (!isDigitChar(rest.at(i)))
            return true;
        value = value * 10 + (rest.at(i).unicode() - u'0');
        if (value > 32768)
            value = 32769; // out of range either way; keeps the sum small
    }
    return negative ? value <= 32768 : value <= 32767;
}

bool IsCallsign(QStringView text)
{
    // Measured before trimming, so surrounding blanks count towards the 13.
    if (text.size() > 13)
        return false;
    const QStringView call = trimBlanks(text);
    bool digit = false;
    bool letter = false;
    for (QChar c : call) {
        if (isDigitChar(c) || c.unicode() == kSlashedZero)
            digit = true;
        else if (isLetterChar(c))
            letter = true;
        else if (c != u'/')
            return false; // a blank inside, a hyphen, any other character
    }
    return digit && letter;
}

// Looser than IsCallsign in that blanks may stand anywhere and no length is checked, but the
// slashed zero is refused.
bool ValidCallsign(const QString &text)
{
    bool digit = false;
    bool letter = false;
    // Character by character: toUpper() would turn the sharp s into "SS".
    for (QChar c : text) {
        if (isDigitChar(c))
            digit = true;
        else if (isLetterChar(c))
            letter = true;
        else if (c != u' ' && c != u'/')
            return false;
    }
    return digit && letter;
}

bool IsURL(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

// For components from 0 to 255; a difference of exactly 128 is no longer close.
bool CloseColorComponent(qint16 a, qint16 b)
{
    return std::abs(int(a) - int(b)) < 128;
}

// All three low bytes must be close in turn. For -1 the bytes come out as 255, 0 and 0, where a
// right shift would give 255 each time.
bool CloseColors(qint32 colorA, qint32 colorB)
{
    // Integer division truncates toward zero, as the stored signed colours expect.
    for (const qint32 divisor : {1, 256, 65536}) {
        const auto a = static_cast<qint16>((colorA / divisor) & 0xFF);
        const auto b = static_cast<qint16>((colorB / divisor) & 0xFF);
        if (!CloseColorComponent(a, b))
            return false;
    }
    return true;
}

// Compares the whole text, ignoring case; surrounding blanks are not trimmed and make it fail.
bool IsPhoneMode(const QString &mode)
{
    return isOneOf(mode, {"phone", "ssb", "lsb", "usb", "dsb", "am", "fm", "digvoice"});
}

QString GetSignalReport(const QString &defaultReport, const QString &mode)
{
    // With this default "ssb" gets "59" and any mode that is not phone gets "599".
    const QString report = defaultReport.trimmed().isEmpty() ? QStringLiteral("59/599")
                                                             : defaultReport;
    qsizetype separator = report.indexOf(QLatin1Char('/'));
    // The backslash is looked for only when there is no slash. A report with neither serves every
    // mode alike.
    if (separator < 0)
        separator = report.indexOf(QLatin1Char('\\'));
    const QString result = separator < 0       ? report.trimmed()
                           : IsPhoneMode(mode) ? report.left(separator)
                                               : report.mid(separator + 1);
    DebugLog(QStringLiteral("Common.GetSignalReport, SpecifiedDefaultSignalReport = ") +
             defaultReport + QStringLiteral(" theMode = ") + mode +
             QStringLiteral(", GetSignalReport = ") + result);
    return result;
}

QString RemoveBlanks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c != u' ' && c != u'\t')
            result.append(c);
    }
    return result;
}

// Scans from the right for the last digit that has a non-digit somewhere before it, and keeps
// everything up to that digit, at most 8 characters: "K1ABC" gives "K1", "3DA0XY" gives "3DA0".
// Without such a digit the first two characters get a 0, so "RAEM" gives "RA0" and "4ABC" gives
// "4A0".
QString WPXPrefix(QStringView callsign)
{
    if (callsign.isEmpty())
        return QString();
    qsizetype rightmostDigit = -1;
    for (qsizetype i = callsign.size() - 1; i >= 0; --i) {
        if (isDigitChar(callsign.at(i))) {
            if (rightmostDigit < 0)
                rightmostDigit = i;
        } else if (rightmostDigit >= 0) {
            return callsign.left(std::min<qsizetype>(rightmostDigit + 1, 8)).toString();
        }
    }
    return callsign.left(2).toString() + QLatin1Char('0');
}

QString GetWPXPrefix(const QString &callsign)
{
    // Blanks go first, so that a "!" behind leading blanks is still found at the start.
    QString call = RemoveBlanks(callsign);
    if (call.startsWith(QLatin1Char('!')))
        call.remove(0, 1);
    if (call.isEmpty())
        return QString();
    const qsizetype slash = call.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return WPXPrefix(call);
    const QStringView pre = QStringView(call).left(slash);
    const QStringView post = QStringView(call).mid(slash + 1);

    const qsizetype inner = post.indexOf(QLatin1Char('/'));
    // The recursive call gets a shorter text with one slash fewer, so it ends: "K1ABC/4/P" is
    // decided again as "K1ABC/4".
    if (inner >= 0) {
        // A trailing /B, /A, /M or /P says nothing about the prefix: drop it and decide again.
        if (isOneOf(post.mid(inner + 1), {"b", "a", "m", "p"}))
            return GetWPXPrefix(call.left(slash + 1 + inner));
        return WPXPrefix(pre);
    }
    // The length of the part after the slash tells an area digit or an operating suffix from a
    // second prefix.
    switch (post.size()) {
    case 1:
        // "K1ABC/4" becomes "K4ABC" and so "K4". The size check keeps withAreaDigit's insert at
        // position 2 inside the text.
        if (isDigitChar(post.at(0)) && pre.size() >= 3)
            return WPXPrefix(withAreaDigit(pre.toString(), post.at(0)));
        return WPXPrefix(pre);
    case 2:
        if (isOneOf(post, {"mm", "am", "ag", "aa", "ae", "kt"}) || IsInteger(post))
            return WPXPrefix(pre);
        return WPXPrefix(post);
    case 3:
        if (equalsIgnoringCase(post, "qrp"))
            return WPXPrefix(pre);
        // "MM" or "AM" followed by a digit is still a suffix, so "K1ABC/MM2" gives "K1"; followed
        // by anything else, the three characters are taken as a prefix.
        if (isOneOf(post.left(2), {"mm", "am"}))
            return isDigitChar(post.at(2)) ? WPXPrefix(pre) : WPXPrefix(post);
        return IsInteger(post) ? WPXPrefix(pre) : WPXPrefix(post);
    default:
        // The shorter side is taken as the prefix, and the left one on a tie: "VP9/K1ABC" gives
        // "VP9", as does "K1ABC/VP9X".
        if (equalsIgnoringCase(post, "mobile") || pre.size() <= post.size() || IsInteger(post))
            return WPXPrefix(pre);
        return WPXPrefix(post);
    }
}

QString SelectAntennaDescription(const QString &description, const QString &band)
{
    if (band.trimmed().isEmpty())
        return QString();
    // The colon closes the band name, so that band "20" does not match "[ant20m:". For "[ant20m:
    // Yagi][ant40m: Dipole]" and "40M" the result is "Dipole".
    const QString tag = QStringLiteral("[ant") + band.toLower() + QLatin1Char(':');
    const qsizetype at = description.indexOf(tag, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const qsizetype start = at + tag.size();
    const qsizetype end = description.indexOf(QLatin1Char(']'), start);
    if (end < 0)
        return QString();
    return description.mid(start, end - start).trimmed();
}

} // namespace common::Common
