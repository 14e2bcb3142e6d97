/*
 * Checks the speed arithmetic against worked values: unit and tick lengths, the blank and failing
 * outcomes, and the units of each pattern element. The functions are pure, so the tests need no
 * set-up and can run in any order.
 */
#include "cw/CwTiming.h"

#include "platform/ErrorNumbers.h"

#include <gtest/gtest.h>

using cw::computeUnitLength;
using cw::UnitLength;

TEST(CwTiming, UnitLengthAndTickFromTheSpeedBox)
{
    struct Case
    {
        const char *wpm;
        cw::CWWeights weights;
        int unitMs;
        int tickMs;
        qint64 unitNs; // unrounded, as the edges keep it
    };
    const cw::CWWeights d = cw::DefaultCWWeights;
    // The default weights make 50 units a word, so 20 WPM is 1000 units a minute and 60 ms each.
    // Texts that do not convert and negative speeds fall back to 1 WPM. The doubled weights make
    // 100 units, hence 30 ms at 20 WPM, and 7.5 rounds to a tick of 8.
    const Case cases[] = {
        {"20", d, 60, 15, 60'000'000},   {"16", d, 75, 19, 75'000'000}, // 18.75 rounds up
        {"32", d, 38, 10, 37'500'000},                                  // 37.5 and 9.5 to even
        {"35", d, 34, 8, 34'285'714},                                   // 8.5 to even
        {"96", d, 12, 3, 12'500'000},                                   // 12.5 to even
        {"300", d, 4, 1, 4'000'000},     {"1000", d, 4, 1, 4'000'000},  // never below 4
        {"abc", d, 1200, 300, 1'200'000'000}, {"-5", d, 1200, 300, 1'200'000'000},
        {"99999", d, 1200, 300, 1'200'000'000},
        {"20", {2, 6, 2, 6, 14}, 30, 8, 30'000'000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wpm);
        const UnitLength unit = computeUnitLength(QString::fromLatin1(c.wpm), c.weights);
        // Stops the test here, since ms holds an error number when the outcome is Failed.
        ASSERT_EQ(unit.outcome, UnitLength::Outcome::Computed);
        EXPECT_EQ(unit.ms, c.unitMs);
        EXPECT_EQ(unit.ns, c.unitNs);
        // The tick comes from the rounded ms, not from ns: at 32 WPM 38 / 4 is 9.5 and gives 10,
        // where 37.5 / 4 would give 9.
        EXPECT_EQ(cw::elementTimerIntervalMs(unit.ms), c.tickMs);
    }
}

TEST(CwTiming, BlankBoxLeavesTheUnitAndBadWeightsFail)
{
    EXPECT_EQ(computeUnitLength("", cw::DefaultCWWeights).outcome, UnitLength::Outcome::Unchanged);
    EXPECT_EQ(computeUnitLength("  ", cw::DefaultCWWeights).outcome, UnitLength::Outcome::Unchanged);

    const UnitLength zero = computeUnitLength("20", {0, 0, 0, 0, 0});
    EXPECT_EQ(zero.outcome, UnitLength::Outcome::Failed);
    EXPECT_EQ(zero.ms, platform::Err::DivisionByZero);
    // Ten dots of 4000 make 40000, above the 16-bit limit of 32767, although the weight itself
    // fits.
    const UnitLength heavy = computeUnitLength("20", {4000, 3, 1, 3, 7});
    EXPECT_EQ(heavy.outcome, UnitLength::Outcome::Failed);
    EXPECT_EQ(heavy.ms, platform::Err::Overflow);
    // One unit per minute would last 60000 ms, beyond 16 bits.
    EXPECT_EQ(computeUnitLength("0", {0, 0, 0, 0, 1}).outcome, UnitLength::Outcome::Failed);
}

TEST(CwTiming, ElementDurationsInUnits)
{
    const cw::CWWeights d = cw::DefaultCWWeights;
    EXPECT_EQ(cw::elementUnits('.', d), 1);
    EXPECT_EQ(cw::elementUnits('-', d), 3);
    EXPECT_EQ(cw::elementUnits(' ', d), 1);  // 7 - 2 x 3
    EXPECT_EQ(cw::elementUnits('|', d), 0);  // -0.5 to even
    EXPECT_EQ(cw::elementUnits('~', d), -1); // -0.75
    // 7 - 2 x 5 is -3, which is raised to 0.
    EXPECT_EQ(cw::elementUnits(' ', {1, 3, 1, 5, 7}), 0); // never negative
    EXPECT_EQ(cw::elementUnits('x', d), std::nullopt);
    EXPECT_TRUE(cw::isSpeedCode(128) && cw::isSpeedCode(191));
    EXPECT_FALSE(cw::isSpeedCode(127) || cw::isSpeedCode(192));
    EXPECT_EQ(cw::speedCodeWpm(128), 1);
    EXPECT_EQ(cw::speedCodeWpm(191), 64);
}
