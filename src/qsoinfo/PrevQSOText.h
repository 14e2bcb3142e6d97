#pragma once

// The QSO info panel's last row and head as texts: the previous-QSO line,
// the counts the logging application reports, and the partner's local time.

#include "platform/Numbers.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace qsoinfo {

// A reported count as a 16-bit number; 0 when it is no number or out of range.
qint16 reportedCount(const QString &text);

// ", QSL requested" for "R", ", QSL card rcvd" for "Y", "S" or "V" (any
// case), else "".
QString qslNote(const QString &code);

// "05-Mar-2008 at 1423Z on 7035.5 in PSK31, QSL card rcvd": the band stands
// for a frequency that is 0 or no number. A date-time that does not read
// stands as it came, like a date format applied to a text.
QString lastQSOText(const QString &dateTime, const QString &freq, const QString &band,
                    const QString &mode, const QString &qslCode, const QStringList &monthNames);

// The partner's time-zone offset in hours: read with "." and no grouping
// first (the partners' form), then with the locale's symbols; none when
// neither reads, or the text is empty.
std::optional<float> timeZoneHours(const QString &text, const platform::NumberSymbols &locale);

// UTC minus the offset's whole hours, then minus its fraction as minutes
// (rounded half to even), both with the offset's sign.
QDateTime stationLocalTime(const QDateTime &utc, float hours);

// " local: yyyy-mm-dd hh:mm ".
QString localTimeCaption(const QDateTime &local);

} // namespace qsoinfo
