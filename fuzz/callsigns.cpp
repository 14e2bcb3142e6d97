// Texts captured from the receive panes (single-byte) as callsigns, prefixes,
// dates and addresses.
#include "common/Checks.h"
#include "platform/SingleByte.h"

#include <QLocale>

#include <cstdio>
#include <cstdlib>

namespace {

// Prints the broken rule with both texts, then traps, so the fuzzer records the input as a crash.
[[noreturn]] void fail(const char *what, const QString &text, const QString &result)
{
    std::fprintf(stderr, "callsigns: %s; text \"%s\", result \"%s\"\n", what,
                 qUtf8Printable(text), qUtf8Printable(result));
    __builtin_trap();
}

// One pass sets both flags; order and other characters don't matter, and an empty text gives
// false.
bool hasLetterAndDigit(const QString &text)
{
    bool letter = false;
    bool digit = false;
    for (const QChar c : text) {
        letter |= (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        // U+00D8 (Ø) counts as a digit too, so "KØA" passes.
        digit |= (c >= u'0' && c <= u'9') || c.unicode() == 216;
    }
    return letter && digit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace common::Common;
    // fromRawData doesn't copy, so the input bytes must outlive this conversion.
    const QString text = platform::fromSingleByte(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));

    const QString prefix = GetWPXPrefix(text);
    if (prefix.contains(QLatin1Char('/')))
        fail("GetWPXPrefix holds \"/\"", text, prefix);
    // split keeps empty parts: "A//B" also tests "", and an empty input gives one empty part.
    for (const QString &part : text.split(QLatin1Char('/'))) {
        const QString own = WPXPrefix(part);
        if (own.contains(QLatin1Char('/')) || own.size() > 8)
            fail("WPXPrefix holds \"/\" or more than 8 characters", part, own);
    }
    if (ValidCallsign(QString()))
        fail("ValidCallsign(\"\") is true", text, QString());
    // Checked one way only: a refused text is never reported, while an accepted one may have at
    // most 13 characters.
    if (IsCallsign(text) && (text.size() > 13 || !hasLetterAndDigit(text)))
        fail("IsCallsign took a long text or one without letter and digit", text, QString());
    // Unlike IsCallsign, no length limit is demanded here.
    if (ValidCallsign(text) && !hasLetterAndDigit(text))
        fail("ValidCallsign took a text without letter and digit", text, QString());
    (void)IsDate(text, QLocale::c());
    (void)IsDate(text, QLocale(QLocale::German, QLocale::Germany));
    (void)IsURL(text);
    return 0;
}
