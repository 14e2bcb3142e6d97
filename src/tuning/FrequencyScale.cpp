/*
 * Paints the scale strip in layers: background, ticks with their labels, then the audio markers,
 * which therefore cover any tick they meet. The geometry comes from scaleTicks and audioMarkerX;
 * the code here turns it into lines and text on the PictureBox. Positions are in strip units with
 * y growing downwards, and only the label is converted to pixels.
 */
#include "tuning/FrequencyScale.h"

#include "platform/Numbers.h"
#include "tuning/PictureBox.h"

#include <QFontMetrics>
#include <QPainter>

namespace tuning {

namespace {

// 0x00BBGGRR, as the settings keep colours.
QColor fromStored(qint32 value)
{
    // Red is the low byte: 0x0000FF gives QColor(255, 0, 0).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The strip's bottom edge in its own vertical units.
double stripBottom(const PictureBox &strip)
{
    return double(qint16(nearest(strip.scaleHeight())));
}

} // namespace

void DrawFrequencyTick(PictureBox &strip, float x, qint16 height, qint32 colour)
{
    const double bottom = stripBottom(strip);
    // The line stands one unit right of x: a tick at 100 is drawn at 101.
    strip.verticalLine(double(x) + 1, bottom - height, bottom, fromStored(colour));
}

void LabelFrequencyTick(PictureBox &strip, float x, qint32 value, qint16 height, qint32 colour)
{
    const QFontMetrics metrics(strip.font());
    // Converts a space's width from pixels to strip units: 4 pixels on a strip of 1024 units and
    // 512 pixels make 8 units. The max keeps a strip of no width from dividing by zero.
    const double blank =
        metrics.horizontalAdvance(QLatin1Char(' ')) * strip.scaleWidth() / std::max(strip.width(), 1);
    const int left = strip.toPixelX(double(x) + blank);
    const int top = strip.toPixelY(strip.scaleHeight() - 1.2 * height);
    QPainter painter(&strip.canvas());
    // Without smoothing, the glyphs keep the exact label colour, which the test searches for.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(strip.font());
    painter.setPen(fromStored(colour));
    // drawText places the baseline, so the ascent is added to the top edge.
    painter.drawText(QPoint(left, top + metrics.ascent()), QString::number(value));
    strip.update();
}

void DrawAudioMarker(PictureBox &strip, float x, qint32 colour, int zoom, float hzPerPixel)
{
    if (x < 0 || double(x) * hzPerPixel > kMaxDisplayHz)
        return;
    const double bottom = stripBottom(strip);
    for (int i = -zoom; i <= zoom; ++i)
        strip.verticalLine(double(x) + i, bottom - 8, bottom, fromStored(colour));
}

void drawFrequencyScale(PictureBox &strip, double scaleWidth, ScaleInput input,
                        const ScaleLook &look)
{
    strip.clearPicture(strip.palette().color(QPalette::Window));
    strip.setScale(scaleWidth, strip.scaleHeight());
    // Must come before scaleTicks, which works from this width; a fractional width is cut to whole
    // units.
    input.scaleWidth = int(strip.scaleWidth());
    for (const ScaleTick &tick : scaleTicks(input)) {
        DrawFrequencyTick(strip, float(tick.x), qint16(tick.height), look.swatches[tick.tickSwatch]);
        if (tick.labelKHz)
            LabelFrequencyTick(strip, float(tick.x), *tick.labelKHz, qint16(tick.height),
                               look.swatches[tick.labelSwatch]);
    }
    static constexpr qint32 kMarkerColours[] = {0x0000FF, 0xFF0000}; // red, blue
    // Blue is drawn second and wins where the two markers overlap.
    for (std::size_t i = 0; i < 2; ++i) {
        const float marker = float(platform::textToDouble(look.markers[i]).valueOr(0.0));
        const std::optional<int> x =
            audioMarkerX(marker, input.lsb, float(kMaxDisplayHz), input.zoom,
                         input.panHz.value_or(0.0), input.hzPerPixel);
        if (x)
            DrawAudioMarker(strip, float(*x), kMarkerColours[i], input.zoom, input.hzPerPixel);
    }
    strip.update();
}

} // namespace tuning
