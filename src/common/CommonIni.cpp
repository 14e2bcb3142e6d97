#include "common/Common.h"

#include "platform/ErrorNumbers.h"
#include "platform/SettingsStore.h"
#include "platform/SingleByte.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace common::Common {

namespace {

// A line's bytes and its own end: "\r\n", "\n", or none on a last line.
struct Line
{
    QByteArray text;
    QByteArray end;
};

QList<Line> SplitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', from);
        if (lf < 0) {
            lines.append({bytes.mid(from), {}});
            break;
        }
        const qsizetype textEnd = lf > from && bytes.at(lf - 1) == '\r' ? lf - 1 : lf;
        lines.append({bytes.mid(from, textEnd - from), bytes.mid(textEnd, lf + 1 - textEnd)});
        from = lf + 1;
    }
    return lines;
}

std::optional<QList<Line>> ReadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SplitLines(file.readAll());
}

// A header is a line with "[" whose first "]" follows the first "[".
bool SectionHeader(const QString &line, QString &name)
{
    const qsizetype open = line.indexOf(QLatin1Char('['));
    if (open < 0)
        return false;
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (close <= open)
        return false;
    name = line.mid(open + 1, close - open - 1).trimmed().toUpper();
    return true;
}

QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString WithoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar(0));
    return text;
}

} // namespace

QString GetIniFileSetting(const QString &path, const QString &section, const QString &setting,
                          bool upperCase)
{
    QString result;
    if (!QFileInfo(path).isFile())
        return result;
    const std::optional<QList<Line>> lines = ReadLines(path);
    if (!lines) {
        ReportProgramError(platform::Err::PathFileAccessError, QStringLiteral("Common.GetIniFileSetting"));
        return result;
    }
    const QString wantedSection = TrimBlanks(section).toUpper();
    const QString wantedSetting = TrimBlanks(setting).toUpper();
    QString current;
    for (const Line &raw : *lines) {
        const QString line = TrimBlanks(platform::fromSingleByte(raw.text));
        if (line.isEmpty())
            continue;
        QString header;
        if (SectionHeader(line, header)) {
            current = header;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (current != wantedSection || eq < 0
            || TrimBlanks(line.left(eq)).toUpper() != wantedSetting)
            continue;
        result = TrimBlanks(line.mid(eq + 1));
        if (upperCase)
            result = result.toUpper();
        break;
    }
    if (GetDebug())
        WriteLogLine(QStringLiteral("GetIniFileSetting, Filename = ") + path
                     + QStringLiteral(", Section = ") + section + QStringLiteral(", Setting = ")
                     + setting + QStringLiteral(", Result = ") + result);
    return result;
}

bool CheckOwnIniFile(const QString &path, const QString &usedInstead)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || platform::looksLikeSettingsText(file.readAll()))
        return true;
    static QMutex mutex;
    static QSet<QString> logged;
    QMutexLocker lock(&mutex);
    if (!logged.contains(path)) {
        logged.insert(path);
        WriteLogLine(QStringLiteral("The file \"") + path
                     + QStringLiteral("\" holds no settings that can be read; ") + usedInstead);
    }
    return false;
}

bool UpdateIniFileSetting(const QString &path, const QString &section, const QString &setting,
                          const QString &newValue)
{
    // A value holding line breaks would add lines to another program's file.
    const QString value = WithoutLineBreaks(newValue);
    DebugLog(QStringLiteral("Common.UpdateIniFileSetting, Filename = ") + path
             + QStringLiteral(", Section = ") + section + QStringLiteral(", Setting = ") + setting
             + QStringLiteral(", NewValue = ") + value);
    if (!QFileInfo(path).isFile())
        return true;
    // The old in-place rewrite parked the file under this name; a file there
    // means an earlier update did not finish, so leave both alone.
    const QString copyPath = ContainingDirectory(path) + QLatin1Char('/')
                             + StripExtension(SimpleName(path)) + QStringLiteral("_original.ini");
    if (QFileInfo::exists(copyPath)) {
        DebugLog(QStringLiteral("Common.UpdateIniFileSetting: unable to copy ") + path);
        return true;
    }
    std::optional<QList<Line>> lines = ReadLines(path);
    if (!lines) {
        ReportProgramError(platform::Err::PathFileAccessError,
                           QStringLiteral("Common.UpdateIniFileSetting"));
        return true;
    }
    const QString wantedSection = TrimBlanks(WithoutLineBreaks(section)).toUpper();
    const QString wantedSetting = TrimBlanks(WithoutLineBreaks(setting)).toUpper();
    // Another program's file: only the setting's lines change, every other
    // byte (line ends included) stays as that program wrote it.
    bool changed = false;
    QString current;
    for (Line &line : *lines) {
        const QString text = platform::fromSingleByte(line.text);
        QString header;
        if (text.isEmpty())
            continue;
        if (SectionHeader(text, header)) {
            current = header;
            continue;
        }
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        if (current != wantedSection || eq < 0
            || TrimBlanks(text.left(eq)).toUpper() != wantedSetting)
            continue;
        const QByteArray updated = line.text.left(eq + 1) + platform::toSingleByte(value);
        changed = changed || updated != line.text;
        line.text = updated;
    }
    if (!changed)
        return false;
    QByteArray out;
    for (const Line &line : *lines)
        out += line.text + line.end;
    if (!platform::writeWholeFile(path, out)) {
        ReportProgramError(platform::Err::PathFileAccessError,
                           QStringLiteral("Common.UpdateIniFileSetting"));
        return true;
    }
    DebugLog(QStringLiteral("Common.UpdateIniFileSetting complete"));
    return false;
}

} // namespace common::Common
