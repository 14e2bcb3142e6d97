// The PSK band-segment file, which the operator may edit by hand: every
// line that holds anything is either read (a debug line) or refused (a
// failure), and what is read defines its band's edges and nothing else.
#include "tuning/PSKBands.h"

#include <QList>

#include <cstdint>
#include <cstdio>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &text)
{
    std::fprintf(stderr, "band_file: %s; file \"%s\"\n", what,
                 text.left(300).toPercentEncoding(" ,.\"").constData());
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const tuning::BandFile file = tuning::parseBandFile(text);

    qsizetype records = 0;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.trimmed().isEmpty())
            ++records;
    }
    if (file.failures.size() + file.debugLines.size() != records)
        fail("a record was neither read nor refused", text);
    if (file.debugLines.isEmpty()) {
        for (const auto &band : file.bands) {
            if (band)
                fail("a band was defined by no record read", text);
        }
    }
    // A second reading of the same bytes gives the same table.
    const tuning::BandFile again = tuning::parseBandFile(text);
    for (std::size_t i = 0; i < file.bands.size(); ++i) {
        const auto &a = file.bands[i];
        const auto &b = again.bands[i];
        if (a.has_value() != b.has_value()
            || (a && (a->lowKHz != b->lowKHz || a->highKHz != b->highKHz)))
            fail("two readings differ", text);
    }
    return 0;
}
