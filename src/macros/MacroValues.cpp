#include "macros/MacroValues.h"

#include <cmath>

namespace macros {

QString distanceText(float miles, bool kilometres, const QString &decimalSymbol)
{
    float distance = miles;
    QString unit = QStringLiteral("mi");
    if (kilometres) {
        distance = float(distance * 1.609344);
        unit = QStringLiteral("km");
    }
    if (distance == 0.0f)
        return QLatin1Char('0') + decimalSymbol + QLatin1Char('1') + unit;
    // Nearest integer to distance x 10 - 0.5, halves to the even one: the
    // tenths cut down.
    const QString s = QString::number(qint64(std::nearbyint(double(distance) * 10.0 - 0.5)));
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

UploadFlags uploadFlags(const QString &cmd)
{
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
