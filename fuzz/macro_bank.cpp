// Macro bank files, shared between operators: bytes in, sixteen slots out.
#include "macros/MacroBankFile.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Takes the input through three stages: read it as a bank, write the slots that were read back
// out, and read that result again. The second reading is then compared slot by slot with the
// first. A broken rule ends in fail, whose trap stops the run at that input.
[[noreturn]] void fail(const char *what, int slot)
{
    std::fprintf(stderr, "macro_bank: %s at slot %d\n", what, slot);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace macros;
    // fromRawData wraps the input without copying it, which holds because data outlives this call.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::vector<SlotRecord> first = readBank(bytes);
    if (first.size() > 16)
        fail("more than 32 lines consumed", int(first.size()));

    std::vector<SlotToWrite> toWrite;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const TitleLine &title = first[i].title;
        if (title.title.contains(QLatin1Char('<')) || title.title.contains(QLatin1Char('>')))
            fail("title holds a tag bracket", int(i));
        // Missing fields become true or 0 here. The comparison below sets optionals against these
        // values, and an empty optional equals none of them, so the reloaded title must state all
        // three.
        toWrite.push_back({title.title, first[i].contents, title.explain.value_or(true),
                           title.fontColor.value_or(0), title.buttonColor.value_or(0)});
    }
    const std::vector<SlotRecord> again = readBank(writeBank(toWrite, true));
    // Must come before the loop, which indexes again by the size of first.
    if (again.size() != first.size())
        fail("reload changed the slot count", int(again.size()));
    for (std::size_t i = 0; i < first.size(); ++i) {
        const SlotToWrite &w = toWrite[i];
        const TitleLine &t = again[i].title;
        // A lone LF read inside a line is written as "<10>", which runs the same.
        if (t.title != w.title || again[i].contents != encodeContents(w.contents) ||
            t.explain != w.explain || t.fontColor != w.fontColor ||
            t.buttonColor != w.buttonColor)
            fail("saved-then-reloaded slot differs", int(i));
    }
    return 0;
}
