#include "decoder/SelectivDecoder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace decoder {
namespace {

struct Pulse
{
    int first, width;
    double height;
};

// Window 1 of the history: the region scanned runs from index 1024 (below the
// level) to the first value below it from 1272 on.
AmplitudeHistory historyWith(const std::vector<Pulse> &pulses)
{
    AmplitudeHistory h{};
    for (const Pulse &p : pulses)
        for (int i = p.first; i < p.first + p.width; ++i)
            h[i] = p.height;
    return h;
}

TEST(PulsePeakLevel, AveragesThePulsePeaksCountingLongPulsesLower)
{
    struct Case
    {
        const char *name;
        std::vector<Pulse> pulses;
        double f, x;
        double expected;
    };
    const Case cases[] = {
        {"no pulse", {}, 0.965, 0.0, DBL_MIN},
        {"three bits", {{1030, 30, 1.0}, {1100, 30, 2.0}, {1180, 30, 3.0}}, 0.965, 0.0, 2.0},
        {"a long pulse", {{1030, 50, 1.0}}, 0.965, 0.0, 0.965},
        {"a long mark pulse", {{1030, 50, 1.0}}, 0.979, 0.969, 0.969 * 0.979},
        {"a very long mark pulse", {{1030, 80, 1.0}}, 0.979, 0.969, 0.979},
        {"too narrow to count alone", {{1030, 10, 1.0}}, 0.965, 0.0, DBL_MIN},
        {"at most nine pulses",
         {{1026, 20, 1.0}, {1050, 20, 1.0}, {1074, 20, 1.0}, {1098, 20, 1.0}, {1122, 20, 1.0},
          {1146, 20, 1.0}, {1170, 20, 1.0}, {1194, 20, 1.0}, {1218, 20, 1.0}, {1242, 20, 9.0}},
         0.965, 0.0, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PulsePeakLevel(historyWith(c.pulses), 1, 0.5, c.f, c.x), c.expected, 1e-12);
    }
}

TEST(SelectivDataDecision, WeighsByTheFloorsOnlyOnceBothAreMeasured)
{
    struct Case
    {
        const char *name;
        double markFloor, spaceFloor;
        double expected;
    };
    // Mark 1 above its threshold 1, space 1 above its threshold 1: equal
    // unweighted (0, mark), but space's floor of 0.5 weighs it double.
    constexpr double v = 2.0, tm = 1.0, x = 2.0, ts = 1.0;
    const Case cases[] = {
        {"both floors measured", 1.0, 0.5, 1.0 - 2.0},
        {"both floors 0", 0.0, 0.0, 0.0},
        {"mark floor negative", -1.0, 0.5, 0.0},
        {"space floor negative", 1.0, -0.5, 0.0},
        {"a floor so small that the weighting overflows",
         std::numeric_limits<double>::denorm_min(), 0.5, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double value = selectivDataDecision(v, tm, c.markFloor, x, ts, c.spaceFloor);
        EXPECT_TRUE(std::isfinite(value));
        EXPECT_DOUBLE_EQ(value, c.expected);
    }

    // Unweighted, the stronger excess over its threshold wins.
    EXPECT_LT(selectivDataDecision(1.0, 1.0, 0.0, 3.0, 1.0, 0.0), 0.0); // space
    EXPECT_GT(selectivDataDecision(3.0, 1.0, -1.0, 1.0, 1.0, 2.0), 0.0); // mark
}

} // namespace
} // namespace decoder
