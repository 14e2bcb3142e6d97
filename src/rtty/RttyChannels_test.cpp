/*
 * Checks the pane plan, the frequency rounding and text, and the offset and mode lookups against
 * fixed tables of inputs and results. The functions under test keep no state, so the cases need no
 * set-up and can run in any order.
 */
#include "rtty/RttyChannels.h"

#include <gtest/gtest.h>

namespace rtty {
namespace {

TEST(RttyChannels, SharesFollowTheEnabledSources)
{
    struct Case
    {
        const char *name;
        bool engine, modem, decoder;
        PaneShares before, after;
        bool selector;
        std::optional<qint16> forced;
        bool frames;
    };
    // Each row gives the three source states, the shares before and after, then the selector, the
    // forced channel and the frames. The first two rows differ only in the decoder, which must
    // change nothing while the engine is off.
    const Case cases[] = {
        {"modem only", false, true, false, {0.2f, 0.3f, 0.5f}, {0, 1.0f, 0}, false, 1, true},
        {"modem only, decoder on", false, true, true, {0.2f, 0.3f, 0.5f}, {0, 1.0f, 0}, false, 1,
         true},
        {"pane 2 folded in", true, true, false, {0.6f, 0.3f, 0.1f}, {0.6f / 0.9f, 0.3f / 0.9f, 0},
         true, std::nullopt, true},
        {"halves kept", true, true, false, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, true, std::nullopt,
         true},
        {"modem pane too small", true, true, false, {0.5f, 0.05f, 0}, {0.5f, 0.5f, 0}, true,
         std::nullopt, true},
        {"three, 0.1 is not below 0.1", true, true, true, {0.45f, 0.45f, 0.1f},
         {0.45f, 0.45f, 0.1f}, true, std::nullopt, true},
        {"three, one small", true, true, true, {0.45f, 0.05f, 0.5f}, {0.33f, 0.33f, 0.33f}, true,
         std::nullopt, true},
        {"engine and decoder", true, false, true, {0.4f, 0.2f, 0.4f}, {0.5f, 0, 0.5f}, false, 0,
         true},
        {"engine and decoder, decoder small", true, false, true, {0.9f, 0, 0.05f},
         {0.5f, 0, 0.5f}, false, 0, true},
        {"engine alone", true, false, false, {0.4f, 0.2f, 0.4f}, {1.0f, 0, 0}, false, 0, true},
        {"none", false, false, true, {0.4f, 0.2f, 0.4f}, {0, 0, 0}, false, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ChannelPlan plan = planChannels(c.engine, c.modem, c.decoder, c.before);
        // The rescaled shares are single-precision quotients, so they are compared within a
        // tolerance; 0.6 / 0.9 need not match the product bit for bit.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(plan.shares[i], c.after[i], 1e-6) << "pane " << i;
        EXPECT_EQ(plan.selectorVisible, c.selector);
        EXPECT_EQ(plan.forcedChannel, c.forced);
        EXPECT_EQ(plan.framesVisible, c.frames);
        // No separate column is needed: in every plan the active pane is made current exactly when
        // the frames are visible.
        EXPECT_EQ(plan.makeActiveCurrent, c.frames);
    }
    // The single-precision 0.33, not a third.
    EXPECT_EQ(planChannels(true, true, true, {0.05f, 0.5f, 0.45f}).shares[0], 0.33f);
}

TEST(RttyChannels, FrequenciesRoundTo10HzWithHalvesToEven)
{
    struct Case
    {
        double kHz, rounded;
    };
    const Case cases[] = {
        {14082.875, 14082.88}, // tens digit 7 is odd: up
        {14087.125, 14087.12}, // tens digit 2 is even: stays
        {14080.2345, 14080.23},
        {14080.236, 14080.24},
        {14080.0, 14080.0},
        {-5.123, -5.123}, // negative: left alone
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kHz);
        EXPECT_DOUBLE_EQ(roundTo10Hz(c.kHz), c.rounded);
    }
    // The first symbol is the decimal separator and the second the grouping one, so 14087.12 must
    // come out with a comma and no dot.
    const platform::NumberSymbols comma{",", "."};
    EXPECT_EQ(xcvrFrequencyText(roundTo10Hz(14082.875), platform::standardSymbols()), "14082.88");
    EXPECT_EQ(xcvrFrequencyText(14087.12, comma), "14087,12");
    // Seven digits before the point must stay plain, with neither grouping nor an exponent.
    EXPECT_EQ(xcvrFrequencyText(1296000.5, platform::standardSymbols()), "1296000.5");
}

TEST(RttyChannels, OffsetsAndModulations)
{
    const platform::NumberSymbols dot = platform::standardSymbols();
    EXPECT_EQ(markOffsetHz("-2125", dot), -2125.0f);
    EXPECT_EQ(markOffsetHz("", dot), 0.0f);
    // A leading number is not enough: the whole text has to parse, or the offset is 0.
    EXPECT_EQ(markOffsetHz("12abc", dot), 0.0f);
    EXPECT_EQ(optimalOffsetIndex(0), 0);
    EXPECT_EQ(optimalOffsetIndex(2), 0);
    EXPECT_EQ(optimalOffsetIndex(1), 1);
    EXPECT_EQ(optimalOffsetIndex(3), 1);
    EXPECT_EQ(optimalOffsetIndex(-1), std::nullopt);
}

} // namespace
} // namespace rtty
