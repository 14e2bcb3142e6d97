#pragma once

#include "platform/Numbers.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace macros {

// The values the macro language's substitutions build from plain inputs.

// A great-circle distance in miles as the macros write it: tenths cut, not
// rounded ("3456.7 mi"), converted to kilometres when asked; exactly 0 is
// "0.1" in the locale's decimal symbol with the unit and no blank.
QString distanceText(float miles, bool kilometres, const QString &decimalSymbol);

// "S" short path, "L" long path, "G" grayline, "O" indirect path, compared
// case-sensitively; anything else "unknown".
QString antennaPathName(const QString &path);

// A contest serial number: with leading zeros up to three digits when the
// serials are counted ("7" gives "007"); a text that is not a number, or
// uncounted serials, as it stands.
QString serialForm(const QString &text, bool counted, const platform::NumberSymbols &symbols);

// What the logging application reported of the previous QSOs with the
// partner; `when` is unset while no previous QSO is known.
struct PreviousQso
{
    std::optional<QDateTime> when;
    qint16 count = 0;
    QString frequency; // MHz, as reported
    QString band;
    QString mode;
    QString qslReceived;
};
// The frequency as "##0.000" when it reads above 0, else the band.
QString previousQsoFrequency(const PreviousQso &qso, const platform::NumberSymbols &symbols);
// "y", "s" or "v", blanks and case aside.
bool qslConfirmed(const QString &qslReceived);
// "The last of our 3 QSOs was at 14:05 UTC of 2009-05-01 on 14.070 MHz in
// PSK31; tnx for the QSL!", or that this is the first QSO.
QString previousQsoSentence(const PreviousQso &qso, const platform::NumberSymbols &symbols);
// By the partner's local hour: morning before 12, afternoon to 17, evening
// from 18; "Good day" without an hour. Abbreviated: GM, GA, GE, GD.
QString greeting(std::optional<int> hour, bool abbreviated);

// The upload options a logging command names, by their words anywhere in it.
struct UploadFlags
{
    bool eQSL = false;
    bool LoTW = false;
    bool ClubLog = false;
    bool QRZ = false;
};
UploadFlags uploadFlags(const QString &cmd);
// "log_", the set options' words in their standard order, "qso".
QString standardLogForm(const UploadFlags &flags);

} // namespace macros
