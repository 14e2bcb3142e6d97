#include "pskengine/PskModulator.h"
#include "pskengine/PskSignal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>

using namespace pskengine;

namespace {

double power(const std::vector<float> &x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t n = from; n < to; ++n)
        sum += static_cast<double>(x[n]) * x[n];
    return sum / static_cast<double>(to - from);
}

// Power in [lowHz, highHz) by a Hann-windowed DFT over a stretch.
double bandPower(const std::vector<float> &x, size_t from, size_t count, double lowHz,
                 double highHz)
{
    double sum = 0.0;
    for (double f = lowHz; f < highHz; f += 8000.0 / static_cast<double>(count)) {
        std::complex<double> bin;
        for (size_t n = 0; n < count; ++n) {
            const double window = 0.5 * (1.0 - std::cos(2.0 * M_PI * n / count));
            bin += window * x[from + n] * std::polar(1.0, -2.0 * M_PI * f * n / 8000.0);
        }
        sum += std::norm(bin);
    }
    return sum;
}

} // namespace

TEST(PskSignal, ModeNames)
{
    EXPECT_EQ(transmitCodeFor("bpsk31", false), 0);
    EXPECT_EQ(transmitCodeFor("bpsk31", true), 0);
    EXPECT_EQ(transmitCodeFor("qpsk31", true), 2);
    EXPECT_EQ(transmitCodeFor("qpsk63", false), 9);
    EXPECT_EQ(transmitCodeFor("bpsk125", false), 16);
    EXPECT_EQ(transmitCodeFor("qpsk125", true), 18);
    EXPECT_EQ(transmitCodeFor("psk31", false), std::nullopt);
}

TEST(PskSignal, IdleTextIdleThenTheEnd)
{
    PskSignalOptions options;
    options.text = "ee";
    options.idleSeconds = 1.0;
    const std::vector<float> clean = generatePskSignal(options);
    // 1 s idle, 8 symbols, 1 s idle (both rounded up to blocks), 32 steady, the fade.
    const double symbols = static_cast<double>(clean.size()) / 256.0;
    EXPECT_GT(symbols, 31.25 * 2 + 8 + 33 - 1);
    EXPECT_LT(symbols, 31.25 * 2 + 8 + 33 + 6);
    EXPECT_LE(*std::max_element(clean.begin(), clean.end()), PskModulator::kPeak + 1e-6);

    // A shorter idle after the text leaves the text where it was.
    options.text = "cq de test";
    const PskTestSignal full = generatePskTestSignal(options);
    options.idleAfterSeconds = 0.25;
    const PskTestSignal shorter = generatePskTestSignal(options);
    EXPECT_EQ(shorter.characterEnds, full.characterEnds);
    ASSERT_LT(shorter.samples.size(), full.samples.size());
    EXPECT_NEAR(static_cast<double>(full.samples.size() - shorter.samples.size()), 0.75 * 8000.0,
                512.0);
}

TEST(PskSignal, NoiseHasTheAskedRatioStaysInBandAndRepeatsBySeed)
{
    PskSignalOptions options;
    options.text = "cq cq";
    options.frequencyHz = 1500.0;
    const std::vector<float> clean = generatePskSignal(options);
    options.snrDb = 20.0;
    options.seed = 7;
    const std::vector<float> noisy = generatePskSignal(options);
    ASSERT_EQ(noisy.size(), clean.size());
    EXPECT_EQ(generatePskSignal(options), noisy);
    options.seed = 8;
    EXPECT_NE(generatePskSignal(options), noisy);

    std::vector<float> noise(noisy.size());
    for (size_t n = 0; n < noise.size(); ++n)
        noise[n] = noisy[n] - clean[n];
    const double ratioDb =
        10.0 * std::log10(power(clean, 0, clean.size()) / power(noise, 0, noise.size()));
    EXPECT_NEAR(ratioDb, 20.0, 0.2);
    // Band-limited: little below 300 Hz or above 3300 Hz.
    const double inBand = bandPower(noise, 8000, 800, 400.0, 3200.0);
    EXPECT_LT(bandPower(noise, 8000, 800, 0.0, 200.0), inBand * 1e-3);
    EXPECT_LT(bandPower(noise, 8000, 800, 3400.0, 4000.0), inBand * 1e-3);

    // Very strong noise is scaled with the signal, never clipped.
    options.snrDb = -30.0;
    const std::vector<float> loud = generatePskSignal(options);
    EXPECT_LT(*std::max_element(loud.begin(), loud.end(),
                                [](float a, float b) { return std::abs(a) < std::abs(b); }),
              1.0f);
}

// Through a channel the noise is set against the faded power, the fading
// stays the same at every SNR, and the trace and character ends line up with
// the samples.
TEST(PskSignal, ChannelBeforeTheNoise)
{
    PskSignalOptions options;
    options.text = "cq cq de test";
    options.frequencyHz = 1500.0;
    options.channel = hfChannelPreset("poor");
    options.channelSeed = 4;
    const PskTestSignal faded = generatePskTestSignal(options);
    ASSERT_EQ(faded.characterEnds.size(), options.text.size());
    EXPECT_TRUE(std::is_sorted(faded.characterEnds.begin(), faded.characterEnds.end()));
    EXPECT_LT(faded.characterEnds.back(), static_cast<long long>(faded.samples.size()));
    ASSERT_EQ(faded.channelGain.size(), faded.samples.size());

    // Each sum is scaled to fit full scale: the faded part is found by its
    // projection, and what is left over is the noise.
    const std::vector<float> &clean = faded.samples;
    for (const double snrDb : {10.0, 20.0}) {
        options.snrDb = snrDb;
        const std::vector<float> noisy = generatePskSignal(options);
        ASSERT_EQ(noisy.size(), clean.size());
        double along = 0.0;
        for (size_t n = 0; n < clean.size(); ++n)
            along += static_cast<double>(noisy[n]) * clean[n];
        const double scale = along / (power(clean, 0, clean.size()) * clean.size());
        std::vector<float> noise(noisy.size());
        for (size_t n = 0; n < noise.size(); ++n)
            noise[n] = static_cast<float>(noisy[n] - scale * clean[n]);
        EXPECT_NEAR(10.0 * std::log10(scale * scale * power(clean, 0, clean.size()) /
                                      power(noise, 0, noise.size())),
                    snrDb, 0.2);
    }
}

TEST(PskSignal, LostCharactersAlongAShortestEdit)
{
    const struct
    {
        const char *decoded, *sent;
        std::vector<size_t> lost;
    } kCases[] = {
        {"abc", "abc", {}},
        {"ac", "abc", {1}},     // dropped
        {"axc", "abc", {1}},    // changed
        {"abxc", "abc", {}},    // inserted
        {"axyc", "abc", {1}},   // changed and inserted
        {"", "ab", {0, 1}},
        {"OHF", "OH59F", {2, 3}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.decoded);
        EXPECT_EQ(lostCharacters(c.decoded, c.sent), c.lost);
    }
}
