/*
 * Builds the texts shown for an earlier contact and for the partner's local time out of plain
 * strings. Input that does not read turns into a fallback (zero, the band, the raw text or no
 * offset) rather than an error. An offset accepted by timeZoneHours can go on to stationLocalTime,
 * and the time it gives to localTimeCaption; no state is kept between calls.
 */
#include "qsoinfo/PrevQSOText.h"

#include <cmath>

namespace qsoinfo {

namespace {

// Tries the formats in order and takes the first that fits the whole text: "2008-03-05 14:23"
// fails the first for want of seconds and reads with the second. A date alone reads as midnight.
std::optional<QDateTime> readDateTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss",
                               "yyyy-MM-ddTHH:mm", "yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd HH:mm",
                               "yyyyMMdd HHmmss", "yyyyMMdd HHmm", "yyyy-MM-dd"}) {
        const QDateTime value = QDateTime::fromString(t, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    return std::nullopt;
}

} // namespace

qint16 reportedCount(const QString &text)
{
    const platform::Result<qint16> count = platform::textToInt16(text, platform::standardSymbols());
    return count ? *count : qint16(0);
}

QString qslNote(const QString &code)
{
    const QString upper = code.toUpper();
    if (upper == QLatin1String("R"))
        return QStringLiteral(", QSL requested");
    if (upper == QLatin1String("Y") || upper == QLatin1String("S") || upper == QLatin1String("V"))
        return QStringLiteral(", QSL card rcvd");
    return {};
}

QString lastQSOText(const QString &dateTime, const QString &freq, const QString &band,
                    const QString &mode, const QString &qslCode, const QStringList &monthNames)
{
    const platform::Result<double> number =
        platform::textToDouble(freq, platform::standardSymbols());
    // The parsed number only decides which text is used; the frequency itself is printed as it
    // came, not reformatted.
    const QString where = number && *number != 0.0 ? freq : band;
    // Both halves start as the raw text, so a date-time that does not read stands on both sides of
    // " at ".
    QString date = dateTime;
    QString time = dateTime;
    if (const std::optional<QDateTime> value = readDateTime(dateTime)) {
        date = platform::formatDate(*value, QStringLiteral("dd-mmm-yyyy"), monthNames);
        time = platform::formatDate(*value, QStringLiteral("hhnn"), monthNames);
    }
    return date + QStringLiteral(" at ") + time + QStringLiteral("Z on ") + where
           + QStringLiteral(" in ") + mode + qslNote(qslCode);
}

std::optional<float> timeZoneHours(const QString &text, const platform::NumberSymbols &locale)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    platform::NumberSymbols partners;
    partners.group.clear();
    platform::Result<float> hours = platform::textToSingle(text, partners);
    if (!hours)
        hours = platform::textToSingle(text, locale);
    // The finite test is needed beside the range test, because a NaN compares false with 24 and
    // would pass. Exactly 24 hours either way is accepted.
    if (!hours || !std::isfinite(*hours) || std::fabs(*hours) > 24.0f)
        return std::nullopt;
    return *hours;
}

QDateTime stationLocalTime(const QDateTime &utc, float hours)
{
    // Splitting the magnitude and giving each part the sign keeps both shifts in one direction:
    // -3.5 gives h = -3 and minutes = -30, so UTC moves forward by 3 h and then 30 min.
    const double magnitude = std::fabs(double(hours));
    const double sign = hours < 0 ? -1.0 : 1.0;
    const double whole = std::trunc(magnitude);
    const auto minutes = qint64(platform::roundHalfEven(sign * (magnitude - whole) * 60.0));
    const auto h = qint64(whole * sign);
    return utc.addSecs(-h * 3600).addSecs(-minutes * 60);
}

QString localTimeCaption(const QDateTime &local)
{
    return QStringLiteral(" local: ") + local.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
           + QStringLiteral(" ");
}

} // namespace qsoinfo
