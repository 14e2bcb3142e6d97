// Other programs' INI files, read and updated in place: the file, section,
// key and value all come from the input.
#include "FuzzFields.h"
#include "ShmFolder.h"

#include "common/Common.h"
#include "platform/SingleByte.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace common;

struct Line
{
    QByteArray text; // without its end
    QByteArray end;  // "\r\n", "\n" or "" (the last line only)
};

QList<Line> linesOf(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', at);
        const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
        Line line{bytes.mid(at, next - at), {}};
        if (line.text.endsWith("\r\n"))
            line.end = "\r\n";
        else if (line.text.endsWith('\n'))
            line.end = "\n";
        line.text.chop(line.end.size());
        lines.append(line);
        at = next;
    }
    return lines;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template<typename Text>
Text trimBlanks(Text text)
{
    while (text.startsWith(' '))
        text.remove(0, 1);
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

QString withoutLineBreaks(QString text)
{
    return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar(0));
}

bool hasLineBreak(const QString &text)
{
    return withoutLineBreaks(text) != text;
}

// The readers' rule: a line with "[" whose first "]" follows the first "[".
bool readsAsHeader(const QByteArray &line)
{
    const qsizetype open = line.indexOf('[');
    return open >= 0 && line.indexOf(']') > open;
}

[[noreturn]] void fail(const char *what, qsizetype line, const QByteArray &before,
                       const QByteArray &after)
{
    std::fprintf(stderr, "ini_files: %s at line %lld\n  before: %s\n  after:  %s\n", what,
                 static_cast<long long>(line), before.toPercentEncoding(" =[]").constData(),
                 after.toPercentEncoding(" =[]").constData());
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QByteArray folder = fuzzing::shmFolder().toLocal8Bit();
    setenv("XDG_CONFIG_HOME", folder.constData(), 1);
    setenv("XDG_DATA_HOME", folder.constData(), 1);
    Common::Initialize(fuzzing::shmFolder() + QStringLiteral("/ErrorLog.txt"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::FuzzFields fields(data, size);
    const uint8_t flags = fields.byte();
    // Partners' names are single-byte texts; a value may come from anywhere.
    const QString section = platform::fromSingleByte(fields.field());
    const QString key = platform::fromSingleByte(fields.field());
    const QByteArray valueBytes = fields.field();
    const QString value = (flags & 1) ? QString::fromUtf8(valueBytes)
                                      : platform::fromSingleByte(valueBytes);
    const QByteArray before = fields.rest();

    const QString path = fuzzing::shmFolder() + QStringLiteral("/partner.ini");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(before) != before.size())
            std::abort(); // the fuzzer's own folder, not the code under test
    }

    const QString found = Common::GetIniFileSetting(path, section, key, flags & 2);
    if (Common::UpdateIniFileSetting(path, section, key, value))
        fail("update of a writable file failed", -1, before, QByteArray());
    const QByteArray after = readAll(path);

    const QByteArray expectedValue = platform::toSingleByte(withoutLineBreaks(value));
    const QString wantedKey = trimBlanks(withoutLineBreaks(key)).toUpper();

    const QList<Line> old = linesOf(before);
    const QList<Line> now = linesOf(after);
    if (old.size() != now.size())
        fail("the update changed the number of lines", -1, before, after);
    bool changed = false;
    bool changedToHeader = false; // a value such as "[x]" makes its line a header
    for (qsizetype i = 0; i < old.size(); ++i) {
        if (old[i].end != now[i].end)
            fail("a line end changed", i, old[i].text + old[i].end, now[i].text + now[i].end);
        if (old[i].text == now[i].text)
            continue;
        // Only the setting's own lines change, and only after their "=".
        const qsizetype eq = old[i].text.indexOf('=');
        if (eq < 0
            || trimBlanks(platform::fromSingleByte(old[i].text.left(eq))).toUpper() != wantedKey
            || now[i].text != old[i].text.left(eq + 1) + expectedValue)
            fail("a line other than the setting's value changed", i, old[i].text, now[i].text);
        changed = true;
        changedToHeader |= readsAsHeader(now[i].text);
    }

    // What the reader found before, the update replaced; the reader sees it now.
    if ((changed || !found.isEmpty()) && !changedToHeader && !hasLineBreak(section)
        && !hasLineBreak(key)) {
        const QByteArray reread = platform::toSingleByte(
            Common::GetIniFileSetting(path, section, key, false));
        if (reread != trimBlanks(expectedValue))
            fail("the reader does not see the updated value", -1, expectedValue, reread);
    }
    return 0;
}
