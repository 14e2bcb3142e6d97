/*
 * Checks both conversions against fixed tables, with entries picked where the colour ramps join
 * and where text stops being a number.
 */
#include "psk/PSKTabValues.h"

#include <gtest/gtest.h>

namespace {

// A separate packing function, so that the expected colours do not come from the code under test.
qint32 rgb(qint32 red, qint32 green, qint32 blue)
{
    return red | (green << 8) | (blue << 16);
}

TEST(WaterfallColorTable, MonoIsAGreyRampAndSyntheticFourRampsEndingInFullColours)
{
    const std::array<qint32, 256> mono = psk::waterfallColorTable(0);
    for (qint32 n : {0, 1, 128, 255})
        EXPECT_EQ(mono[std::size_t(n)], rgb(n, n, n)) << n;

    struct Case
    {
        int entry;
        qint32 colour;
    };
    // Entries 62, 63 and 64 straddle the first join, where the full colour appears twice; 100 lies
    // inside a ramp, with 4 * 36 = 144. Entries 128 and 129 check that falling blue begins at 255
    // and then drops to 252.
    const Case cases[] = {
        {0, rgb(0, 0, 0)},        {1, rgb(0, 0, 4)},          {62, rgb(0, 0, 248)},
        {63, rgb(0, 0, 255)},     {64, rgb(0, 0, 255)},       {100, rgb(0, 144, 255)},
        {127, rgb(0, 255, 255)},  {128, rgb(0, 255, 255)},    {129, rgb(4, 255, 252)},
        {191, rgb(255, 255, 0)},  {192, rgb(255, 255, 0)},    {255, rgb(255, 255, 255)},
    };
    // Two non-zero choices must give the same table, since only 0 selects the grey ramp.
    for (qint16 choice : {1, 7}) {
        const std::array<qint32, 256> synthetic = psk::waterfallColorTable(choice);
        for (const Case &c : cases)
            EXPECT_EQ(synthetic[std::size_t(c.entry)], c.colour) << choice << " " << c.entry;
    }
}

TEST(ClockAdjustment, StillTypingGivesNothingAndOtherTextItsNumberOrZero)
{
    struct Case
    {
        const char *text;
        std::optional<qint32> ppm;
    };
    // A lone "+" counts as finished text and gives 0, unlike a lone "-". The last text is too
    // large for 32 bits.
    const Case cases[] = {{"-", std::nullopt}, {" -0 ", std::nullopt}, {"+", 0},
                          {"", 0},             {"abc", 0},           {" 12 ", 12},
                          {"+5", 5},           {"007", 7},           {"-12", -12},
                          {"99999999999", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(psk::clockAdjustment(c.text), c.ppm) << c.text;
}

} // namespace
