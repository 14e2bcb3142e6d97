// The RTTY test signals through the HF channel simulator.
#include "decoder/testing/RttySignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace rtty = decoder::signal;

namespace {

std::vector<double> fixture(double seconds)
{
    rtty::RttyTone tone;
    tone.amplitude = 3000.0;
    const auto codes = rtty::Ita2Encode(rtty::RandomRttyText(3, int(seconds / 0.165)));
    std::vector<double> audio = rtty::AfskModulate(codes, tone, 0.5, 3.0);
    audio.resize(std::size_t(seconds * rtty::kRateHz), 0.0);
    return audio;
}

double meanPower(const std::vector<double> &x)
{
    return std::inner_product(x.begin(), x.end(), x.begin(), 0.0) / double(x.size());
}

} // namespace

TEST(RttySignal, ChannelGivesOneFadingPerSeed)
{
    const std::vector<double> audio = fixture(3.0);
    const auto moderate = *pskengine::hfChannelPreset("moderate");
    EXPECT_EQ(rtty::ThroughHfChannel(audio, moderate, 7), rtty::ThroughHfChannel(audio, moderate, 7));
    EXPECT_NE(rtty::ThroughHfChannel(audio, moderate, 7), rtty::ThroughHfChannel(audio, moderate, 8));
}

TEST(RttySignal, ChannelWithoutDelayOrSpreadGivesBackItsInput)
{
    const std::vector<double> audio = fixture(3.0);
    const std::vector<double> out =
        rtty::ThroughHfChannel(audio, pskengine::customHfChannel(0.0, 0.0), 7);
    ASSERT_EQ(out.size(), audio.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < audio.size(); ++i)
        worst = std::max(worst, std::abs(out[i] - audio[i]));
    EXPECT_LT(worst, 1e-3 * 3000.0);
}

TEST(RttySignal, ChannelKeepsTheMeanPower)
{
    // Over 60 s the flutter channel fades some 600 times, so its mean power
    // gain is 1 within a few tenths of a dB; the slow channels fade too seldom
    // in a minute for 0.5 dB to hold for every seed.
    const std::vector<double> audio = fixture(60.0);
    const std::vector<double> out =
        rtty::ThroughHfChannel(audio, *pskengine::hfChannelPreset("flutter"), 1);
    EXPECT_NEAR(10.0 * std::log10(meanPower(out) / meanPower(audio)), 0.0, 0.5);
}
