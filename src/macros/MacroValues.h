#pragma once

#include "platform/Numbers.h"

#include <QString>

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
