#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

namespace common::Common {

// Tests and normalisations of texts. Characters are compared by code, never by
// the locale's collation; a letter is A-Z or a-z only.

qint16 Max(qint16 a, qint16 b);

// A date as "yyyy-mm-dd" or in the locale's short or long format, with or
// without a time after it ("2009-05-01 14:05"); blanks around allowed. The
// time is midnight when none is given.
std::optional<QDateTime> ParseDate(const QString &text, const QLocale &locale = QLocale());
// Not empty and a date as ParseDate reads it.
bool IsDate(const QString &text, const QLocale &locale = QLocale());
// Not empty and its first character is 0-9.
bool IsDigit(const QString &text);
// A whole number within -32768..32767, leading blanks allowed, trailing not.
bool IsInteger(QStringView text);

// The loose test for callsigns captured from received text: at most 13
// characters, no inner blank, letters, digits (the slashed zero 216 counts)
// and "/", at least one letter and one digit.
bool IsCallsign(QStringView text);
// The strict test before logging: letters, digits, blanks and "/", at least
// one letter and one digit, no length limit.
bool ValidCallsign(const QString &text);

// Begins with "http://", "https://" or "www.", ignoring case.
bool IsURL(const QString &text);

bool CloseColorComponent(qint16 a, qint16 b);
// Colours as 0x00BBGGRR: each component differs by less than 128.
bool CloseColors(qint32 colorA, qint32 colorB);

// phone, ssb, lsb, usb, dsb, am, fm or digvoice, ignoring case.
bool IsPhoneMode(const QString &mode);
// The voice half (before "/" or "\") or the other half of a default report;
// "59/599" when the default is blank.
QString GetSignalReport(const QString &defaultReport, const QString &mode);

// Without blanks and tabs.
QString RemoveBlanks(const QString &text);

// The prefix of a callsign without "/": up to its rightmost digit, at most 8
// characters; its first two characters and "0" when no letter precedes that digit.
QString WPXPrefix(QStringView callsign);
// The CQ WPX prefix of a callsign, portable designators weighed.
QString GetWPXPrefix(const QString &callsign);

// The text of "[ant<band>:...]" in a station description, trimmed; "" when absent.
QString SelectAntennaDescription(const QString &description, const QString &band);

} // namespace common::Common
