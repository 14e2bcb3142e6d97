#include "logging/AdifRecord.h"

#include "platform/SingleByte.h"

namespace logging {

void AdifRecord::AppendField(const QString &name, const QString &value)
{
    append(name, RemoveLeadingAngleBrackets(value));
}

void AdifRecord::AppendRawField(const QString &name, const QString &value)
{
    append(name, value);
}

void AdifRecord::append(const QString &name, const QString &value)
{
    if (value.isEmpty())
        return;
    // Converted before counting, so the length is that of the bytes written.
    const QString written = platform::fromSingleByte(platform::toSingleByte(value));
    m_text += QLatin1Char('<') + platform::fromSingleByte(platform::toSingleByte(name)) +
              QLatin1Char(':') + QString::number(written.size()) + QLatin1Char('>') + written +
              QLatin1Char(' ');
}

QString RemoveLeadingAngleBrackets(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('<'));
    return out;
}

bool ValidNumber(const QString &text, const platform::NumberSymbols &symbols)
{
    return text.isEmpty() || bool(platform::textToDouble(text, symbols));
}

QString minilogHeader(const QString &stationCallsign, const QString &version,
                      const QDateTime &when, const QStringList &months)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("ADIF export file for ") + RemoveLeadingAngleBrackets(stationCallsign) +
           crlf + QStringLiteral("created by ") + version + QStringLiteral(" on ") +
           platform::formatDate(when, QStringLiteral("dd-mmm-yyyy HhNn:Ss"), months) +
           QStringLiteral(" UTC") + crlf + QStringLiteral("<EOH>") + crlf;
}

} // namespace logging
