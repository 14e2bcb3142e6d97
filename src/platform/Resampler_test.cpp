#include "platform/Resampler.h"

#include <cmath>
#include <complex>
#include <limits>
#include "platform/testing/TestTone.h"

#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

// Amplitude of one frequency over samples [from, to), by correlation.
double amplitudeAt(const std::vector<float> &samples, double frequencyHz, double rateHz,
                   size_t from, size_t to)
{
    std::complex<double> sum;
    for (size_t n = from; n < to; ++n)
        sum += static_cast<double>(samples[n]) *
               std::polar(1.0, -2.0 * M_PI * frequencyHz * n / rateHz);
    return 2.0 * std::abs(sum) / static_cast<double>(to - from);
}

double rms(const std::vector<float> &samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t n = from; n < to; ++n)
        sum += static_cast<double>(samples[n]) * samples[n];
    return std::sqrt(sum / static_cast<double>(to - from));
}

std::vector<float> convert(Resampler &resampler, const std::vector<float> &input, size_t chunk)
{
    std::vector<float> output;
    for (size_t at = 0; at < input.size(); at += chunk) {
        const size_t count = std::min(chunk, input.size() - at);
        resampler.process(std::span<const float>(input.data() + at, count), output);
    }
    return output;
}

} // namespace

TEST(Resampler, EqualRatesCopyThrough)
{
    Resampler resampler(8000.0, 8000.0);
    const std::vector<float> input = tone(1000.0, 8000.0, 1000, 0.5);
    EXPECT_EQ(convert(resampler, input, 333), input);
}

TEST(Resampler, PassBandTonesKeepFrequencyAmplitudeAndTime)
{
    struct Case
    {
        double inHz, outHz, toneHz;
    };
    const Case cases[] = {
        {44100.0, 8000.0, 1500.0}, // a WAV file down to the engine
        {48000.0, 8000.0, 3500.0}, // near the pass-band edge (3600 Hz)
        {8000.0, 48000.0, 1000.0}, // the engine up to a 48 kHz card
        {22050.0, 8000.0, 300.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inHz << " -> " << c.outHz << " at " << c.toneHz);
        Resampler resampler(c.inHz, c.outHz);
        const std::vector<float> input = tone(c.toneHz, c.inHz, static_cast<size_t>(c.inHz), 0.5);
        const std::vector<float> output = convert(resampler, input, 441);
        // One second in, one second out less the filter's look-ahead.
        EXPECT_NEAR(static_cast<double>(output.size()), c.outHz,
                    resampler.latencyInputSamples() * c.outHz / c.inHz + 2);
        const size_t from = output.size() / 4;
        const size_t to = output.size() * 3 / 4;
        EXPECT_NEAR(amplitudeAt(output, c.toneHz, c.outHz, from, to), 0.5, 0.5 * 0.01);
        // Output n stands for input time n x in/out: no delay.
        const size_t n = output.size() / 2;
        const double expected = 0.5 * std::sin(2.0 * M_PI * c.toneHz * n / c.outHz);
        EXPECT_NEAR(output[n], expected, 0.01);
    }
}

TEST(Resampler, TonesAboveTheNewNyquistAreRemoved)
{
    for (const double toneHz : {4000.0, 5000.0, 9000.0, 20000.0}) {
        SCOPED_TRACE(toneHz);
        Resampler resampler(48000.0, 8000.0);
        const std::vector<float> output =
            convert(resampler, tone(toneHz, 48000.0, 48000, 0.9), 512);
        // At least 70 dB down once the filter is full.
        EXPECT_LT(rms(output, 1000, output.size()), 0.9 * std::pow(10.0, -70.0 / 20.0));
    }
}

TEST(Resampler, ChunkingDoesNotChangeTheResult)
{
    const std::vector<float> input = tone(1234.0, 44100.0, 20000, 0.7);
    Resampler whole(44100.0, 8000.0);
    Resampler pieces(44100.0, 8000.0);
    std::vector<float> a;
    whole.process(input, a);
    const std::vector<float> b = convert(pieces, input, 7);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-6) << i;

    pieces.reset();
    std::vector<float> c;
    pieces.process(input, c);
    EXPECT_EQ(c, a);
}

TEST(Resampler, AWholeStepGivesWhatTheInterpolatedKernelGives)
{
    // A hair off 8 goes the interpolating way; exactly 8 takes its taps
    // ready-made. In odd chunks, after a reset, both must agree.
    const std::vector<float> input = tone(777.0, 48000.0, 30000, 0.7);
    for (const double outHz : {6000.0, 8000.0}) {
        SCOPED_TRACE(outHz);
        Resampler whole(48000.0, outHz);
        Resampler interpolated(48000.0, outHz * (1.0 + 1e-13));
        std::vector<float> ignored;
        whole.process(std::vector<float>(999, 0.3f), ignored);
        whole.reset();
        const std::vector<float> a = convert(whole, input, 333);
        const std::vector<float> b = convert(interpolated, input, 1000);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR(a[i], b[i], 1e-5) << i;
    }
}

TEST(Resampler, RatesBeyondTheWidestRatioConvertAtItInBoundedWork)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *name;
        double inHz, outHz;
        bool supported;
    };
    const Case cases[] = {
        {"the widest ratio down", 8000.0 * 64, 8000.0, true},
        {"the widest ratio up", 750.0, 48000.0, true},
        {"a header's 2147483647 Hz", 2147483647.0, 8000.0, false},
        {"a header's 1 Hz", 1.0, 48000.0, false},
        {"zero", 0.0, 8000.0, false},
        {"zero both ways", 0.0, 0.0, false},
        {"negative", -8000.0, 8000.0, false},
        {"not a number", nan, 8000.0, false},
    };
    const Resampler widest(8000.0 * 64, 8000.0);
    const std::vector<float> input(512, 0.25f);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Resampler::supportsRates(c.inHz, c.outHz), c.supported);
        Resampler resampler(c.inHz, c.outHz);
        EXPECT_LE(resampler.latencyInputSamples(), widest.latencyInputSamples());
        std::vector<float> output;
        resampler.process(input, output);
        // At most 64 output samples per input, all finite.
        EXPECT_LE(output.size(), input.size() * 64);
        for (const float s : output)
            ASSERT_TRUE(std::isfinite(s));
    }
}

TEST(Resampler, ResamplersOfOneRatioShareTheKernelButNoState)
{
    // Noise as well as a tone, so that every tap and table point counts.
    std::vector<float> input = tone(1234.0, 48000.0, 24000, 0.5);
    unsigned seed = 7;
    for (float &s : input) {
        seed = seed * 1103515245u + 12345u;
        s += static_cast<float>((seed >> 9) & 0xffff) / 65536.0f * 0.4f - 0.2f;
    }
    struct Case
    {
        double inHz, outHz; // a whole step, and one interpolated
    };
    for (const Case c : {Case{48000.0, 8000.0}, Case{44100.0, 8000.0}}) {
        SCOPED_TRACE(c.inHz);
        Resampler first(c.inHz, c.outHz);
        const std::vector<float> expected = convert(first, input, 240);
        // Two more of the same ratio, one of another between them, all
        // running interleaved after the first has moved on.
        Resampler second(c.inHz, c.outHz);
        Resampler other(8000.0, 11025.0);
        Resampler third(c.inHz, c.outHz);
        std::vector<float> a, b, ignored;
        for (size_t at = 0; at < input.size(); at += 100) {
            const std::span<const float> block(input.data() + at,
                                               std::min<size_t>(100, input.size() - at));
            second.process(block, a);
            other.process(block, ignored);
            third.process(block, b);
            first.process(block, ignored);
        }
        EXPECT_EQ(a, expected);
        EXPECT_EQ(b, expected);

        // Once other ratios have pushed it out, the kernel is computed
        // afresh: to the bit what the shared one gave.
        for (int n = 0; n < static_cast<int>(Resampler::kCachedKernels) + 4; ++n)
            Resampler(c.inHz, 1000.0 + n);
        EXPECT_EQ(Resampler::cachedKernelCount(), Resampler::kCachedKernels);
        Resampler fresh(c.inHz, c.outHz);
        EXPECT_EQ(convert(fresh, input, 240), expected);
    }
}
