/*
 * Checks the frequency arithmetic with worked numbers, mostly around a 14080 kHz dial and the
 * 2125/2295 Hz pair, in both sidebands. It also covers the small display rules: offset box, scale
 * source, dashed traces and scope points. The last test runs the tick walk from the tuning code
 * with an RTTY band segment.
 */
#include "rtty/engine/RttyFrequencies.h"

#include "tuning/TuningGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace rtty::Freqs {
namespace {

TEST(RttyFrequencies, TheCaptionsFollowSidebandNetAndSplit)
{
    const Tones tones{2125, 2295, 2125, 2295};
    Radio lsb;
    lsb.rigReceiveKHz = 14080.0;
    lsb.rigTransmitKHz = 14081.0;
    lsb.net = true;
    // In LSB the mark is subtracted: 14080 - 2.125 = 14077.875. Net without split makes the
    // transmit side the same, although its own dial is 1 kHz higher.
    OnAir f = Frequencies(lsb, tones);
    EXPECT_DOUBLE_EQ(f.receiveKHz, 14077.875);
    EXPECT_DOUBLE_EQ(f.transmitKHz, 14077.875) << "net without split";
    lsb.split = true;
    // With split the transmit side goes back to its own dial: 14081 - 2.125 = 14078.875.
    EXPECT_DOUBLE_EQ(Frequencies(lsb, tones).transmitKHz, 14078.875);
    lsb.split = false;
    lsb.afsk = false;
    EXPECT_DOUBLE_EQ(Frequencies(lsb, tones).transmitKHz, 14078.875) << "FSK ignores net";

    Radio usb;
    usb.rigReceiveKHz = 14080.0;
    usb.usb = true;
    usb.offsetHz = 10;
    // In USB the space and the offset are added: 14080 + 2.295 + 0.010.
    EXPECT_DOUBLE_EQ(Frequencies(usb, tones).receiveKHz, 14082.305);
    usb.offsetHz = 0;
    EXPECT_DOUBLE_EQ(Frequencies(usb, tones).receiveKHz, 14082.295);
    // A default Radio has dial 0 and LSB, so the result is -2.125 rather than a special value.
    EXPECT_LT(Frequencies(Radio{}, tones).receiveKHz, 0) << "no dial in LSB";
}

TEST(RttyFrequencies, TheXcvrFrequencyInvertsTheCaption)
{
    const Tones optimal{2125, 2295, 2125, 2295};
    EXPECT_DOUBLE_EQ(XcvrFrequency(14077.875, false, optimal, 0), 14080.0);
    for (const bool usb : {false, true}) {
        Radio radio;
        radio.rigReceiveKHz = 7040.0;
        radio.usb = usb;
        radio.offsetHz = -35;
        // The trip out and back uses a negative offset: in LSB 7040 - 2.125 + 0.035 = 7037.910,
        // and the inverse returns to 7040. The tolerance allows for binary rounding.
        const double on = Frequencies(radio, optimal).receiveKHz;
        EXPECT_NEAR(XcvrFrequency(on, usb, optimal, -35), 7040.0, 1e-9) << usb;
    }
}

TEST(RttyFrequencies, OptMovesTheCentreOfThePairToTheOptimalOffset)
{
    // The centre is 1955 + 85 = 2040, which is 170 Hz below the optimum, so in USB the dial goes
    // down by 0.170 kHz.
    EXPECT_NEAR(OptimalRigFrequency(14080.0, true, 1955, 170, 2210), 14079.830, 1e-9);
    // The centre 2385 is 175 Hz too high, and in LSB that also lowers the dial, by 0.175 kHz.
    EXPECT_NEAR(OptimalRigFrequency(14080.0, false, 2300, 170, 2210), 14079.825, 1e-9);
    EXPECT_EQ(OptimalRigFrequency(0, true, 1955, 170, 2210), 0) << "no dial, no retune";
    // 2125 + 85 is already 2210, so the dial stays where it is.
    EXPECT_NEAR(OptimalRigFrequency(14080.0, true, 2125, 170, 2210), 14080.0, 1e-9);
}

TEST(RttyFrequencies, OffsetBoxesScaleSelectorAndDashes)
{
    EXPECT_EQ(OffsetBox(true, false), 0);
    EXPECT_EQ(OffsetBox(true, true), 0);
    EXPECT_EQ(OffsetBox(false, true), 3);
    EXPECT_EQ(OffsetBox(false, false), 1);

    EXPECT_FALSE(ScaleFollowsQSOFrequency(false, 0, true));
    EXPECT_TRUE(ScaleFollowsQSOFrequency(true, 0, false));
    EXPECT_TRUE(ScaleFollowsQSOFrequency(false, 2, false));
    // Selector 1 alone is not enough; it needs the dual receive of the next line.
    EXPECT_FALSE(ScaleFollowsQSOFrequency(false, 1, false));
    EXPECT_TRUE(ScaleFollowsQSOFrequency(false, 1, true));

    // Row 7 lies in the dashed part, so this shows that 100 and 3000 themselves are within the
    // limits. Rows 3 and 4 below are the two sides of the change.
    EXPECT_TRUE(TraceOnRow(7, 100, 3000));
    EXPECT_TRUE(TraceOnRow(3, 99, 3000));
    EXPECT_FALSE(TraceOnRow(4, 99, 3000));
    EXPECT_FALSE(TraceOnRow(7, 2000, 3001));
}

TEST(RttyFrequencies, XYPointsScaleAboutTheCentreAndStayInRange)
{
    // The scale is 0.0025 pixels per unit, so 20000 moves a point 50 pixels from the centre and
    // 8000 moves it 20.
    const float scale = 50.0f / 20000.0f;
    EXPECT_EQ(XYPoint(20000, 0, scale, 50, 40, false).x, 100);
    EXPECT_EQ(XYPoint(-20000, 0, scale, 50, 40, false).x, 0);
    EXPECT_EQ(XYPoint(0, 8000, scale, 50, 40, false).y, 60);
    EXPECT_EQ(XYPoint(0, 8000, scale, 50, 40, true).y, 20) << "reverse rotation";
    // The products are far beyond int, and each coordinate must stop at its own end of the clamp.
    const Point far = XYPoint(std::numeric_limits<qint32>::max(),
                              std::numeric_limits<qint32>::min(), 1e30f, 50, 40, false);
    EXPECT_EQ(far.x, 1000000000);
    EXPECT_EQ(far.y, -1000000000);
}

// The RTTY scale is the common walk with the RTTY offset and band segment.
TEST(RttyFrequencies, TheScaleWalkLabelsKilohertzAndColoursTheSegment)
{
    tuning::ScaleInput in;
    in.dialKHz = 14080.0;
    std::vector<tuning::ScaleTick> ticks = tuning::scaleTicks(in);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].x, 0);
    EXPECT_EQ(ticks[0].height, 20);
    EXPECT_EQ(ticks[0].labelKHz, 14080);
    // The search starts behind the first tick, which is itself 20 high, and so finds the next tall
    // one.
    const auto next = std::find_if(ticks.begin() + 1, ticks.end(),
                                   [](const tuning::ScaleTick &t) { return t.height == 20; });
    ASSERT_NE(next, ticks.end());
    EXPECT_EQ(next->x, 256);
    EXPECT_EQ(ticks[0].tickSwatch, 0) << "no band: ticks in swatch 0";
    EXPECT_EQ(ticks[0].labelSwatch, 1) << "no band: labels in swatch 1";

    // Segment 14080-14099: a 100 Hz tick on each side of each edge.
    in.segment = tuning::Segment{14080, 14099};
    // Both edges belong to the segment: 14080.0 and 14099.0 give swatch 0, while 0.1 kHz outside
    // either edge gives swatch 1.
    const struct
    {
        double dialKHz;
        int swatch;
    } rows[] = {{14080.0, 0}, {14099.0, 0}, {14079.9, 1}, {14099.1, 1}};
    for (const auto &row : rows) {
        in.dialKHz = row.dialKHz;
        ticks = tuning::scaleTicks(in);
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks[0].x, 0) << row.dialKHz;
        EXPECT_EQ(ticks[0].tickSwatch, row.swatch) << row.dialKHz;
        EXPECT_EQ(ticks[0].labelSwatch, row.swatch) << row.dialKHz;
    }
}

} // namespace
} // namespace rtty::Freqs
