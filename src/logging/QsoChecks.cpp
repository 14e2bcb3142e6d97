/*
 * Decides whether a contact may be logged and words the refusal when it may not. checkQso turns
 * the entered fields and the options into an array of flags, and refusalText turns that array into
 * one sentence. Both work on the same fixed indices, and refusalText should get the same fields
 * and options that produced the flags, or it will name the wrong cause. The remaining functions
 * classify callsigns, fill in empty report boxes and name modes; nothing here keeps state between
 * calls.
 */
#include "logging/QsoChecks.h"

#include "common/Checks.h"
#include "logging/AdifRecord.h"

namespace logging {

namespace {

// The callsign is lowered before comparing, so the suffix must be passed in lower case.
// "N0CALL/MM3" becomes "n0call/mm3", fails the first test, then matches once its last character is
// cut off and found to be a digit.
bool mobileWithSuffix(const QString &callsign, QLatin1String suffix)
{
    // With a three-character suffix this asks for at least three characters before it: "ABC/MM"
    // passes, "AB/MM" does not.
    constexpr qsizetype kShortest = 6;
    if (callsign.size() < kShortest)
        return false;
    const QString lower = callsign.toLower();
    if (lower.endsWith(suffix))
        return true;
    return lower.chopped(1).endsWith(suffix) &&
           common::Common::IsDigit(lower.right(1));
}

// Compares with the ASCII range, so digits of other scripts are refused.
bool isDigitAtMost(QChar c, char highest)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char(highest);
}

} // namespace

bool IgnoreQSO(const QString &callsign)
{
    return callsign.startsWith(QLatin1Char('!'));
}

bool MaritimeQSO(const QString &callsign)
{
    return mobileWithSuffix(callsign, QLatin1String("/mm"));
}

bool AeronauticalQSO(const QString &callsign)
{
    return mobileWithSuffix(callsign, QLatin1String("/am"));
}

bool ValidReport(const QString &text, bool flagNonstandard)
{
    constexpr qsizetype kLongest = 8;
    if (text.isEmpty())
        return true;
    if (!flagNonstandard)
        return text.size() <= kLongest;
    // The length test comes first because at(0) and at(1) need two characters. "599" passes, "699"
    // fails on its first character and "5NN" on its second; later characters are free, as in
    // "59+10".
    return text.size() >= 2 && text.size() <= kLongest && isDigitAtMost(text.at(0), '5') &&
           isDigitAtMost(text.at(1), '9');
}

FieldErrors checkQso(const QsoCheckFields &fields, const QsoCheckOptions &options,
                     const platform::NumberSymbols &symbols)
{
    // The braces set each flag to false; without them the indices not assigned below would hold
    // indeterminate values.
    FieldErrors flags{};
    const bool ignore = IgnoreQSO(fields.callsign);
    // A leading "!" lifts only the callsign and DXCC checks; frequency and reports are still
    // tested. With validation off, an empty callsign is still flagged.
    if (options.flagInvalidCallsigns && !ignore)
        flags[0] = !common::Common::ValidCallsign(fields.callsign);
    else
        flags[0] = fields.callsign.isEmpty();
    flags[5] = !ValidNumber(fields.frequency, symbols);
    flags[3] = !ValidReport(fields.rstSent, options.flagNonstandardReports);
    flags[4] = !ValidReport(fields.rstReceived, options.flagNonstandardReports);
    // Only index 0 counts as missing, so the default of -1 raises no flag.
    if (options.requireDXCC)
        flags[13] = fields.dxccPrefixIndex == 0 && !ignore &&
                    !AeronauticalQSO(fields.callsign) && !MaritimeQSO(fields.callsign);
    return flags;
}

QString refusalText(const FieldErrors &flags, const QsoCheckFields &fields,
                    const QsoCheckOptions &options)
{
    QStringList why;
    if (flags[0]) {
        why << (fields.callsign.trimmed().isEmpty()
                    ? QStringLiteral("the callsign is missing")
                    : QStringLiteral("the callsign is not valid (\"refuse to log if invalid "
                                     "callsign\" is ticked)"));
    }
    if (flags[5])
        why << QStringLiteral("the QSO frequency is not a number");
    // With the option off a report can fail only by its length, so the clause then names no
    // option.
    const QString nonstandard = options.flagNonstandardReports
                                    ? QStringLiteral(" (\"refuse to log if nonstandard RST\" is ticked)")
                                    : QString();
    if (flags[3])
        why << QStringLiteral("the sent report is not valid") + nonstandard;
    if (flags[4])
        why << QStringLiteral("the received report is not valid") + nonstandard;
    if (flags[13])
        why << QStringLiteral("the DXCC entity is missing (\"refuse to log if missing DXCC\" is "
                              "ticked, and no lookup has given one)");
    return why.isEmpty() ? QString() : QStringLiteral("QSO not logged: ") + why.join(QStringLiteral("; "));
}

QString ExpandSignalReport(qint16 strength, bool phone)
{
    // The strength is appended as decimal text without a range check: 7 gives "57", then "579"
    // outside Phone.
    const QString report = QLatin1Char('5') + QString::number(strength);
    return phone ? report : report + QLatin1Char('9');
}

Reports presetReports(Reports reports, const QString &defaultReport, const QString &mode)
{
    const QString preset = common::Common::GetSignalReport(defaultReport, mode);
    // Received is settled first. If both boxes are empty they get the same preset; if only one is
    // empty, the other keeps its text.
    if (reports.received.isEmpty()) {
        reports.received = preset;
        if (reports.sent.isEmpty())
            reports.sent = reports.received;
    } else if (reports.sent.isEmpty()) {
        reports.sent = preset;
    }
    return reports;
}

QString modeName(qint16 mode)
{
    static constexpr const char *kNames[] = {"PSK31", "RTTY", "PSK63", "CW", "Phone", "PSK125"};
    // The bounds test guards the array access, and the order of kNames is the index mapping.
    return mode >= 0 && mode < qint16(std::size(kNames)) ? QLatin1String(kNames[mode]) : QString();
}

} // namespace logging
