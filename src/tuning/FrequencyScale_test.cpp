/*
 * Draws the scale into an off-screen PictureBox and compares its pixels with a prediction. The
 * prediction calls the same scaleTicks and audioMarkerX as the drawing, so what is tested is the
 * painting, not the geometry. For each case the bottom row is compared column by column, then the
 * tops of the ticks that no marker covers, then the labels, by searching for their colour.
 */
#include "tuning/FrequencyScale.h"
#include "tuning/PictureBox.h"

#include <gtest/gtest.h>

#include <QPalette>

namespace {

using namespace tuning;

constexpr int kWidth = 1024; // one pixel per unit: a unit's column is its pixel
constexpr int kHeight = 30;
constexpr QRgb kBackground = qRgb(212, 208, 200);

// Decodes the stored colour separately from the drawing code, giving an opaque QRgb that compares
// directly with QImage::pixel.
QRgb stored(qint32 bgr)
{
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

struct Case
{
    const char *name;
    ScaleInput input;
    ScaleLook look;
};

ScaleInput input(double dialKHz, bool lsb, int zoom, std::optional<double> panHz,
                 std::optional<Segment> segment)
{
    // Fields not set below, such as hzPerPixel, keep the defaults of ScaleInput.
    ScaleInput in;
    in.dialKHz = dialKHz;
    in.lsb = lsb;
    in.zoom = zoom;
    in.panHz = panHz;
    in.segment = segment;
    in.scaleWidth = 7; // whatever the caller left: the strip's new scale counts
    return in;
}

// Each mode's strip as its scale rules and markers say it must look: the
// bottom row holds exactly the ticks and the markers, each tick rises to its
// height, and each kHz label stands right of its tick in its colour.
TEST(FrequencyScale, TheStripShowsTheTicksLabelsAndMarkersOfEachModesInput)
{
    const ScaleLook psk{{0x00FF00, 0x808080}, {"1000", "2000"}};
    const ScaleLook rtty{{0x00FFFF, 0xFF00FF}, {"2125", "not a number"}};
    const Case cases[] = {
        {"USB, no segment", input(14070.0, false, 1, std::nullopt, std::nullopt), psk},
        {"USB, segment ends inside", input(14069.0, false, 1, std::nullopt, Segment{14070, 14071}),
         psk},
        {"LSB, zoomed and panned", input(7040.0, true, 2, 1000.0, Segment{7037, 7038}), rtty},
        {"LSB without a dial", input(0.0, true, 4, 2500.0, std::nullopt), rtty},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PictureBox strip;
        strip.resize(kWidth, kHeight);
        // A width of 1 differs from the target, so the later check for 1024 proves that the
        // drawing set the scale itself.
        strip.setScale(1, kHeight);
        QPalette palette = strip.palette();
        palette.setColor(QPalette::Window, QColor(kBackground));
        strip.setPalette(palette);
        strip.clearPicture(Qt::magenta); // what an earlier drawing left

        drawFrequencyScale(strip, kWidth, c.input, c.look);
        EXPECT_EQ(strip.scaleWidth(), kWidth);

        // The prediction needs the strip's real width in place of the 7 that input() left.
        ScaleInput in = c.input;
        in.scaleWidth = kWidth;
        const std::vector<ScaleTick> ticks = scaleTicks(in);
        ASSERT_FALSE(ticks.empty());
        std::vector<QRgb> bottom(kWidth, kBackground);
        for (const ScaleTick &t : ticks) {
            // Ticks are drawn one column right of x, so a tick at 1023 would land in column 1024,
            // off the strip, and is left out.
            if (t.x + 1 < kWidth)
                bottom[std::size_t(t.x + 1)] = stored(c.look.swatches[std::size_t(t.tickSwatch)]);
        }
        // Columns painted over by a marker; the tick checks further down skip them.
        std::vector<int> markerColumns;
        const qint32 markerColours[] = {0x0000FF, 0xFF0000};
        for (int i = 0; i < 2; ++i) {
            // toFloat gives 0 for "not a number", matching the drawing's fallback to 0.
            const float hz = c.look.markers[std::size_t(i)].toFloat();
            const auto x = audioMarkerX(hz, in.lsb, float(kMaxDisplayHz), in.zoom,
                                        in.panHz.value_or(0.0), in.hzPerPixel);
            if (!x)
                continue;
            for (int dx = -in.zoom; dx <= in.zoom; ++dx) {
                // A marker at the edge loses just the columns that fall outside the strip.
                if (*x + dx >= 0 && *x + dx < kWidth) {
                    bottom[std::size_t(*x + dx)] = stored(markerColours[i]);
                    markerColumns.push_back(*x + dx);
                }
            }
        }
        const QImage &picture = strip.picture();
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(picture.pixel(x, kHeight - 1), bottom[std::size_t(x)]) << "column " << x;

        int labels = 0;
        for (const ScaleTick &t : ticks) {
            const int column = t.x + 1;
            if (column >= kWidth || std::count(markerColumns.begin(), markerColumns.end(), column))
                continue;
            const QRgb tick = stored(c.look.swatches[std::size_t(t.tickSwatch)]);
            // The tick's highest row: a height of 10 on the 30-pixel strip starts at row 20 and
            // fills rows 20 to 29.
            EXPECT_EQ(picture.pixel(column, kHeight - t.height), tick) << "tick at " << t.x;
            // A label this close to the right edge may be cut off, so it is not searched for.
            if (!t.labelKHz || column + 40 >= kWidth)
                continue;
            const QRgb label = stored(c.look.swatches[std::size_t(t.labelSwatch)]);
            // Above the 10-high ticks, which may share the label's colour.
            bool found = false;
            // Starts beyond the tick's own column, since the tick may have the label's colour.
            for (int x = column + 1; x < column + 40 && !found; ++x) {
                for (int y = 0; y < kHeight - 10 && !found; ++y)
                    found = picture.pixel(x, y) == label;
            }
            EXPECT_TRUE(found) << "label " << *t.labelKHz;
            ++labels;
        }
        // The skips above could pass over all labels; this demands at least one checked label in
        // each case.
        EXPECT_GT(labels, 0);
    }
}

} // namespace
