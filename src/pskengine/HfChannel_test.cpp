#include "pskengine/HfChannel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

using namespace pskengine;

namespace {

struct PresetCase
{
    const char *name;
    double delayMs;
    double spreadHz;
};

constexpr PresetCase kPresets[] = {
    {"good", 0.5, 0.1},
    {"moderate", 1.0, 0.5},
    {"poor", 2.0, 1.0},
    {"flutter", 0.5, 10.0},
};

std::vector<float> seededNoise(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<float> samples(count);
    for (float &sample : samples)
        sample = static_cast<float>(random() % 2001) / 1000.0f - 1.0f;
    return samples;
}

} // namespace

// The designed filters against their definitions: the Hilbert transformer
// turns every in-band tone by 90 degrees at unit gain, and each path's
// Doppler filter has a Gaussian power spectrum of the preset's spread.
TEST(HfChannel, DesignMeetsTheModel)
{
    constexpr double kRateHz = 8000.0;
    for (const PresetCase &c : kPresets) {
        SCOPED_TRACE(c.name);
        const std::optional<HfChannelModel> model = hfChannelPreset(c.name);
        ASSERT_TRUE(model);
        const HfChannelDesign design = designHfChannel(*model, kRateHz);
        ASSERT_EQ(design.paths.size(), 2u);
        EXPECT_EQ(design.paths[0].delaySamples, 0);
        EXPECT_EQ(design.paths[1].delaySamples, std::lround(c.delayMs * 8.0));
        for (const HfChannelDesign::Path &path : design.paths) {
            EXPECT_NEAR(path.amplitude, std::sqrt(0.5), 1e-12);
            // The spectrum's second moment over the low rate's band.
            const double lowRateHz = kRateHz / path.interpolation;
            double power = 0.0, moment = 0.0;
            for (double f = -lowRateHz / 2; f < lowRateHz / 2; f += lowRateHz / 4096) {
                std::complex<double> response{0.0, 0.0};
                for (size_t n = 0; n < path.doppler.size(); ++n)
                    response += path.doppler[n] *
                                std::polar(1.0, -2.0 * std::numbers::pi * f * n / lowRateHz);
                power += std::norm(response);
                moment += f * f * std::norm(response);
            }
            EXPECT_NEAR(2.0 * std::sqrt(moment / power), c.spreadHz, 0.01 * c.spreadHz);
        }
        const size_t middle = design.hilbert.size() / 2;
        for (const double f : {kHilbertEdgeHz, 1000.0, 1500.0, 3000.0, kRateHz / 2 - kHilbertEdgeHz}) {
            std::complex<double> response{0.0, 0.0};
            for (size_t n = 0; n < design.hilbert.size(); ++n)
                response += design.hilbert[n] *
                            std::polar(1.0, -2.0 * std::numbers::pi * f *
                                                (static_cast<double>(n) - middle) / kRateHz);
            EXPECT_NEAR(response.real(), 0.0, 1e-9) << f;
            EXPECT_NEAR(response.imag(), -1.0, 2e-3) << f;
        }
    }
    EXPECT_FALSE(hfChannelPreset("bad"));
}

// A steady tone through each preset, over 400 of the preset's 1 / spread: the
// power of its envelope is exponential (Rayleigh amplitude), its mean the
// tone's, its spectrum the preset's spread, and the channel's reported gain
// is what the tone went through. The tone runs at a low rate: the fading
// does not depend on it.
TEST(HfChannel, SteadyToneFadesAsThePresetSays)
{
    constexpr double kRateHz = 1000.0;
    constexpr double kToneHz = 250.0; // a quarter of the rate: mixing down is exact
    constexpr double kSpreads = 400.0;
    for (const PresetCase &c : kPresets) {
        SCOPED_TRACE(c.name);
        const double seconds = kSpreads / c.spreadHz;
        const auto count = static_cast<size_t>(seconds * kRateHz);
        std::vector<float> tone(count);
        for (size_t n = 0; n < count; ++n)
            tone[n] = static_cast<float>(std::cos(std::numbers::pi / 2 * static_cast<double>(n)));
        std::vector<float> reported;
        const auto seed = static_cast<std::uint64_t>(&c - kPresets) + 5;
        const std::vector<float> faded = applyHfChannel(
            tone, designHfChannel(*hfChannelPreset(c.name), kRateHz), seed, kToneHz, &reported);

        // The envelope in blocks of about 1/32 of 1 / spread (the image at twice
        // the tone cancels over every two samples).
        const size_t block =
            std::max<size_t>(2, static_cast<size_t>(kRateHz / (32.0 * c.spreadHz)) / 2 * 2);
        std::vector<std::complex<double>> envelope;
        double gainError = 0.0; // squared, summed
        for (size_t at = 0; at + block <= count; at += block) {
            std::complex<double> sum{0.0, 0.0};
            for (size_t n = at; n < at + block; ++n)
                sum += static_cast<double>(faded[n]) * std::polar(2.0, -std::numbers::pi / 2 * n);
            envelope.push_back(sum / static_cast<double>(block));
            double reportedMean = 0.0;
            for (size_t n = at; n < at + block; ++n)
                reportedMean += reported[n] / static_cast<double>(block);
            const double error = std::norm(envelope.back()) - reportedMean;
            gainError += error * error;
        }
        const double blocks = static_cast<double>(envelope.size());
        double mean = 0.0;
        for (const auto &e : envelope)
            mean += std::norm(e) / blocks;
        const auto fractionBelow = [&](double share) {
            return static_cast<double>(std::count_if(
                       envelope.begin(), envelope.end(),
                       [&](const auto &e) { return std::norm(e) < share * mean; })) /
                   blocks;
        };
        // About sqrt(pi) independent looks per 1 / spread (the power's
        // correlation time); each tolerance three standard errors of that.
        const double looks = std::sqrt(std::numbers::pi) * kSpreads;
        const auto tolerance = [&](double p) { return 3.0 * std::sqrt(p * (1.0 - p) / looks); };
        const double below10 = 1.0 - std::exp(-0.1), below50 = 1.0 - std::exp(-0.5);
        EXPECT_NEAR(fractionBelow(0.1), below10, tolerance(below10));
        EXPECT_NEAR(fractionBelow(0.5), below50, tolerance(below50));
        EXPECT_NEAR(mean, 1.0, 3.0 / std::sqrt(looks));
        EXPECT_LT(std::sqrt(gainError / blocks), 0.05 * mean) << "reported gain";

        // A Gaussian spectrum of spread S = 2 sigma has the autocorrelation
        // exp(-2 pi^2 sigma^2 t^2): sigma read from lags where it is 0.8 to 0.3.
        const double blockSeconds = static_cast<double>(block) / kRateHz;
        double sigmaSum = 0.0;
        int lags = 0;
        std::complex<double> zero{0.0, 0.0};
        for (const auto &e : envelope)
            zero += std::norm(e);
        for (size_t lag = 1; lag < envelope.size() / 4; ++lag) {
            std::complex<double> r{0.0, 0.0};
            for (size_t n = lag; n < envelope.size(); ++n)
                r += envelope[n] * std::conj(envelope[n - lag]);
            const double rho = std::abs(r) / std::abs(zero);
            if (rho < 0.3)
                break;
            if (rho > 0.8)
                continue;
            const double t = static_cast<double>(lag) * blockSeconds;
            sigmaSum += std::sqrt(-std::log(rho) / (2.0 * std::numbers::pi * std::numbers::pi)) / t;
            ++lags;
        }
        ASSERT_GT(lags, 0);
        EXPECT_NEAR(2.0 * sigmaSum / lags, c.spreadHz, 0.1 * c.spreadHz) << "Doppler spread";
    }
}

// A channel adds nothing of its own: with no spread and no delay it gives the
// input back; a steady delayed path only delays it; one seed gives one fading.
TEST(HfChannel, SteadyPathsAndSeedsGiveKnownSamples)
{
    const std::vector<float> input = seededNoise(4000, 3);
    const struct
    {
        const char *name;
        HfChannelModel model;
        size_t delaySamples;
    } kCases[] = {
        {"identity", customHfChannel(0.0, 0.0), 0},
        {"delayed", HfChannelModel{{{1.0, 0.0, 1.0}}}, 8},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> out = applyHfChannel(input, designHfChannel(c.model, 8000.0), 1);
        ASSERT_EQ(out.size(), input.size());
        EXPECT_TRUE(std::all_of(out.begin(), out.begin() + c.delaySamples,
                                [](float x) { return x == 0.0f; }));
        EXPECT_TRUE(std::equal(out.begin() + c.delaySamples, out.end(), input.begin()));
    }

    const HfChannelDesign moderate = designHfChannel(*hfChannelPreset("moderate"), 8000.0);
    const std::vector<float> first = applyHfChannel(input, moderate, 7);
    EXPECT_EQ(applyHfChannel(input, moderate, 7), first);
    EXPECT_NE(applyHfChannel(input, moderate, 8), first);
}
