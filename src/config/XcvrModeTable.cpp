/*
 * Turns a data-mode caption into the names shown for the lower and upper data modes, builds
 * tooltips and list entries from them, and maps mode names back to a common spelling or to a table
 * row. The functions keep no state between calls, so a caller has to ask again when the caption
 * changes.
 */
#include "config/XcvrModeTable.h"

namespace config {

DataModeNames dataModeNames(const QString &caption)
{
    const QString upper = caption.toUpper();
    if (upper == QLatin1String("DATA"))
        return {QStringLiteral("Data-L"), QStringLiteral("Data-U")};
    if (upper == QLatin1String("DIG"))
        return {QStringLiteral("DIGL"), QStringLiteral("DIGU")};
    // The whole caption has to match, so "DIGITAL" and an empty caption both end here.
    return {QStringLiteral("PKT"), QStringLiteral("PKT-R")};
}

QString dataModeButtonTip(const QString &name)
{
    return QStringLiteral(" set transceiver to ") + name + QStringLiteral(" mode");
}

QString opModeRowTip(const QString &name)
{
    return QStringLiteral("operating mode when transceiver is switched to ") + name;
}

QStringList rttyXcvrModeEntries(const QString &caption)
{
    const DataModeNames names = dataModeNames(caption);
    return {QStringLiteral("LSB"),    QStringLiteral("USB"), QStringLiteral("RTTY"),
            QStringLiteral("RTTY-R"), names.lower,           names.upper};
}

QString adjustPKTDataMode(const QString &mode)
{
    const QString upper = mode.toUpper();
    if (upper == QLatin1String("DATA-L"))
        return QStringLiteral("PKT");
    if (upper == QLatin1String("DATA-U"))
        return QStringLiteral("PKT-R");
    return mode;
}

int xcvrModeRow(const QString &mode)
{
    // Row by row, the names that consult it; "digl" and "digu" are RTTY's.
    static const char *const kNames[][2] = {
        {"cw", nullptr},  {"cw-r", nullptr},  {"usb", nullptr},  {"lsb", nullptr},
        {"rtty", "digl"}, {"rtty-r", "digu"}, {"pkt", "data-l"}, {"pkt-r", "data-u"},
        {"am", nullptr},  {"fm", nullptr}};
    const QString name = mode.toLower();
    // The index in kNames is the answer, so reordering its rows changes which operating-mode row
    // is consulted: "DIGU" gives 5.
    for (int row = 0; row < int(std::size(kNames)); ++row) {
        for (const char *n : kNames[row]) {
            if (n && name == QLatin1String(n))
                return row;
        }
    }
    return -1;
}

} // namespace config
