#pragma once

#include <QString>
#include <QStringList>

namespace config {

// How the connected transceiver names its lower and upper data modes.
struct DataModeNames
{
    QString lower;
    QString upper;
};

// By the transceiver-control application's data-mode caption, compared in
// upper case: "DATA" Data-L/Data-U, "DIG" DIGL/DIGU, anything else PKT/PKT-R.
DataModeNames dataModeNames(const QString &caption);
// The PSK tab's data-mode button tooltip for a name (it begins with a blank).
QString dataModeButtonTip(const QString &name);
// The tooltip of an operating-mode row for the transceiver mode it stands for.
QString opModeRowTip(const QString &name);
// The six entries of an RTTY transceiver-mode list: "LSB", "USB", "RTTY",
// "RTTY-R", then the data-mode pair.
QStringList rttyXcvrModeEntries(const QString &caption);
// "DATA-L" and "DATA-U" (any case) back to "PKT" and "PKT-R"; any other text
// unchanged.
QString adjustPKTDataMode(const QString &mode);

// The operating-mode table's row consulted for a transceiver mode name
// (compared in lower case), -1 for a name that no row takes.
int xcvrModeRow(const QString &mode);

} // namespace config
