// Received audio through the RTTY engine's receiver: its notch and
// band-pass, Sorrelin's receive chain, the posting rules, the level meter,
// spectrum and XY data. Sorrelin's seeds serve: speed index (1 byte,
// signed), then a byte of switches (bit 0 reverse, 1 AFC, 2 squelch, 3 DPF,
// 4 band-pass, 5 notch, 6 unshift on space, 7 XY data), a byte choosing the
// notch and the squelch threshold, then 16-bit little-endian samples at 48 kHz.
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/EngineReceiver.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using namespace rttyengine;

constexpr size_t kHeaderBytes = 3;
constexpr size_t kMaxSamples = 32768; // as Sorrelin's target: longer only slows
constexpr size_t kBlock = 240;

[[noreturn]] void fail(const char *what, long value)
{
    std::fprintf(stderr, "%s: %ld\n", what, value);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    const int speeds[] = {4545, 5000, 7500, 0, -100, 99999};
    const int flags = data[1];
    ReceiverParameters p;
    p.speedCenti = speeds[std::size_t(static_cast<uint8_t>(data[0])) % 6];
    const std::pair<int, int> bits[] = {
        {0, SwitchBit::Reverse}, {1, SwitchBit::Afc},  {2, SwitchBit::Squelch},
        {3, SwitchBit::Dpf},     {4, SwitchBit::Bpf},  {5, SwitchBit::Notch},
        {5, SwitchBit::NotchSecond}, {6, SwitchBit::USOS}};
    for (const auto &[flag, bit] : bits)
        if (flags & (1 << flag))
            p.switchWord |= qint32(1u << bit);
    p.displayWord = flags & 128 ? 1 << DisplayBit::XY : 0;
    p.notchHz = 50 + data[2] * 16; // in range and out of it
    p.squelch = data[2] * 5;

    std::vector<unsigned char> block(Block::kBytes, 0);
    EngineReceiver receiver(
        [](int code, qint32 value) {
            if (code == Report::MMTTY_CHAR && (value <= 0 || value > 255))
                fail("posted character", value);
            if (code == Report::MMTTY_LEVEL && (value < 0 || value > 1023))
                fail("level", value);
            if ((code == Report::MMTTY_MARK || code == Report::MMTTY_SPACE)
                && (value < 0 || value > 4000))
                fail("tone", value);
        },
        block.data(), p);

    const size_t count = std::min((size - kHeaderBytes) / 2, kMaxSamples);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *at = data + kHeaderBytes + 2 * i;
        samples[i] = static_cast<std::int16_t>(at[0] | at[1] << 8) / 32768.0f;
    }
    for (size_t at = 0; at < count; at += kBlock) {
        const size_t n = std::min(kBlock, count - at);
        receiver.process(std::span<const float>(samples.data() + at, n));
        // The host takes what was written, so that every write is checked.
        if (readInt(block.data(), Block::XYReady) == 1) {
            for (std::size_t i = 0; i < 2 * EngineReceiver::kXYPairs; ++i) {
                const qint32 v = readInt(block.data(), Block::XYFirst + 4 * i);
                if (v < -EngineReceiver::kXYFullScale || v > EngineReceiver::kXYFullScale)
                    fail("XY value", v);
            }
            writeInt(block.data(), Block::XYReady, 0);
        }
        if (readInt(block.data(), Block::SpectrumReady) == 1) {
            for (std::size_t i = 0; i < 1024; ++i)
                if (readInt(block.data(), Block::Spectrum + 4 * i) < 0)
                    fail("spectrum value", readInt(block.data(), Block::Spectrum + 4 * i));
            writeInt(block.data(), Block::SpectrumReady, 0);
        }
    }
    return 0;
}
