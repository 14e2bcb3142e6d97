// Key strings from macros, settings and partners, as the keyboard sender
// spells them into key records.
#include "mainwindow/MSendInput.h"

#include <QHash>

#include <cstdio>
#include <cstdlib>

namespace {

using platform::InputRecord;

constexpr int kMaxStrokes = 255;
constexpr quint16 kShift = 16;
constexpr quint16 kCtrl = 17;
constexpr quint16 kAlt = 18;

[[noreturn]] void fail(const char *what, const QString &keys, std::size_t at)
{
    std::fprintf(stderr, "key_strings: %s at record %zu; keys \"%s\"\n", what, at,
                 qUtf8Printable(keys));
    __builtin_trap();
}

// A Unicode record names its character in the scan code.
quint32 keyOf(const InputRecord &r)
{
    return (r.Flags & platform::KeyEventUnicode) ? 0x10000u | r.ScanCode : r.VirtualKey;
}

bool isUp(const InputRecord &r)
{
    return r.Flags & platform::KeyEventKeyUp;
}

// Every key goes down before it comes up, and is up again at the end.
void checkPairs(const QString &keys, bool capsLock)
{
    const std::vector<InputRecord> records = mainwindow::MSendInput::ParseKeys(keys, capsLock);
    QHash<quint32, int> down;
    for (std::size_t i = 0; i < records.size(); ++i) {
        int &held = down[keyOf(records[i])];
        held += isUp(records[i]) ? -1 : 1;
        if (held < 0)
            fail("key-up without its key-down", keys, i);
    }
    for (auto it = down.cbegin(); it != down.cend(); ++it) {
        if (it.value() != 0)
            fail("key-down without its key-up", keys, records.size());
    }
}

// One braced element alone gives at most 255 strokes of its key.
void checkBraced(const QString &keys)
{
    constexpr int kElementsChecked = 8;
    qsizetype open = keys.indexOf(QLatin1Char('{'));
    for (int n = 0; open >= 0 && n < kElementsChecked; ++n) {
        const qsizetype close = keys.indexOf(QLatin1Char('}'), open + 2);
        if (close < 0)
            return;
        const QString element = keys.mid(open, close - open + 1);
        const std::vector<InputRecord> records = mainwindow::MSendInput::ParseKeys(element, false);
        int strokes = 0;
        for (const InputRecord &r : records) {
            const quint32 key = keyOf(r);
            if (!isUp(r) && key != kShift && key != kCtrl && key != kAlt)
                ++strokes;
        }
        if (strokes > kMaxStrokes)
            fail("a braced key gives more than 255 strokes", element, records.size());
        open = keys.indexOf(QLatin1Char('{'), close + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString keys = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkPairs(keys, false);
    checkPairs(keys, true);
    checkBraced(keys);
    return 0;
}
