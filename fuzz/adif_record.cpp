// Field names and values through the minilog's field writers, read back by
// the tests' ADIF reader: every field written comes back the same, its
// length the bytes of its value, and "<EOR>" closes exactly one record.
#include "FuzzFields.h"
#include "logging/AdifReader.h"
#include "logging/AdifRecord.h"
#include "platform/SingleByte.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &text)
{
    std::fprintf(stderr, "adif_record: %s: \"%s\"\n", what, text.constData());
    std::abort();
}

// Names come from the program, never from outside: letters, digits and "_".
QString fieldName(const QByteArray &bytes)
{
    QString name;
    for (const char c : bytes) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '_';
        if (allowed)
            name += QLatin1Char(c);
    }
    return name.isEmpty() ? QStringLiteral("F") : name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::FuzzFields fields(data, size);
    logging::AdifRecord record;
    adiftest::Record expected;
    for (int i = 0; i < 16; ++i) {
        const uint8_t how = fields.byte();
        const QString name = fieldName(fields.field());
        // Values from partners and typing may hold any character; two bytes
        // a character reach beyond the single-byte range.
        const QByteArray raw = fields.field();
        QString value;
        for (qsizetype at = 0; at + 1 < raw.size(); at += 2)
            value += QChar(char16_t(uchar(raw[at]) | (uchar(raw[at + 1]) << 8)));
        if (how & 1) {
            record.AppendRawField(name, value);
        } else {
            record.AppendField(name, value);
            value = logging::RemoveLeadingAngleBrackets(value);
        }
        if (!value.isEmpty())
            expected.append({name.toLatin1().toUpper(), platform::toSingleByte(value)});
    }
    record.close();
    const QByteArray text = platform::toSingleByte(record.text());
    const adiftest::AdifFile file = adiftest::readAdif(text);
    if (file.malformed || file.records.size() != 1 || !file.open.isEmpty())
        fail("not one whole record", text);
    if (file.records[0] != expected)
        fail("fields changed", text);
    return 0;
}
