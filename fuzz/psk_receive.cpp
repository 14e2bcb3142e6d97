// Received audio through one PSK receive channel, as the engine's worker
// feeds it but without threads. Input: code (1 byte), frequency in 0.1 Hz
// (2), AFC limit in Hz (2, 0 off), squelch threshold (1) and speed (1), flags
// (1: bit 0 IMD), then 16-bit little-endian samples at 8000 Hz.
#include "pskengine/PskDemodulator.h"

#include "common/SharedTypes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr size_t kHeaderBytes = 8;
// About 1.5 s of audio: enough for PSK63 and PSK125 to print characters,
// short enough to keep thousands of runs a second.
constexpr size_t kMaxSamples = 12000;
constexpr size_t kChunk = 512;

// A channel freshly set to each code, made once: designing the filters costs
// more than a short input, and a copy starts from exactly the same state. A
// code the channel ignores leaves it as made, as code 0.
const pskengine::PskDemodulator &freshChannel(int code)
{
    static std::array<std::unique_ptr<pskengine::PskDemodulator>, 256> channels;
    const auto mode = common::PskModeCode::parse(code);
    const int used = mode && !mode->tune() ? code : 0;
    auto &channel = channels[static_cast<size_t>(used)];
    if (!channel) {
        channel = std::make_unique<pskengine::PskDemodulator>();
        channel->setCode(used);
    }
    return *channel;
}

int readU16(const uint8_t *at)
{
    return at[0] | at[1] << 8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    const int code = data[0];
    const double frequencyHz = readU16(data + 1) / 10.0;
    const int afcLimitHz = readU16(data + 3);
    const int threshold = data[5];
    const int speed = data[6];
    const bool imd = data[7] & 1;

    pskengine::PskDemodulator channel = freshChannel(code);
    channel.setFrequencyHz(frequencyHz);
    channel.setAfc(afcLimitHz > 0, frequencyHz - afcLimitHz, frequencyHz + afcLimitHz);
    channel.setSquelch(threshold, speed);
    channel.setImdEnabled(imd);

    const size_t count = std::min((size - kHeaderBytes) / 2, kMaxSamples);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(readU16(data + kHeaderBytes + 2 * i)) / 32768.0f;

    std::vector<pskengine::RxEvent> events;
    for (size_t at = 0; at < count; at += kChunk) {
        events.clear();
        const size_t n = std::min(kChunk, count - at);
        channel.process(std::span<const float>(samples.data() + at, n), events);
        for (const pskengine::RxEvent &event : events) {
            if (event.kind == pskengine::RxEvent::Kind::Character
                && (event.value < 1 || event.value > 255)) {
                std::fprintf(stderr, "code %d at %.1f Hz posted character %d\n", code,
                             frequencyHz, event.value);
                __builtin_trap();
            }
        }
        const int level = channel.level();
        if (level < 0 || level > 99) {
            std::fprintf(stderr, "code %d at %.1f Hz: level %d after %zu samples\n", code,
                         frequencyHz, level, at + n);
            __builtin_trap();
        }
    }
    return 0;
}
