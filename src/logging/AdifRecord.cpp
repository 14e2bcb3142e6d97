/*
 * Builds an ADIF record in two forms side by side: a running text with one byte to a character,
 * and the list of original fields from which utf8() writes the record anew. Both append calls end
 * in append(), which adds to the two together, so their fields and order agree. close() has to
 * follow the last field: the text gets "<EOR>" where the call stands, while utf8() puts it at the
 * end. The number check and the minilog's header are separate helpers that keep no state.
 */
#include "logging/AdifRecord.h"


namespace logging {

namespace {

// Each character becomes one byte ("?" above 255), so the length of the
// value is that of its text.
void appendSingleByte(QString &out, QStringView text)
{
    const qsizetype from = out.size();
    out += text;
    QChar *c = out.data() + from;
    for (QChar *end = out.data() + out.size(); c != end; ++c) {
        if (c->unicode() > 255)
            *c = QLatin1Char('?');
    }
}

void appendDecimal(QString &out, qsizetype number)
{
    char digits[24];
    int n = 0;
    // Digits come out lowest first: 45 is stored as '5', '4' and read backwards below. The do loop
    // gives 0 its one digit. The number must not be negative; the sizes passed here never are.
    do {
        digits[n++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (n > 0)
        out += QLatin1Char(digits[--n]);
}

} // namespace

void AdifRecord::AppendField(const QString &name, const QString &value)
{
    if (value.contains(QLatin1Char('<')))
        append(name, RemoveLeadingAngleBrackets(value));
    else
        append(name, value);
}

void AdifRecord::AppendRawField(const QString &name, const QString &value)
{
    append(name, value);
}

void AdifRecord::append(QStringView name, QStringView value)
{
    // Tested after AppendField's removal of "<", so a value of only "<<" leaves no field in either
    // form.
    if (value.isEmpty())
        return;
    constexpr qsizetype kTypicalRecord = 1024;
    if (m_text.capacity() < kTypicalRecord)
        m_text.reserve(kTypicalRecord);
    m_fields.append({name.toString(), value.toString()});
    m_text += QLatin1Char('<');
    appendSingleByte(m_text, name);
    m_text += QLatin1Char(':');
    appendDecimal(m_text, value.size());
    m_text += QLatin1Char('>');
    appendSingleByte(m_text, value);
    m_text += QLatin1Char(' ');
}

QByteArray AdifRecord::utf8(bool lengthInBytes) const
{
    QByteArray out;
    for (const auto &[name, value] : m_fields) {
        const QByteArray bytes = value.toUtf8();
        // toUcs4() joins surrogate pairs, so a character counts once: "é" has length 2 in bytes
        // but 1 in characters.
        const qsizetype length =
            lengthInBytes ? bytes.size() : QStringView(value).toUcs4().size();
        out += '<' + name.toUtf8() + ':' + QByteArray::number(length) + '>' + bytes + ' ';
    }
    if (m_closed)
        out += "<EOR>";
    return out;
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
    // With "<" removed, a callsign holding "<EOH>" cannot end the header early. The header opens
    // with plain text, by which a reader tells it from a file that starts with a field.
    return QStringLiteral("ADIF export file for ") + RemoveLeadingAngleBrackets(stationCallsign) +
           crlf + QStringLiteral("created by ") + version + QStringLiteral(" on ") +
           platform::formatDate(when, QStringLiteral("dd-mmm-yyyy HhNn:Ss"), months) +
           QStringLiteral(" UTC") + crlf + QStringLiteral("<EOH>") + crlf;
}

} // namespace logging
