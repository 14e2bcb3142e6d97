#include "platform/Numbers.h"

#include "platform/ErrorNumbers.h"
#include "platform/LocaleProvider.h"
#include "platform/Services.h"

#include <QLocale>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace platform {

NumberSymbols standardSymbols()
{
    return {};
}

NumberSymbols currentSymbols()
{
    const LocaleProvider &l = locale();
    return {l.decimalSymbol(), l.groupSymbol()};
}

double roundHalfEven(double value)
{
    // nearbyint rounds in the current mode, which is to-nearest-even.
    return std::nearbyint(value);
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0);
}

// Parses a locale number text into a double. Returns 13 on malformed text.
Result<double> parseLocaleNumber(const QString &text, const NumberSymbols &symbols)
{
    const QChar decimal = symbols.decimal.isEmpty() ? QChar(0xFFFF) : symbols.decimal.at(0);
    const QChar group = symbols.group.isEmpty() ? QChar(0xFFFF) : symbols.group.at(0);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    if (begin == end)
        return Result<double>::failure(Err::TypeMismatch);

    QByteArray standard; // rebuilt in the C locale's form for strtod
    qsizetype i = begin;
    if (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')) {
        standard += char(text.at(i).unicode());
        ++i;
    }
    int digits = 0;
    bool seenDecimal = false;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            standard += char(c.unicode());
            ++digits;
        } else if (c == decimal && !seenDecimal) {
            standard += '.';
            seenDecimal = true;
        } else if (c == group && !seenDecimal && digits > 0) {
            continue;
        } else {
            break;
        }
    }
    if (digits == 0)
        return Result<double>::failure(Err::TypeMismatch);
    if (i < end && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        standard += 'e';
        ++i;
        if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            standard += char(text.at(i++).unicode());
        int expDigits = 0;
        for (; i < end && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9'; ++i) {
            standard += char(text.at(i).unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return Result<double>::failure(Err::TypeMismatch);
    }
    if (i != end)
        return Result<double>::failure(Err::TypeMismatch);
    const double value = std::strtod(standard.constData(), nullptr);
    if (!std::isfinite(value))
        return Result<double>::failure(Err::Overflow);
    return value;
}

template<typename T>
Result<T> toInteger(const QString &text, const NumberSymbols &symbols)
{
    const Result<double> parsed = parseLocaleNumber(text, symbols);
    if (!parsed)
        return Result<T>::failure(parsed.error());
    const double rounded = roundHalfEven(*parsed);
    if (rounded < double(std::numeric_limits<T>::min())
        || rounded > double(std::numeric_limits<T>::max()))
        return Result<T>::failure(Err::Overflow);
    return static_cast<T>(rounded);
}

} // namespace

Result<qint16> textToInt16(const QString &text, const NumberSymbols &symbols)
{
    return toInteger<qint16>(text, symbols);
}

Result<qint32> textToInt32(const QString &text, const NumberSymbols &symbols)
{
    return toInteger<qint32>(text, symbols);
}

Result<float> textToSingle(const QString &text, const NumberSymbols &symbols)
{
    const Result<double> parsed = parseLocaleNumber(text, symbols);
    if (!parsed)
        return Result<float>::failure(parsed.error());
    if (std::fabs(*parsed) > double(FLT_MAX))
        return Result<float>::failure(Err::Overflow);
    return static_cast<float>(*parsed);
}

Result<double> textToDouble(const QString &text, const NumberSymbols &symbols)
{
    return parseLocaleNumber(text, symbols);
}

Result<bool> textToBoolean(const QString &text, const NumberSymbols &symbols)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    const Result<double> number = parseLocaleNumber(text, symbols);
    if (!number)
        return Result<bool>::failure(number.error());
    return *number != 0.0;
}

double leadingNumber(const QString &text)
{
    QByteArray standard;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (isBlank(text.at(i)) || text.at(i) == QLatin1Char('\n')
                         || text.at(i) == QLatin1Char('\r')))
            ++i;
    };
    skipBlanks();
    if (i + 1 < n && text.at(i) == QLatin1Char('&')) {
        const QChar kind = text.at(i + 1).toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base) {
            i += 2;
            qint64 value = 0;
            for (; i < n; ++i) {
                const int digit = QStringLiteral("0123456789ABCDEF").indexOf(text.at(i).toUpper());
                if (digit < 0 || digit >= base)
                    break;
                value = value * base + digit;
                if (value > 0xFFFFFFFFLL)
                    break;
            }
            return double(value);
        }
    }
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        standard += char(text.at(i++).unicode());
    bool seenDecimal = false;
    int digits = 0;
    for (;; ++i) {
        skipBlanks();
        if (i >= n)
            break;
        const char16_t c = text.at(i).unicode();
        if (c >= '0' && c <= '9') {
            standard += char(c);
            ++digits;
        } else if (c == '.' && !seenDecimal) {
            standard += '.';
            seenDecimal = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return 0.0;
    if (i < n && QStringLiteral("eEdD").contains(text.at(i))) {
        QByteArray exponent("e");
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            exponent += char(text.at(j++).unicode());
        int expDigits = 0;
        for (; j < n && text.at(j).unicode() >= '0' && text.at(j).unicode() <= '9'; ++j, ++expDigits)
            exponent += char(text.at(j).unicode());
        if (expDigits > 0)
            standard += exponent;
    }
    const double value = std::strtod(standard.constData(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

QString formatNumber(double value, const QString &pattern, const NumberSymbols &symbols)
{
    auto isPlaceholder = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',')
               || c == QLatin1Char('.');
    };
    qsizetype first = 0;
    while (first < pattern.size() && !isPlaceholder(pattern.at(first)))
        ++first;
    qsizetype last = pattern.size();
    while (last > first && !isPlaceholder(pattern.at(last - 1)))
        --last;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last);
    const QString body = pattern.mid(first, last - first);

    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString intPattern = point < 0 ? body : body.left(point);
    const QString fracPattern = point < 0 ? QString() : body.mid(point + 1);
    const bool grouping = intPattern.contains(QLatin1Char(','));
    const int minIntDigits = int(intPattern.count(QLatin1Char('0')));
    const int minFracDigits = int(fracPattern.count(QLatin1Char('0')));
    const int maxFracDigits = minFracDigits + int(fracPattern.count(QLatin1Char('#')));

    // Round half away from zero at the last digit shown.
    const bool negative = value < 0;
    const long double scale = std::pow(10.0L, maxFracDigits);
    const long double scaled = std::round(std::fabs(static_cast<long double>(value)) * scale);
    QString digits;
    if (scaled < 9.0e18L) {
        digits = QString::number(static_cast<qint64>(scaled));
    } else {
        digits = QString::number(std::fabs(value), 'f', maxFracDigits).remove(QLatin1Char('.'));
    }
    while (digits.size() <= maxFracDigits)
        digits.prepend(QLatin1Char('0'));
    QString intDigits = digits.left(digits.size() - maxFracDigits);
    QString fracDigits = digits.right(maxFracDigits);
    while (intDigits.size() > 1 && intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);
    if (intDigits == QStringLiteral("0"))
        intDigits.clear();
    while (intDigits.size() < minIntDigits)
        intDigits.prepend(QLatin1Char('0'));
    while (fracDigits.size() > minFracDigits && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);

    if (grouping && intDigits.size() > 3) {
        const QString group = symbols.group.isEmpty() ? QString() : symbols.group.left(1);
        QString grouped;
        const qsizetype n = intDigits.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += group;
            grouped += intDigits.at(i);
        }
        intDigits = grouped;
    }

    QString out = prefix;
    const bool allZero = std::none_of(digits.begin(), digits.end(), [](QChar c) {
        return c.unicode() >= '1' && c.unicode() <= '9';
    });
    if (negative && !allZero)
        out += QLatin1Char('-');
    out += intDigits;
    if (point >= 0)
        out += (symbols.decimal.isEmpty() ? QString() : symbols.decimal.left(1)) + fracDigits;
    out += suffix;
    return out;
}

QString formatDate(const QDateTime &value, const QString &pattern, const QStringList &monthNames,
                   const QString &shortDatePattern)
{
    const QDate date = value.date();
    const QTime time = value.time();
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern.at(i).toLower();
        qsizetype run = 1;
        while (i + run < n && pattern.at(i + run).toLower() == c)
            ++run;
        const char16_t u = c.unicode();
        if (u == 'y') {
            out += run >= 3 ? QString::number(date.year()) : two(date.year() % 100);
            afterHour = false;
        } else if (u == 'm' && afterHour && run <= 2) {
            out += run == 2 ? two(time.minute()) : QString::number(time.minute());
            afterHour = false;
        } else if (u == 'm') {
            const int month = date.month();
            if (run >= 4)
                out += QLocale::c().monthName(month, QLocale::LongFormat);
            else if (run == 3)
                out += monthNames.value(month - 1, QLocale::c().monthName(month, QLocale::ShortFormat));
            else
                out += run == 2 ? two(month) : QString::number(month);
            afterHour = false;
        } else if (u == 'd' && run >= 5) {
            out += date.toString(shortDatePattern);
            afterHour = false;
        } else if (u == 'd') {
            out += run >= 2 ? two(date.day()) : QString::number(date.day());
            afterHour = false;
        } else if (u == 'h') {
            out += run >= 2 ? two(time.hour()) : QString::number(time.hour());
            afterHour = true;
        } else if (u == 'n') {
            out += run >= 2 ? two(time.minute()) : QString::number(time.minute());
            afterHour = false;
        } else if (u == 's') {
            out += run >= 2 ? two(time.second()) : QString::number(time.second());
            afterHour = false;
        } else {
            out += pattern.mid(i, run);
            i += run;
            continue; // a separator keeps "hh:mm" reading minutes
        }
        i += run;
    }
    return out;
}

QString formatDate(const QDateTime &value, const QString &pattern)
{
    return formatDate(value, pattern, locale().monthAbbreviations(), locale().shortDatePattern());
}

QString generalNumberText(double value, int digits, const NumberSymbols &symbols)
{
    QString text = QString::number(value, 'g', digits).toUpper();
    if (!symbols.decimal.isEmpty())
        text.replace(QLatin1Char('.'), symbols.decimal.at(0));
    return text;
}

} // namespace platform
