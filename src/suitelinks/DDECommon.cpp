#include "suitelinks/DDECommon.h"

#include "common/Common.h"
#include "common/FormRegistry.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"

#include <QApplication>
#include <QWidget>
#include <array>

namespace suitelinks::DDECommon {

namespace {

using common::Common::ReportProgramError;

struct TokenTable
{
    std::array<DDEToken, kMaxTokens> tokens;
    qint16 count = 0;
};

TokenTable &table()
{
    static TokenTable tokens;
    return tokens;
}

struct ServerNames
{
    const char *role;
    const char *nick;
};

constexpr ServerNames kServers[] = {
    {"XcvrControlServer", "TNW"}, {"LogServer", "LGY"},  {"QSLInfoServer", "WMW"},
    {"GloberinServer", "GLB"},    {"SpotServer", "SRL"}, {"PropagationServer", "SFN"},
    {"ModeServer", "MV"},
};

// The declared length: a decimal number, blanks around it allowed, a
// fraction rounded half to even; 0 for anything that is not a 16-bit number.
int fieldLength(const QString &text)
{
    return platform::textToInt16(text, platform::standardSymbols()).valueOr(0);
}

} // namespace

QString EncodeField(const QString &name, const QString &value)
{
    if (name.isEmpty())
        return {};
    if (value.size() > kMaxFieldChars) {
        ReportProgramError(platform::Err::Overflow, QStringLiteral("DDECommon.EncodeField"));
        return {};
    }
    return QLatin1Char('<') + name + QLatin1Char(':') + QString::number(value.size()) +
           QLatin1Char('>') + value;
}

RecordReading readRecord(const QString &record)
{
    RecordReading reading;
    qsizetype rest = 0; // where the rest of the record starts
    // Every pass either ends the reading or moves `rest` past a ">", so the
    // loop always ends; every index is checked before it is used.
    while (rest < record.size()) {
        const qsizetype open = record.indexOf(QLatin1Char('<'), rest);
        if (open < 0)
            break;
        if (open - rest + 1 > kMaxFieldChars) {
            reading.positionOverflow = true;
            break;
        }
        if (record.mid(open, 5).compare(QLatin1String("<eor>"), Qt::CaseInsensitive) == 0)
            break;
        const qsizetype close = record.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        if (close - rest + 1 > kMaxFieldChars) {
            reading.positionOverflow = true;
            break;
        }
        const QString tag = record.mid(open + 1, close - open - 1);
        const qsizetype colon = tag.indexOf(QLatin1Char(':'));
        if (colon < 0)
            break;
        const int length = fieldLength(tag.mid(colon + 1));
        // No writer puts a sign before a length; a reading that went back
        // could loop for ever, so such a field ends the record.
        if (length < 0)
            break;
        if (reading.tokens.size() == kMaxTokens)
            break;
        const qsizetype valueStart = close + 1;
        reading.tokens.append({tag.left(colon), record.mid(valueStart, length)});
        if (valueStart + length >= record.size())
            break;
        rest = valueStart + length;
    }
    return reading;
}

void ParseRecord(const QString &record)
{
    const RecordReading reading = readRecord(record);
    TokenTable &t = table();
    t.count = qint16(reading.tokens.size());
    for (qsizetype i = 0; i < reading.tokens.size(); ++i)
        t.tokens[std::size_t(i)] = reading.tokens.at(i);
    if (reading.positionOverflow)
        ReportProgramError(platform::Err::Overflow, QStringLiteral("DDECommon.ParseRecord"));
}

qint16 GetParsedTokenCount()
{
    return table().count;
}

DDEToken GetToken(qint16 index)
{
    if (index < 1) {
        ReportProgramError(platform::Err::SubscriptOutOfRange,
                           QStringLiteral("DDECommon.GetToken"));
        return {};
    }
    if (index > table().count)
        return {};
    return table().tokens[std::size_t(index - 1)];
}

QString ServerName(qint16 server)
{
    if (server < 0 || server >= qint16(std::size(kServers)))
        return {};
    return QString::fromLatin1(kServers[server].role);
}

QString ServerNickName(qint16 server)
{
    if (server < 0 || server >= qint16(std::size(kServers)))
        return {};
    return QString::fromLatin1(kServers[server].nick);
}

void Activate(QWidget *window)
{
    if (!window) {
        ReportProgramError(platform::Err::ObjectVariableNotSet,
                           QStringLiteral("DDECommon.Activate"));
        return;
    }
    window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window->raise();
}

void Iconify()
{
    for (QWidget *window : common::FormRegistry::loadedWindows())
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

} // namespace suitelinks::DDECommon
