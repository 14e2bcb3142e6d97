/*
 * Checks the tone and level arithmetic against worked numbers, with no window or engine involved.
 * The tone tests cover mirroring between the sidebands, rounding of exact halves and the empty
 * results. The level tests use a bar 120 units wide and cover both directions of scaling,
 * including a bar without width.
 */
#include "rtty/engine/RttyTones.h"

#include <gtest/gtest.h>

namespace rtty {
namespace {

// This is 3.90625, which a float holds exactly, so the rows at 2.5 and 3.5 bins are true halves
// and really test the rounding.
constexpr float kHzPerBin = 4000.0f / 1024.0f;

TEST(RttyTones, ColumnsMirrorWithLsbAndRoundHalfToEven)
{
    const struct
    {
        double hz;
        bool usb;
        float hzPerBin;
        std::optional<qint16> column;
    } rows[] = {
        {2125, true, kHzPerBin, 544},
        {2125, false, kHzPerBin, 480},
        {1195.3125, true, kHzPerBin, 306},
        {2.5 * 3.90625, true, kHzPerBin, 2}, // a half goes to the even neighbour
        {3.5 * 3.90625, true, kHzPerBin, 4},
        {2125, true, 0.0f, std::nullopt},    // no display width yet
        {1e6, true, kHzPerBin, std::nullopt}, // beyond 16 bits
    };
    for (const auto &row : rows)
        EXPECT_EQ(Tones::Column(row.hz, row.usb, row.hzPerBin), row.column) << row.hz;
}

TEST(RttyTones, AClickedToneIsTheHigherRadioFrequency)
{
    // Column 544 of 1024 at zoom 1: 2125 Hz with USB, 1875 Hz with LSB.
    const Tones::Pair usb = Tones::PairFromClick(2125, 170, true);
    EXPECT_FLOAT_EQ(usb.mark, 1955);
    EXPECT_FLOAT_EQ(usb.space, 2125);
    const Tones::Pair lsb = Tones::PairFromClick(1875, 170, false);
    EXPECT_FLOAT_EQ(lsb.mark, 1875);
    EXPECT_FLOAT_EQ(lsb.space, 2045);
}

TEST(RttyTones, DefaultsSitAroundTheOptimalOffset)
{
    EXPECT_EQ(Tones::DefaultMark(2210, 170), 2125);
    EXPECT_EQ(Tones::DefaultMark(2210, 85), 2168);
    EXPECT_EQ(Tones::DefaultMark(2210, 87), 2166); // 2166.5 to even
    EXPECT_FLOAT_EQ(Tones::DefaultTransmitMark(2210, 85), 2167.5f);
    EXPECT_EQ(Tones::DefaultFreqWord(2125, 170), 11143245);
    EXPECT_EQ(Tones::DefaultFreqWord(-5, 170), 170 * 65536 - 5);
}

TEST(RttyLevel, TheBarAndTheSquelchMarkerScaleToTheBar)
{
    // The low 15 bits are 32767, which the cap brings down to 1023; the upper half must not
    // matter.
    EXPECT_EQ(Level::SignalLevel(0x7FFF7FFF), 1023);
    EXPECT_EQ(Level::SignalLevel(0x10000 | 500), 500); // the squelch half is not the level
    EXPECT_EQ(Level::SignalLevel(-1), 1023);
    EXPECT_EQ(Level::BarLength(1023, 120), 120);
    EXPECT_EQ(Level::BarLength(0, 120), 0);
    EXPECT_EQ(Level::MarkerCentre(500, 120), 60);
    EXPECT_EQ(Level::ThresholdFromClick(0, 120), 0);
    EXPECT_EQ(Level::ThresholdFromClick(120, 120), 1000);
    // 60.6 / 120 * 1000 is 505, so a click between whole units still counts.
    EXPECT_EQ(Level::ThresholdFromClick(60.6, 120), 505);
    EXPECT_EQ(Level::ThresholdFromClick(5, 0), 0);
}

} // namespace
} // namespace rtty
