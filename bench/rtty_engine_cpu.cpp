// The RTTY engine's receive path at speed: noisy RTTY through the notch,
// band-pass, receive chain, level, spectrum and XY data, in the engine's
// 5 ms blocks. Prints audio seconds per CPU second.
//   rtty_engine_cpu [--seconds N]
#include "BenchHelp.h"
#include "decoder/testing/RttySignal.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/EngineReceiver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

using namespace rttyengine;
namespace rtty = decoder::signal;

namespace {

// Measures how fast EngineReceiver works through noisy RTTY, in processor time rather than elapsed
// time, so waiting does not count. main builds the whole signal in memory first, then feeds it
// block by block between two cpuSeconds() readings, which cover the whole process, threads
// included.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv,
                     "usage: rtty_engine_cpu [--seconds N]\n"
                     "Audio seconds per CPU second of the engine's receive path, with\n"
                     "spectrum, XY, notch and band-pass on (default 60 s of audio).\n"))
        return 0;
    double seconds = 60.0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1.0, std::atof(argv[++i]));
    const std::size_t samples = std::size_t(seconds * 48000.0);
    rtty::RttyTone tone;
    // 60 s gives 420 characters. The resize then cuts the audio, or pads it with silence, to
    // exactly 2880000 samples, so the amount processed does not depend on the text's length.
    auto s = rtty::AfskModulate(rtty::Ita2Encode(rtty::RandomRttyText(3, int(seconds * 7))), tone, 0.5);
    s.resize(samples, 0.0);
    rtty::AddInto(s, rtty::BandLimitedNoise(samples, 0.0, tone.amplitude, 9));
    std::vector<float> audio(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        audio[i] = float(s[i] / 32768.0);

    std::vector<unsigned char> block(Block::kBytes, 0);
    long posts = 0;
    // The callback only counts, so it adds next to nothing to the time measured.
    EngineReceiver receiver([&](int, qint32) { ++posts; }, block.data());
    ReceiverParameters p;
    p.switchWord = (1 << SwitchBit::Afc) | (1 << SwitchBit::Bpf) | (1 << SwitchBit::Notch)
                   | (1 << SwitchBit::NotchSecond) | (1 << SwitchBit::Squelch);
    p.displayWord = 1 << DisplayBit::XY;
    p.notchHz = 1500;
    receiver.setParameters(p);

    const double start = cpuSeconds();
    // A block is 240 samples, 5 ms at 48000 Hz, so 60 s makes 12000 calls; a shorter remainder is
    // left out.
    for (std::size_t at = 0; at + 240 <= audio.size(); at += 240) {
        receiver.process(std::span<const float>(audio.data() + at, 240));
        // The host takes every display at once.
        writeInt(block.data(), Block::SpectrumReady, 0);
        writeInt(block.data(), Block::XYReady, 0);
    }
    const double used = cpuSeconds() - start;
    // For example, 0.6 CPU s for 60 s of audio prints 100.0 audio s per CPU s and 1.00 % of a
    // core.
    std::printf("%.0f s of audio in %.2f CPU s: %.1f audio s per CPU s (%.2f %% of a core); %ld posts\n",
                seconds, used, seconds / used, 100.0 * used / seconds, posts);
    return 0;
}
