/*
 * Turns the bytes of a bank file into slot records and slots back into bytes. Reading cuts the
 * bytes into lines, takes them in pairs and searches each title line for its tags; writing builds
 * the same two lines for each slot and converts the whole text at the end. The functions share no
 * state and work on their arguments alone. readBank does not call notABank, so a caller that wants
 * a file refused with a reason has to ask that first.
 */
#include "macros/MacroBankFile.h"

#include "platform/SingleByte.h"

namespace macros {

namespace {

// An end of -1 marks a tag that was not found, so callers test end before they use value.
struct Tag
{
    qsizetype value = -1; // first character of the value
    qsizetype end = -1;   // the closing ">"
};

// The tag's word and its one separator are skipped; the value runs to ">".
Tag findTag(const QString &line, QLatin1String word, qsizetype from)
{
    // In "CQ<font 5>" the word is found at 2, so the value starts at 2 + 5 + 1 = 8 and ends at the
    // bracket at 9.
    const qsizetype at = line.indexOf(word, from, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const qsizetype value = at + word.size() + 1;
    // When the word ends the line, value lies one past it; the search start is held to the line's
    // length and finds nothing.
    const qsizetype end = line.indexOf(QLatin1Char('>'), std::min(value, line.size()));
    if (end < 0)
        return {};
    return {value, end};
}

QString tagValue(const QString &line, const Tag &tag)
{
    // A tag such as "<font >" has value equal to end and gives an empty string, which toColor
    // turns into 0.
    return tag.end > tag.value ? line.mid(tag.value, tag.end - tag.value).trimmed() : QString();
}

qint32 toColor(const QString &text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    // A number too large for 32 bits, such as 3000000000, fails to convert and also gives 0.
    return ok ? value : 0;
}

// "false" in any case and a number equal to zero give false. "-1", an empty value and any other
// text give true.
bool toFlag(const QString &text)
{
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? number != 0 : true;
}

} // namespace

TitleLine parseTitleLine(const QString &line)
{
    TitleLine result;
    const qsizetype first = line.indexOf(QLatin1Char('<'));
    if (first < 0) {
        result.title = line;
        result.title.remove(QLatin1Char('>'));
        return result;
    }
    // A title never holds the tag brackets, as typing refuses them.
    result.title = line.left(first);
    // A stray closing bracket is dropped, so "A>B<font 1>" has the title "AB".
    result.title.remove(QLatin1Char('>'));

    const Tag font = findTag(line, QLatin1String("<FONT"), first);
    if (font.end >= 0)
        result.fontColor = toColor(tagValue(line, font));
    // Each search starts where the last found tag ended, which is what fixes the order. In
    // "CQ<button 255><font 0>" the font is found, but the button before it is not and stays unset.
    const qsizetype buttonFrom = font.end >= 0 ? font.end : first;
    const Tag button = findTag(line, QLatin1String("<BUTTON"), buttonFrom);
    if (button.end >= 0)
        result.buttonColor = toColor(tagValue(line, button));
    const qsizetype explainFrom = button.end >= 0 ? button.end : buttonFrom;
    const Tag explain = findTag(line, QLatin1String("<EXPLAIN"), explainFrom);
    result.explain = explain.end >= 0 ? toFlag(tagValue(line, explain)) : true;
    return result;
}

QString formatTitleLine(const QString &title, bool explain,
                        std::optional<std::pair<qint32, qint32>> fontAndButtonColor)
{
    QString line = title;
    if (fontAndButtonColor)
        line += QStringLiteral("<font %1><button %2>")
                    .arg(fontAndButtonColor->first)
                    .arg(fontAndButtonColor->second);
    line += explain ? QStringLiteral("<explain True>") : QStringLiteral("<explain False>");
    return line;
}

QString encodeContents(const QString &contents)
{
    QString line;
    line.reserve(contents.size());
    for (const QChar c : contents) {
        // A break in the contents would otherwise end the line and shift every later slot: "a",
        // CR, LF, "b" is written as "a<13><10>b".
        if (c == QLatin1Char('\r'))
            line += QLatin1String("<13>");
        else if (c == QLatin1Char('\n'))
            line += QLatin1String("<10>");
        else
            line += c;
    }
    return line;
}

QStringList splitBankLines(const QByteArray &bytes, int maxLines)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start < size && lines.size() < maxLines) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines << platform::fromSingleByte(bytes.mid(start, end - start));
        start = end + 1;
        // A CR and the LF right after it are skipped as one end, so they give no empty line
        // between them. An LF followed by a CR counts as two ends. A line end at the very end of
        // the file adds no further line.
        if (end < size && bytes[end] == '\r' && start < size && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

std::optional<QString> notABank(const QByteArray &bytes)
{
    for (const char c : bytes) {
        // char may be signed, and then accented letters above 0x7F would compare as less than 0x20
        // and be refused.
        const auto u = uchar(c);
        if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F)
            return QStringLiteral("it holds bytes that are not text");
    }
    // Blanks, tabs and line ends alone pass the loop above but leave no title.
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("it holds no macro title");
    return std::nullopt;
}

std::vector<SlotRecord> readBank(const QByteArray &bytes)
{
    constexpr int kSlots = 16;
    const QStringList lines = splitBankLines(bytes, 2 * kSlots);
    std::vector<SlotRecord> records;
    // Five lines give three records, the last with empty contents.
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        SlotRecord record;
        record.title = parseTitleLine(lines[i]);
        if (i + 1 < lines.size())
            record.contents = lines[i + 1];
        records.push_back(std::move(record));
    }
    return records;
}

QByteArray writeBank(const std::vector<SlotToWrite> &records, bool saveColors)
{
    QString text;
    for (const SlotToWrite &slot : records) {
        std::optional<std::pair<qint32, qint32>> colors;
        // Without saved colours the pair stays unset and the title line has no colour tags, so
        // reading it back leaves both colours unset.
        if (saveColors)
            colors = std::pair{slot.fontColor, slot.buttonColor};
        text += formatTitleLine(slot.title, slot.explain, colors) + QLatin1String("\r\n");
        text += encodeContents(slot.contents) + QLatin1String("\r\n");
    }
    return platform::toSingleByte(text);
}

} // namespace macros
