// The RTTY engine's signal level against S/N (in 3000 Hz): the median of its
// 50 ms readings over 30 s of the project's RTTY signal in band noise, beside
// the target 50 × (S/N + 15).
//   rtty_engine_level [--seconds N]
#include "BenchHelp.h"
#include "decoder/testing/RttySignal.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/EngineReceiver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace rttyengine;
namespace rtty = decoder::signal;

// Builds one clean RTTY signal, then for each whole S/N from -15 to +10 dB adds noise to a fresh
// copy and plays it through a new EngineReceiver in 240-sample blocks. The receiver's callback
// gathers the level reports, and their median is printed beside LevelMeter::levelForSnr. A new
// receiver for each step keeps one S/N from colouring the next.
int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv,
                     "usage: rtty_engine_level [--seconds N]\n"
                     "Median engine level by S/N from -15 to +10 dB (45.45 Bd, 170 Hz).\n"))
        return 0;
    double seconds = 30.0;
    // Stopping at argc - 1 guarantees a value after the option; text that is no number reads as 0
    // and becomes 1 second.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1.0, std::atof(argv[++i]));
    const std::size_t samples = std::size_t(seconds * 48000.0);
    rtty::RttyTone tone;
    auto clean = rtty::AfskModulate(rtty::Ita2Encode(rtty::RandomRttyText(1, int(seconds * 7))),
                                    tone, 0.1);
    // Cuts or pads with silence to exactly the length of the noise added below.
    clean.resize(samples, 0.0);
    std::printf("%8s %8s %8s %8s\n", "S/N dB", "median", "target", "error");
    for (int snr = -15; snr <= 10; ++snr) {
        auto s = clean;
        rtty::AddInto(s, rtty::BandLimitedNoise(samples, snr, tone.amplitude, unsigned(snr + 100)));
        std::vector<int> levels;
        EngineReceiver receiver(
            [&](int code, qint32 value) {
                if (code == Report::MMTTY_LEVEL)
                    levels.push_back(value);
            },
            nullptr);
        std::vector<float> block(240);
        // A last part shorter than 240 samples is left out.
        for (std::size_t at = 0; at + block.size() <= s.size(); at += block.size()) {
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = float(s[at + i] / 32768.0);
            receiver.process(block);
        }
        // Only the middle element needs its place: of 600 readings, index 300.
        std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(levels.size() / 2),
                         levels.end());
        const int median = levels[levels.size() / 2];
        const int target = LevelMeter::levelForSnr(snr);
        std::printf("%8d %8d %8d %+8d\n", snr, median, target, median - target);
    }
    return 0;
}
