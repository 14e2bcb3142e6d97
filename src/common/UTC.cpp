/*
 * Reads the clock as UTC and turns it into a day count from 30 December 1899, with the time of day
 * as the fraction. ComputeStamp does the reading, checking and counting for both CurrentTime and
 * MillisecondDateTimeStamp, which differ in what they return and how they report a failure. The
 * milliseconds travel beside the count, not in it, until FormatStamp joins them again. ToDateTime
 * and FromDateTime convert between the count and QDateTime and must keep the same epoch.
 */
#include "common/UTC.h"

#include "common/Common.h"
#include "common/UTCStamp.h"
#include "platform/Clock.h"
#include "platform/ErrorNumbers.h"
#include "platform/Services.h"

#include <cmath>

namespace common::UTC {

// Gregorian rule: 2000 is a leap year, 2100 is not.
bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Gives the length of the month before the one passed, so that summing from 1 to a month yields
// the days of the year before that month. For March in a leap year: 0 + 31 + 29 = 60.
qint16 MonthDays(qint16 month, bool leapYear)
{
    switch (month) {
    case 1: return 0;
    case 3: return leapYear ? 29 : 28;
    case 2: case 4: case 6: case 8: case 9: case 11: return 31;
    case 5: case 7: case 10: case 12: return 30;
    default: return 0;
    }
}

namespace {

// Readings the day count cannot represent fail, so that a broken clock shows
// in the log instead of as a wrong date.
bool ValidReading(const platform::SystemTime &t)
{
    // The count starts from the year 2000, so earlier years cannot be represented. The month is
    // checked here before it is used to look up a length.
    if (t.year < 2000 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1)
        return false;
    // The length of a month is found under the next one; December has no next one, as 13 would
    // give 0.
    const int monthLength = t.month == 12 ? 31 : MonthDays(qint16(t.month + 1), IsLeapYear(t.year));
    return t.day <= monthLength && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60
           && t.second >= 0 && t.second < 60 && t.milliseconds >= 0 && t.milliseconds < 1000;
}

} // namespace

// Fills reading and state even when it fails, since the failure report prints both. state tells
// the last step completed; a refused reading leaves it at 1.
std::optional<StampResult> ComputeStamp(platform::SystemTime &reading, int &state)
{
    state = 0;
    reading = platform::clock().utcNow();
    state = 1;
    if (!ValidReading(reading))
        return std::nullopt;
    // The count for 31 December 1999, so that adding day 1 gives 36526 for 1 January 2000. For 1
    // March 2024: 36525 + 8766 for the years 2000 to 2023 + 60 + 1 = 45352.
    double days = 36525;
    for (int year = 2000; year < reading.year; ++year)
        days += IsLeapYear(year) ? 366 : 365;
    state = 2;
    const bool leap = IsLeapYear(reading.year);
    for (int month = 1; month <= reading.month; ++month)
        days += MonthDays(qint16(month), leap);
    state = 3;
    days += reading.day;
    state = 4;
    // Whole seconds only: 18:00:00 adds 0.75. The milliseconds are returned separately.
    days += (reading.hour * 3600.0 + reading.minute * 60.0 + reading.second) / 86400.0;
    state = 5;
    return StampResult{days, reading.milliseconds};
}

// Every log line carries a stamp: its fixed layout is written directly, not
// through the general date and number patterns (the locale's month names and
// a pattern parse per line).
QString FormatStamp(const StampResult &stamp)
{
    // The count supplies the date and the time down to the second; the milliseconds come from the
    // stamp's own field.
    const QDateTime at = ToDateTime(stamp.days);
    const QDate date = at.date();
    const QTime time = at.time();
    return QString::asprintf("%d-%02d-%02d %02d:%02d:%02d.%03d", date.year(), date.month(),
                             date.day(), time.hour(), time.minute(), time.second(),
                             stamp.milliseconds);
}

void ReportStampFailure(const platform::SystemTime &reading, int state)
{
    Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                               QStringLiteral("UTC.MillisecondDateTimeStamp, State = ")
                                   + QString::number(state));
    Common::WriteLogLine(QStringLiteral("   UTCTime.wYear         = ") + QString::number(reading.year));
    Common::WriteLogLine(QStringLiteral("   UTCTime.wMonth        = ") + QString::number(reading.month));
    Common::WriteLogLine(QStringLiteral("   UTCTime.wDay          = ") + QString::number(reading.day));
    Common::WriteLogLine(QStringLiteral("   UTCTime.wHour         = ") + QString::number(reading.hour));
    Common::WriteLogLine(QStringLiteral("   UTCTime.wMinute       = ") + QString::number(reading.minute));
    Common::WriteLogLine(QStringLiteral("   UTCTime.wSecond       = ") + QString::number(reading.second));
    Common::WriteLogLine(QStringLiteral("   UTCTime.wMilliseconds = ")
                         + QString::number(reading.milliseconds));
}

double CurrentTime()
{
    platform::SystemTime reading;
    int state = 0;
    const std::optional<StampResult> stamp = ComputeStamp(reading, state);
    if (!stamp) {
        Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                   QStringLiteral("UTC.CurrentTime"));
        // As a day count, 0 would read as midnight on 30 December 1899, so callers can tell a
        // failure by it.
        return 0;
    }
    return stamp->days;
}

QString MillisecondDateTimeStamp()
{
    platform::SystemTime reading;
    int state = 0;
    const std::optional<StampResult> stamp = ComputeStamp(reading, state);
    if (!stamp) {
        ReportStampFailure(reading, state);
        // A null string stands for failure, after the reading has been logged.
        return {};
    }
    return FormatStamp(*stamp);
}

QDateTime ToDateTime(double value)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // Rounding to the millisecond matters because most fractions of a day are inexact in binary: a
    // value a hair below a full second would otherwise show the second before. Negative values run
    // straight back from the epoch, so -0.25 is 18:00 on 29 December 1899.
    const double ms = std::round(value * 86400000.0);
    return epoch.addMSecs(static_cast<qint64>(ms));
}

double FromDateTime(const QDateTime &utc)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // toUTC() converts a time given in another zone first. The result keeps milliseconds as part
    // of the fraction, unlike the count from ComputeStamp.
    return epoch.msecsTo(utc.toUTC()) / 86400000.0;
}

} // namespace common::UTC
