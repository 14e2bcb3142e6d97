// Received audio through Sorrelin's receive processing (path A with its AFC,
// the spectrum, path B and the block decoders), fed directly as the decode
// tests do. Input: speed index (1 byte, signed), decode mode (1, signed),
// flags (1: bit 0 reverse, bit 1 AFC off, bit 2 squelch on, bit 3 the other
// receive path than the mode's, bit 4 all three host options), then 16-bit
// little-endian samples at 48 kHz.
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/ReceiveProcessing.h"
#include "decoder/SavedTextFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using namespace decoder;

constexpr size_t kHeaderBytes = 3;
// 0.7 s of audio: path B's first batch comes after 8192 samples at 45.45
// baud, the first characters after some 20000 at 75 baud and 32000 at 45.45;
// a longer input only slows every run.
constexpr size_t kMaxSamples = 32768;
// The live input's buffer size.
constexpr int kChunk = 2048;
// Neither offset may leave this window.
constexpr double kAfcLimitHz = 61.0;

// Checks each character as it is posted, so that the input that made it is
// the one libFuzzer keeps.
class CheckingOutput final : public DecoderOutput
{
public:
    void PostToHost(int code, std::int32_t value) override
    {
        if (code == HostCode::MMTTY_CHAR && (value < 0 || value > 255)) {
            std::fprintf(stderr, "posted character %d is not one byte\n", int(value));
            __builtin_trap();
        }
    }
    void SetStatusText(int, const QString &) override {}
    int MessageBox(const QString &, const QString &, int, bool) override { return 1; }
    void SetMenuCheck(int, bool) override {}
};

bool withinLimit(double offsetHz)
{
    return std::isfinite(offsetHz) && std::fabs(offsetHz) <= kAfcLimitHz;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    const int baudIndex = static_cast<int8_t>(data[0]);
    const int mode = static_cast<int8_t>(data[1]);
    const int flags = data[2];

    DecoderState state;
    DecoderSettings &s = state.settings;
    s.BaudIndex = baudIndex;
    s.SampleRate = SampleRateForBaudIndex(baudIndex);
    s.DecodeMode = mode;
    const bool otherPath = flags & 8;
    s.RxPath = (mode == Mode::Selectiv) == otherPath ? 1 : 0;
    s.Reverse = flags & 1 ? 1 : 0;
    s.AfcOff = flags & 2 ? 1 : 0;
    s.SquelchOn = flags & 4 ? 1 : 0;
    state.HostLink.OptionCount = flags & 16 ? 3 : 0;
    CheckingOutput output;
    SavedTextFile closed;
    ReceiveProcessing rx(state, output, &closed);

    const size_t count = std::min((size - kHeaderBytes) / 2, kMaxSamples);
    std::vector<std::int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *at = data + kHeaderBytes + 2 * i;
        samples[i] = static_cast<std::int16_t>(at[0] | at[1] << 8);
    }

    const auto checkAfc = [&] {
        const double mark = state.afc.MarkAfcOffset.load();
        const double space = state.afc.SpaceAfcOffset.load();
        const double mean = s.AfcOffset.load();
        if (!withinLimit(mark) || !withinLimit(space) || !withinLimit(mean)) {
            std::fprintf(stderr,
                         "speed %d mode %d flags %d: AFC offsets mark %g space %g mean %g "
                         "after %lld samples\n",
                         baudIndex, mode, flags, mark, space, mean,
                         static_cast<long long>(rx.InputSamplesConsumed()));
            __builtin_trap();
        }
    };
    // Before every decoder-rate sample: an offset that strays and returns
    // within one buffer is caught too.
    rx.setReducedSampleHook([&](double) { checkAfc(); });

    double phase = 0.0;
    for (size_t at = 0; at < count; at += kChunk) {
        const int n = static_cast<int>(std::min<size_t>(kChunk, count - at));
        auto lock = rx.lockFeed();
        rx.Feed(samples.data() + at, n, 1, phase);
    }
    checkAfc();
    return 0;
}
