/*
 * Turns plain values into the words and numbers that macros insert, without reading any window or
 * setting. The caller passes in the locale's number symbols and the record of the previous QSO.
 * The sentence about that QSO and the single frequency value share frequencyOf and mhz, so both
 * show the same number. uploadFlags and standardLogForm work as a pair that puts a logging
 * command's options into a fixed order.
 */
#include "macros/MacroValues.h"

#include <cmath>

namespace macros {

QString distanceText(float miles, bool kilometres, const QString &decimalSymbol)
{
    float distance = miles;
    QString unit = QStringLiteral("mi");
    if (kilometres) {
        // A distance of 0 stays 0 after the conversion, so the check below serves both units.
        distance = float(distance * 1.609344);
        unit = QStringLiteral("km");
    }
    if (distance == 0.0f)
        return QLatin1Char('0') + decimalSymbol + QLatin1Char('1') + unit;
    // Nearest integer to distance x 10 - 0.5, halves to the even one: the
    // tenths cut down.
    const QString s = QString::number(qint64(std::nearbyint(double(distance) * 10.0 - 0.5)));
    // A single digit is the tenths alone: a distance of 0.44 gives "4", which is written "0.4".
    const QString whole = s.size() >= 2 ? s.left(s.size() - 1) : QStringLiteral("0");
    return whole + QLatin1Char('.') + s.right(1) + QLatin1Char(' ') + unit;
}

QString antennaPathName(const QString &path)
{
    if (path == QLatin1String("S"))
        return QStringLiteral("short path");
    if (path == QLatin1String("L"))
        return QStringLiteral("long path");
    if (path == QLatin1String("G"))
        return QStringLiteral("grayline");
    if (path == QLatin1String("O"))
        return QStringLiteral("indirect path");
    return QStringLiteral("unknown");
}

QString serialForm(const QString &text, bool counted, const platform::NumberSymbols &symbols)
{
    if (!counted)
        return text;
    const platform::Result<double> number = platform::textToDouble(text, symbols);
    return number ? platform::formatNumber(*number, QStringLiteral("000"), symbols) : text;
}

namespace {

// The frequency read, 0 when it does not read.
double frequencyOf(const PreviousQso &qso, const platform::NumberSymbols &symbols)
{
    // An empty or unreadable text counts as 0, the same as a real zero, and so leads the callers
    // to the band.
    return double(float(platform::textToDouble(qso.frequency, symbols).valueOr(0)));
}

QString mhz(double value, const platform::NumberSymbols &symbols)
{
    return platform::formatNumber(value, QStringLiteral("##0.000"), symbols);
}

} // namespace

QString previousQsoFrequency(const PreviousQso &qso, const platform::NumberSymbols &symbols)
{
    const double f = frequencyOf(qso, symbols);
    return f > 0 ? mhz(f, symbols) : qso.band;
}

bool qslConfirmed(const QString &qslReceived)
{
    const QString code = qslReceived.trimmed().toLower();
    return code == QLatin1String("y") || code == QLatin1String("s") || code == QLatin1String("v");
}

QString previousQsoSentence(const PreviousQso &qso, const platform::NumberSymbols &symbols)
{
    // Only the date decides whether a previous QSO is known; the count is not asked.
    if (!qso.when)
        return QStringLiteral("This is the first time we've worked.");
    QString text = qso.count == 1 ? QStringLiteral("Our only previous QSO was at ")
                                  : QStringLiteral("The last of our %1 QSOs was at ").arg(qso.count);
    // In this format "nn" is the minutes, since "mm" is taken by the month.
    text += platform::formatDate(*qso.when, QStringLiteral("hh:nn"), {}) + QStringLiteral(" UTC of ")
            + platform::formatDate(*qso.when, QStringLiteral("yyyy-mm-dd"), {})
            + QLatin1Char(' ');
    const double f = frequencyOf(qso, symbols);
    // Zero means that no frequency was read, so the band takes its place. A negative number gives
    // neither.
    if (f > 0)
        text += QStringLiteral("on ") + mhz(f, symbols) + QStringLiteral(" MHz ");
    else if (f == 0)
        text += QStringLiteral("on ") + qso.band + QLatin1Char(' ');
    if (!qso.mode.isEmpty())
        text += QStringLiteral("in ") + qso.mode;
    return text + (qslConfirmed(qso.qslReceived) ? QStringLiteral("; tnx for the QSL!")
                                                 : QStringLiteral("."));
}

QString greeting(std::optional<int> hour, bool abbreviated)
{
    if (!hour)
        return abbreviated ? QStringLiteral("GD") : QStringLiteral("Good day");
    if (*hour < 12)
        return abbreviated ? QStringLiteral("GM") : QStringLiteral("Good morning");
    if (*hour < 18)
        return abbreviated ? QStringLiteral("GA") : QStringLiteral("Good afternoon");
    return abbreviated ? QStringLiteral("GE") : QStringLiteral("Good evening");
}

UploadFlags uploadFlags(const QString &cmd)
{
    // The words are found in any order, but only in small letters and with their underscore.
    // "log_lotw_eqsl_qso" sets eQSL and LoTW, and standardLogForm writes them back as
    // "log_eqsl_lotw_qso".
    return {cmd.contains(QLatin1String("eqsl_")), cmd.contains(QLatin1String("lotw_")),
            cmd.contains(QLatin1String("clublog_")), cmd.contains(QLatin1String("qrz_"))};
}

QString standardLogForm(const UploadFlags &flags)
{
    QString form = QStringLiteral("log_");
    if (flags.eQSL)
        form += QLatin1String("eqsl_");
    if (flags.LoTW)
        form += QLatin1String("lotw_");
    if (flags.ClubLog)
        form += QLatin1String("clublog_");
    if (flags.QRZ)
        form += QLatin1String("qrz_");
    return form + QLatin1String("qso");
}

} // namespace macros
