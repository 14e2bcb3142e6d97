#include "pskengine/PskDemodulator.h"
#include "pskengine/PskSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <numeric>
#include <string>

using namespace pskengine;

namespace {

std::string fadingDecode(int code, std::vector<float> samples)
{
    PskDemodulator demodulator;
    demodulator.setCode(code);
    demodulator.setFrequencyHz(1500.0);
    demodulator.setAfc(true, 1450.0, 1550.0);
    samples.resize(samples.size() + 8000, 0.0f); // the decoder's delay
    std::string text;
    std::vector<RxEvent> events;
    for (size_t at = 0; at < samples.size(); at += 512) {
        events.clear();
        const size_t count = std::min<size_t>(512, samples.size() - at);
        demodulator.process(std::span<const float>(samples.data() + at, count), events);
        for (const RxEvent &event : events)
            if (event.kind == RxEvent::Kind::Character)
                text += static_cast<char>(event.value);
    }
    return text;
}

} // namespace

// A clean signal through the moderate channel: a faded symbol is still a
// clean one, so characters are lost only in the channel's deep fades. Each
// loss prints the fade's depth: the weakest gain from the end of the
// character before to the end of this one, widened by the receiver's reach
// (the matched filter and the word gap on either side). Characters only
// inserted lose none, but count in the error rate. BPSK has no code to
// bridge a null: where the carrier's phase turns half a circle within a
// symbol or two (fades below about -25 dB) a bit is lost: 0.5 to 0.8 % of
// the characters over ten seeds, more on this one.
TEST(PskFading, CleanSignalLosesCharactersOnlyInDeepFades)
{
    constexpr double kDeepFadeDb = -10.0;
    std::string text;
    for (int i = 0; text.size() < 600; ++i)
        text += "CQ DX de OH59F/" + std::to_string(i % 10) + " pse K, RST 599 in QTH Lappi. ";
    const struct
    {
        const char *name;
        int code;
        double mostCer;
    } kModes[] = {{"BPSK31", 0, 0.015}, {"QPSK31", 1, 0.005}, {"BPSK63", 8, 0.02}};
    for (const auto &mode : kModes) {
        SCOPED_TRACE(mode.name);
        PskSignalOptions options;
        options.code = mode.code;
        options.frequencyHz = 1500.0;
        options.text = text;
        options.idleSeconds = 1.0;
        options.channel = hfChannelPreset("moderate");
        options.channelSeed = 3;
        const PskTestSignal signal = generatePskTestSignal(options);
        const std::string decoded = fadingDecode(mode.code, signal.samples);

        const double meanGain =
            std::accumulate(signal.channelGain.begin(), signal.channelGain.end(), 0.0) /
            static_cast<double>(signal.channelGain.size());
        const double baud = common::PskModeCode::parse(mode.code)->baud();
        const auto reach = static_cast<long long>(4.0 * kSignalRateHz / baud);
        const std::vector<size_t> lost = lostCharacters(decoded, text);
        for (const size_t i : lost) {
            const long long from = (i > 0 ? signal.characterEnds[i - 1] : 0) - reach;
            const long long to = signal.characterEnds[i] + reach;
            const auto first = signal.channelGain.begin() + std::max(0LL, from);
            const auto last = signal.channelGain.begin() +
                              std::min(to, static_cast<long long>(signal.channelGain.size()));
            const double depthDb = 10.0 * std::log10(*std::min_element(first, last) / meanGain);
            std::printf("%s: character %zu '%c' lost in a fade of %.1f dB\n", mode.name, i,
                        text[i], depthDb);
            EXPECT_LT(depthDb, kDeepFadeDb)
                << "character " << i << " of \"" << decoded.substr(i > 20 ? i - 20 : 0, 60) << '"';
        }
        const double cer = static_cast<double>(editDistance(decoded, text)) /
                           static_cast<double>(text.size());
        std::printf("%s: CER %.2f %% over %zu characters\n", mode.name, 100.0 * cer, text.size());
        EXPECT_LE(cer, mode.mostCer) << decoded;
    }
}
