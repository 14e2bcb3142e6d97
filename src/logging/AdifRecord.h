#pragma once

#include "platform/Numbers.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

namespace logging {

// One ADIF record as the minilog and the logging application take it:
// "<name:length>value " per field, closed by "<EOR>". The text is single
// byte (a character above 255 is written "?"), so a length counts the bytes
// that reach the file; utf8() is the same record for a UTF-8 file.
class AdifRecord
{
public:
    // Every "<" is removed from the value first; nothing is appended when
    // that leaves it empty.
    void AppendField(const QString &name, const QString &value);
    // The value as given ("<" and ">" kept); nothing when it is empty.
    void AppendRawField(const QString &name, const QString &value);
    void close() { m_text += QLatin1String("<EOR>"); m_closed = true; }
    void clear()
    {
        m_text.clear();
        m_fields.clear();
        m_closed = false;
    }
    const QString &text() const { return m_text; }
    // Every character kept; a length counts the value's bytes or its
    // characters (code points), as the file being written counts them.
    QByteArray utf8(bool lengthInBytes) const;

private:
    void append(QStringView name, QStringView value);
    QString m_text;
    QList<QPair<QString, QString>> m_fields;
    bool m_closed = false;
};

// Every "<" removed, wherever it stands.
QString RemoveLeadingAngleBrackets(const QString &text);
// Empty, or a number in the given symbols. No bound: every band loggable.
bool ValidNumber(const QString &text, const platform::NumberSymbols &symbols);

// The minilog's three header lines, each ending in CR LF; `when` is UTC and
// `months` the locale's abbreviated month names.
QString minilogHeader(const QString &stationCallsign, const QString &version,
                      const QDateTime &when, const QStringList &months);

} // namespace logging
