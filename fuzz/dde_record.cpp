// Records of length-prefixed fields, as partners send them in their commands.
// The input read whole is a record; split at U+0001 it gives (name, value)
// pairs that are written as fields and read back.
#include "DdeSandbox.h"

#include "suitelinks/DDECommon.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using suitelinks::DDEToken;
namespace DDECommon = suitelinks::DDECommon;

[[noreturn]] void fail(const char *what, const QString &record)
{
    std::fprintf(stderr, "dde_record: %s (record of %lld characters: \"%s\")\n", what,
                 static_cast<long long>(record.size()), qPrintable(record.left(200)));
    __builtin_trap();
}

// A full table at the start: a reading overwrites only the tokens up to its
// count, so stale tokens stay beyond it and would show if handed out.
void fillTable()
{
    static const QString full = [] {
        QString record;
        for (int i = 1; i <= DDECommon::kMaxTokens; ++i)
            record += DDECommon::EncodeField(QStringLiteral("stale%1").arg(i), QStringLiteral("x"));
        return record;
    }();
    DDECommon::ParseRecord(full);
}

void checkTable(const QString &record)
{
    const DDECommon::RecordReading reading = DDECommon::readRecord(record);
    if (reading.tokens.size() > DDECommon::kMaxTokens)
        fail("more than 100 tokens", record);
    DDECommon::ParseRecord(record);
    const qint16 count = DDECommon::GetParsedTokenCount();
    if (count != reading.tokens.size())
        fail("the table's count differs from the reading", record);
    for (qint16 i = 1; i <= count; ++i) {
        if (DDECommon::GetToken(i) != reading.tokens.at(i - 1))
            fail("a token differs from the reading", record);
    }
    for (const int beyond : {count + 1, count + 2, DDECommon::kMaxTokens,
                             DDECommon::kMaxTokens + 1, 32767}) {
        if (beyond > count && DDECommon::GetToken(qint16(beyond)) != DDEToken{})
            fail("a token beyond the count is not empty", record);
    }
}

// Letters, digits and "_" of the text, short enough that the field's tag
// ("<", name, ":", length, ">") lies within the 16-bit reading positions.
QString fieldName(const QString &text, qsizetype valueSize)
{
    QString name;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == QLatin1Char('_'))
            name.append(c);
    }
    const qsizetype tagRoom = DDECommon::kMaxFieldChars - 2 - QString::number(valueSize).size() - 1;
    return name.left(tagRoom);
}

void checkRoundTrip(const QString &text)
{
    const QStringList parts = text.split(QChar(1));
    QList<DDEToken> written;
    QString record;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString value = parts.at(i + 1).left(DDECommon::kMaxFieldChars);
        const QString name = fieldName(parts.at(i), value.size());
        if (name.isEmpty())
            continue;
        const QString field = DDECommon::EncodeField(name, value);
        const QList<DDEToken> one = DDECommon::readRecord(field).tokens;
        if (one.size() != 1 || one.first() != DDEToken{name, value})
            fail("a written field reads back otherwise", field);
        written.append({name, value});
        record += field;
    }
    const QList<DDEToken> all = DDECommon::readRecord(record).tokens;
    if (all != written.mid(0, DDECommon::kMaxTokens))
        fail("written fields read back otherwise", record);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ddesandbox::start();
    fillTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ddesandbox::clearLog();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data),
                                           static_cast<qsizetype>(size));
    checkTable(text);
    checkRoundTrip(text);
    return 0;
}
