/*
 * Checks the display geometry, the frequency scale and the band file parser against numbers worked
 * out by hand. The geometry tests take their View from one helper, which derives the pan through
 * panPixelMax and panPixel, so those two are exercised along with the functions under test. One
 * scale test compares functions with each other instead of with constants: the column where a
 * tone's bin is drawn, the frequency read there, the marker and the label have to agree. The cases
 * rely on 1024 units spanning 4000 Hz, or 256 units per kHz at zoom 1.
 */
#include "tuning/PSKBands.h"
#include "tuning/TuningGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace tuning;

// With the track disabled, the default, sliderHz has no effect and the pan sits at the sideband's
// fixed end.
View view(int zoom, bool lsb, double sliderHz = 0, bool trackEnabled = false)
{
    View v;
    v.zoom = zoom;
    v.lsb = lsb;
    // Set before panPixel, which takes it as its upper limit.
    v.panPixelMax = panPixelMax(zoom);
    v.panPixel = panPixel(trackEnabled, lsb, sliderHz, kHzPerBin, v.panPixelMax);
    return v;
}

TEST(TuningGeometry, ColumnsShowTheirBinsInBothSidebandsWithZoomAndPan)
{
    struct Case
    {
        const char *name;
        View view;
        std::vector<std::pair<int, int>> columnBin;
    };
    // At zoom 2, halves go to the even bin: column 1 is 0.5 and shows bin 0, column 3 is 1.5 and
    // shows bin 2, which leaves bin 1 to column 2 alone. A slider at 3500 Hz would be bin 896 and
    // is lowered to 768, the limit at zoom 4.
    const Case cases[] = {
        {"USB zoom 1", view(1, false), {{0, 0}, {1, 1}, {500, 500}, {1023, 1023}}},
        {"LSB zoom 1", view(1, true), {{0, 1023}, {1, 1022}, {1023, 0}}},
        {"USB zoom 2 pan 0", view(2, false, 0, true), {{0, 0}, {1, 0}, {2, 1}, {3, 2}}},
        // 1023 / 2 + 512 gives 1024, lowered to the last bin.
        {"LSB zoom 2 pan 0", view(2, true, 0, true), {{0, 1023}, {1023, 512}}},
        {"USB zoom 2 at the limit", view(2, false, 2000, true), {{0, 512}, {1023, 1023}}},
        {"USB zoom 4 beyond the limit", view(4, false, 3500, true), {{0, 768}}},
    };
    for (const Case &c : cases) {
        for (const auto &[column, bin] : c.columnBin)
            EXPECT_EQ(zoomedBin(column, c.view), bin) << c.name << ", column " << column;
    }
    EXPECT_EQ(panPixelMax(1), 0);
    EXPECT_EQ(panPixelMax(2), 512);
    EXPECT_EQ(panPixelMax(4), 768);
}

TEST(TuningGeometry, AClickGivesTheAudioFrequencyUnderIt)
{
    struct Case
    {
        double x;
        int zoom;
        double panHz;
        double usbHz, lsbHz;
    };
    // 256 units are 1000 Hz, mirrored to 3000 in LSB. In the last row 512 units at zoom 2 are 1000
    // Hz as well; with the pan of 1000 Hz, USB gives 1000 + 1000 and LSB 4000 - 1000 - 1000, both
    // 2000.
    const Case cases[] = {
        {256, 1, 0, 1000, 3000},
        {512, 1, 0, 2000, 2000},
        {512, 2, 1000, 2000, 2000},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(clickFrequencyHz(c.x, c.zoom, false, c.panHz, kHzPerBin), c.usbHz);
        EXPECT_DOUBLE_EQ(clickFrequencyHz(c.x, c.zoom, true, c.panHz, kHzPerBin), c.lsbHz);
    }
}

TEST(TuningGeometry, MarkersAndTracesStandAtTheirPixels)
{
    const float scale = xScale(1023, kBins);
    // 15 / 3.90625 x (1023 / 1024 x 0.995) rounds to 4.
    EXPECT_EQ(markerOffset(15, kHzPerBin, scale, 1), 4);
    EXPECT_EQ(markerOffset(15, kHzPerBin, 0.0f, 1), 0);
    // 1500 / 3.90625 is bin 384; in LSB the mirrored 2500 Hz gives bin 640.
    EXPECT_EQ(channelBin(1500, false, kHzPerBin), 384);
    EXPECT_EQ(channelBin(1500, true, kHzPerBin), 640);
    const View zoomed = view(2, false, 1000, true); // pan 256 bins
    // Bin 384 lies 128 bins past the pan of 256, and zoom 2 doubles that to 256. The pixel is the
    // same because the scale passed is 1.
    EXPECT_EQ(positionColumn(384, zoomed), 256);
    EXPECT_EQ(positionPixel(384, zoomed, 1.0f), 256);
    // The scale is about 0.99403, so column 1000 falls at 994.03.
    EXPECT_EQ(columnPixel(1000, scale), 994);
}

TEST(TuningGeometry, BinsOutsideSixteenBitsCountAsZeroAndThePaletteIsClamped)
{
    std::array<qint32, kBins> fft{};
    // 40000 exceeds the 16-bit maximum of 32767 and reads as 0, not as the nearest limit;
    // paletteIndex, by contrast, clamps.
    fft[1] = 40000;
    fft[2] = -5;
    EXPECT_EQ(binValue(fft, 1), 0);
    EXPECT_EQ(binValue(fft, 2), -5);
    EXPECT_EQ(binValue(fft, -1), 0);
    EXPECT_EQ(binValue(fft, 1024), 0);
    EXPECT_EQ(paletteIndex(300), 255);
    EXPECT_EQ(paletteIndex(-5), 0);
    EXPECT_EQ(paletteIndex(77), 77);
}

TEST(TuningGeometry, StrengthSamplesAverageTheWindowAndOverflowIsNoNumber)
{
    std::array<qint32, kBins> fft{};
    fft.fill(128);
    EXPECT_EQ(strengthSample(fft, 384, 4), 128);
    // PSK125 at 20 Hz: centre bin 5, window -11..21; the bins below 0 count
    // as 0, the divisor stays 33.
    EXPECT_EQ(strengthSample(fft, 5, 16), nearest(22 * 128 / 33.0));
    // The second bin already takes the sum to 60000, past 32767, so there is no mean even though
    // 30000 itself would fit.
    fft.fill(30000);
    EXPECT_EQ(strengthSample(fft, 384, 4), std::nullopt);

    EXPECT_EQ(signalStrength({128, 128, 128, 128, 128}), 50);
    EXPECT_EQ(signalStrength({256, 256, 256, 256, 256}), 100);
    // Two samples of 30000 overflow the running sum; the zeros after them are not reached.
    EXPECT_EQ(signalStrength({30000, 30000, 0, 0, 0}), std::nullopt);
}

TEST(FrequencyScale, WholeKilohertzDialInUsbTicksEveryHundredHertz)
{
    ScaleInput in;
    in.dialKHz = 14070;
    const std::vector<ScaleTick> ticks = scaleTicks(in);
    std::vector<std::pair<int, qint32>> labels;
    std::vector<int> fives, tens;
    for (const ScaleTick &t : ticks) {
        if (t.labelKHz) {
            EXPECT_EQ(t.height, 20);
            labels.emplace_back(t.x, *t.labelKHz);
        }
        if (t.height == 10)
            tens.push_back(t.x);
        if (t.height == 5)
            fives.push_back(t.x);
        // Without a segment, each tick keeps the default swatches: 0 for the line and 1 for the
        // label.
        EXPECT_EQ(t.tickSwatch, 0);
        EXPECT_EQ(t.labelSwatch, 1);
    }
    EXPECT_EQ(labels, (std::vector<std::pair<int, qint32>>{
                          {0, 14070}, {256, 14071}, {512, 14072}, {768, 14073}, {1024, 14074}}));
    EXPECT_EQ(tens, (std::vector<int>{128, 384, 640, 896}));
    // Four between each pair of larger ticks, just above each multiple of 100 Hz.
    EXPECT_EQ(fives.size(), 32u);
    // Unit 25 reads 97.66 Hz past the dial, still short of 100; unit 26 reads 101.56 and is the
    // first to match.
    EXPECT_EQ(fives.front(), 26);
    EXPECT_EQ(ticks.size(), 41u);
}

TEST(FrequencyScale, OffsetPanLsbAndTheUpperLimit)
{
    ScaleInput in;
    // USB starts at the dial and only rises, so every unit lies above the 148 MHz limit.
    in.dialKHz = 148001;
    EXPECT_TRUE(scaleTicks(in).empty());

    in.dialKHz = 14070;
    in.lsb = true;
    in.offsetHz = 100; // in LSB the start moves down: 14065.9 kHz
    std::vector<ScaleTick> ticks = scaleTicks(in);
    ASSERT_FALSE(ticks.empty());
    // 14065900 Hz is a multiple of 100 but not of 500 or 1000, hence the shortest tick.
    EXPECT_EQ(ticks.front().height, 5);
    EXPECT_EQ(ticks.front().x, 0);

    in = ScaleInput{};
    in.dialKHz = 14070;
    in.zoom = 2;
    in.panHz = 1000.4; // rounded: the strip starts at 14071 kHz
    ticks = scaleTicks(in);
    ASSERT_TRUE(ticks.front().labelKHz);
    EXPECT_EQ(*ticks.front().labelKHz, 14071);
    // Unit 51 reads 99.61 Hz past the start. frequencyModulo rounds that to 100 whole Hz, so the
    // tick comes here and not at unit 52.
    EXPECT_EQ(ticks[1].x, 51); // 100 Hz later, at 512 units per kHz
}

TEST(FrequencyScale, SegmentColoursWithTheirFiftyHertzTolerance)
{
    // The pair of -1 stands for no tick at x, so a missing tick fails the comparison and cannot
    // pass for a colour.
    const auto swatchAt = [](double dialKHz, int x) {
        ScaleInput in;
        in.dialKHz = dialKHz;
        in.segment = Segment{14070, 14099};
        for (const ScaleTick &t : scaleTicks(in)) {
            if (t.x == x)
                return std::pair(t.tickSwatch, t.labelSwatch);
        }
        return std::pair(-1, -1);
    };
    // From 14069.5 kHz: x 103 is 100 Hz below the low edge, x 128 on it.
    EXPECT_EQ(swatchAt(14069.5, 103), std::pair(1, 1));
    EXPECT_EQ(swatchAt(14069.5, 128), std::pair(0, 0));
    // From 14096 kHz: x 768 on the high edge, x 794 100 Hz above it.
    EXPECT_EQ(swatchAt(14096, 768), std::pair(0, 0));
    EXPECT_EQ(swatchAt(14096, 794), std::pair(1, 1));
}

// Where a tone's bin is drawn, the strip reads the tone (no dial) or the
// dial formula's RF, and the tone's marker stands there too.
TEST(FrequencyScale, TheStripReadsTheToneWhereItsBinIsDrawn)
{
    struct Case
    {
        const char *name;
        bool lsb;
        int zoom;
        double sliderHz; // with the pan track enabled when zoomed
        double dialKHz;
    };
    // Zoom 2 with a pan of 1000 Hz shows 1000 to 3000 Hz in either sideband, so the lowest and
    // highest tones tested stand at the edges of the view.
    const Case cases[] = {
        {"USB, no dial", false, 1, 0, 0},
        {"LSB, no dial", true, 1, 0, 0},
        {"USB, dial", false, 1, 0, 14080},
        {"LSB, dial", true, 1, 0, 14080},
        {"LSB zoomed and panned, no dial", true, 2, 1000, 0},
        {"USB zoomed and panned, dial", false, 2, 1000, 7040},
    };
    for (const Case &c : cases) {
        const View v = view(c.zoom, c.lsb, c.sliderHz, c.zoom > 1);
        ScaleInput in;
        in.dialKHz = c.dialKHz;
        in.lsb = c.lsb;
        in.zoom = c.zoom;
        if (c.zoom > 1)
            in.panHz = c.sliderHz;
        const std::vector<ScaleTick> ticks = scaleTicks(in);
        for (const double hz : {1000.0, 2000.0, 2125.0, 2295.0, 3000.0}) {
            const int bin = nearest(hz / kHzPerBin);
            // Finds the first column that shows the bin. When zoomed, several columns can share
            // one bin, which the tolerance below has to absorb.
            int column = -1;
            for (int i = 0; i < kBins && column < 0; ++i)
                if (zoomedBin(i, v) == bin)
                    column = i;
            if (column < 0)
                continue; // outside the zoomed view
            // Without a dial the strip reads the audio frequency in both sidebands. With one, an
            // LSB tone lies below the dial: 1000 Hz at 14080 kHz is expected at 14079 kHz.
            const double expected =
                c.dialKHz == 0 ? hz : c.dialKHz * 1000.0 + (c.lsb ? -hz : hz);
            // Within a bin and a half: the tone's bin is rounded, and LSB
            // draws bin b one column off the frequency's own position.
            const double reading = scaleStartHz(in) + column * scaleStepHz(in);
            EXPECT_NEAR(reading, expected, 1.5 * kHzPerBin) << c.name << ", " << hz << " Hz";
            // The same bin and a half expressed in columns, widened by zoom, plus half a column
            // for rounding to a whole one.
            const double columns = 1.5 * c.zoom + 0.5;
            EXPECT_NEAR(positionColumn(position(hz, c.lsb, kHzPerBin), v), column, columns)
                << c.name << ", marker of " << hz << " Hz";
            // Labels stand at whole kHz, so 2125 and 2295 Hz have none to look for.
            if (std::fmod(hz, 1000.0) != 0.0)
                continue;
            const auto labelled = std::find_if(ticks.begin(), ticks.end(), [&](const ScaleTick &t) {
                return t.labelKHz && *t.labelKHz == qint32(std::lround(expected / 1000.0));
            });
            // Has to stop the test on failure, because the next line dereferences the iterator.
            ASSERT_NE(labelled, ticks.end()) << c.name << ", " << hz << " Hz";
            EXPECT_NEAR(labelled->x, column, columns) << c.name << ", label of " << hz << " Hz";
        }
    }
}

TEST(FrequencyScale, AudioMarkersOnlyInsideThePassband)
{
    EXPECT_EQ(audioMarkerX(1000, false, 4000, 1, 0, kHzPerBin), 256);
    // In LSB the marker stands at 4000 - 1000 = 3000 Hz, which is unit 768.
    EXPECT_EQ(audioMarkerX(1000, true, 4000, 1, 0, kHzPerBin), 768);
    // The marker sits exactly at the pan, so x is 0, which is still drawn.
    EXPECT_EQ(audioMarkerX(1000, false, 4000, 2, 1000, kHzPerBin), 0);
    for (const float hz : {0.0f, -5.0f, 4000.0f})
        EXPECT_EQ(audioMarkerX(hz, false, 4000, 1, 0, kHzPerBin), std::nullopt) << hz;
    // 500 Hz lies left of the pan: (500 - 1000) x 2 / 3.90625 is -256, outside the strip.
    EXPECT_EQ(audioMarkerX(500, false, 4000, 2, 1000, kHzPerBin), std::nullopt);
}

TEST(PSKBands, RecordsDefineBandsAndBadOnesAreCollected)
{
    // One text covers a lower-case name with a CRLF end, a name that is no band, an edge that is
    // no number, a blank line and a record with one edge missing.
    const tuning::BandFile file = tuning::parseBandFile("\"20m\",14.070,14.099\r\n"
                                                  "\"11M\",27.0,27.4\n"
                                                  "\"40M\",abc,7.040\n"
                                                  "\"15M\",21.070,21.090\n"
                                                  "\n"
                                                  "\"30M\",10.140\n");
    // Slot 5 is 20M, 7 is 15M, 3 is 40M and 4 is 30M, as the rows stand in kBands.
    ASSERT_TRUE(file.bands[5]);
    EXPECT_EQ(file.bands[5]->lowKHz, 14070);
    EXPECT_EQ(file.bands[5]->highKHz, 14099);
    EXPECT_TRUE(file.bands[7]);
    EXPECT_FALSE(file.bands[3]);
    EXPECT_FALSE(file.bands[4]);
    EXPECT_EQ(file.failures,
              QStringList({"40M - Type mismatch", "30M - Input past end of file"}));
    // 20m, 11M and 15M: the unknown band counts because its line is logged before the name is
    // looked up.
    EXPECT_EQ(file.debugLines.size(), 3);

    // Edges that no kHz count holds refuse their record, keeping the band's
    // earlier edges.
    const tuning::BandFile huge = tuning::parseBandFile("\"20M\",14.070,14.099\n"
                                                  "\"20M\",8815902,14.1\n"
                                                  "\"20M\",14.0,-3e9\n"
                                                  "\"20M\",inf,14.1\n"
                                                  "\"20M\",14.0,nan\n");
    ASSERT_TRUE(huge.bands[5]);
    EXPECT_EQ(huge.bands[5]->lowKHz, 14070);
    // The edges do parse as numbers, infinity and NaN included, so the records fail at the kHz
    // conversion with Overflow and not with Type mismatch. 8815902 MHz would be about 8.8 billion
    // kHz, beyond the 32-bit limit of 2147483647.
    EXPECT_EQ(huge.failures, QStringList(4, "20M - Overflow"));

    EXPECT_EQ(tuning::bandIndex("160m"), 0);
    EXPECT_EQ(tuning::bandIndex("2M"), 11);
    EXPECT_EQ(tuning::bandIndex(""), -1);
    EXPECT_EQ(tuning::bandIndex("11M"), -1);
}

} // namespace
