/*
 * Converts between FFT bins, picture columns, pixels and audio frequencies, and works out the
 * ticks of the frequency scale. The functions hold no state: callers compute the pan limit, then
 * the pan in bins, and pass both on in a View. LSB is handled by mirroring around the 4000 Hz
 * passband, either in the bin or in the frequency, so that a column shows higher radio frequencies
 * further right. scaleTicks walks the strip from scaleStartHz in steps of scaleStepHz and asks
 * frequencyModulo at which units a tick falls.
 */
#include "tuning/TuningGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tuning {

namespace {

constexpr double kHighestTickHz = 148000000.0; // no ticks above 148 MHz
constexpr double kSegmentToleranceKHz = 0.05;

bool fitsInt16(qint64 value)
{
    return value >= std::numeric_limits<qint16>::min() &&
           value <= std::numeric_limits<qint16>::max();
}

} // namespace

int nearest(double x)
{
    // The default rounding mode rounds a half to the even neighbour.
    return int(std::nearbyint(x));
}

double panLimitHz(int zoom)
{
    // Zoom z shows 4000 / z Hz at once, and the pan can cover the rest: at zoom 4, 1000 Hz show
    // and 3000 Hz remain.
    return kMaxDisplayHz - kMaxDisplayHz / zoom;
}

int panPixelMax(int zoom)
{
    return nearest(panLimitHz(zoom) / kMaxDisplayHz * kBins);
}

int panPixel(bool trackEnabled, bool lsb, double sliderLeftHz, float hzPerBin, int panPixelMax)
{
    if (!trackEnabled)
        return lsb ? panPixelMax : 0;
    // Left is rounded to whole Hz before it is divided, so 1000.4 Hz counts as 1000 and gives bin
    // 256.
    const int pan = nearest(nearest(sliderLeftHz) / double(hzPerBin));
    return std::min(pan, panPixelMax);
}

int zoomedBin(int column, const View &view)
{
    // In LSB the column is mirrored and the pan counts down from its limit. At zoom 2 with pan 256
    // of 512, column 0 gives 511.5 + 256 = 767.5, rounded to bin 768, and column 1023 gives bin
    // 256.
    const double bin = view.lsb ? double(kBins - 1 - column) / view.zoom +
                                      (view.panPixelMax - view.panPixel)
                                : double(column) / view.zoom + view.panPixel;
    return std::min(nearest(bin), kBins - 1);
}

float xScale(int widthPixels, double scaleWidth)
{
    return float(widthPixels) / float(scaleWidth) * 0.995f;
}

int columnPixel(int column, float xScale)
{
    return nearest(double(column) * double(xScale));
}

double position(double audioHz, bool lsb, float hzPerBin)
{
    return (lsb ? kMaxDisplayHz - audioHz : audioHz) / double(hzPerBin);
}

int channelBin(double audioHz, bool lsb, float hzPerBin)
{
    return nearest(position(audioHz, lsb, hzPerBin));
}

int positionPixel(double position, const View &view, float xScale)
{
    // The pan is subtracted in both sidebands because position has already mirrored the frequency
    // for LSB.
    return nearest((position - view.panPixel) * double(xScale) * view.zoom);
}

int positionColumn(double position, const View &view)
{
    return nearest((position - view.panPixel) * view.zoom);
}

double clickFrequencyHz(double x, int zoom, bool lsb, double panHz, float hzPerBin)
{
    const double offset = x / zoom * double(hzPerBin);
    return lsb ? kMaxDisplayHz - offset - panHz : offset + panHz;
}

int markerOffset(double widthHz, float hzPerBin, float xScale, int zoom)
{
    return nearest(widthHz / double(hzPerBin) * double(xScale) * zoom);
}

qint16 binValue(const std::array<qint32, kBins> &fft, int bin)
{
    // The range test must stay first: it guards the array access in the last condition.
    if (bin < 0 || bin >= kBins || !fitsInt16(fft[std::size_t(bin)]))
        return 0;
    return qint16(fft[std::size_t(bin)]);
}

int paletteIndex(qint32 magnitude)
{
    return std::clamp(magnitude, 0, 255);
}

std::optional<qint16> strengthSample(const std::array<qint32, kBins> &fft, int centreBin,
                                     int halfWidth)
{
    qint64 sum = 0;
    for (int k = -halfWidth; k <= halfWidth; ++k) {
        sum += binValue(fft, centreBin + k);
        // Checked after every bin, so a sum that leaves the 16-bit range gives no result even if
        // later negative bins would bring it back.
        if (!fitsInt16(sum))
            return std::nullopt;
    }
    return qint16(nearest(double(sum) / (2 * halfWidth + 1)));
}

std::optional<qint32> signalStrength(const std::array<qint16, 5> &samples)
{
    qint64 sum = 0;
    for (const qint16 sample : samples) {
        sum += sample;
        if (!fitsInt16(sum))
            return std::nullopt;
    }
    return nearest(double(sum) / 5 * 0.390625);
}

bool frequencyModulo(double f, float step, float hzPerPixel, float zoom)
{
    // Beyond -148 MHz as well: no whole number of Hz would hold it.
    if (std::abs(f) > kHighestTickHz)
        return false;
    // The division truncates, so r measures how far f lies past a multiple. With step 100 and
    // 3.90625 Hz per pixel, 101.5625 matches (r is 1.5625) but 97.65625 does not (q is 0).
    // Rounding f to whole Hz first lets a value up to half a Hz below a multiple match as well.
    const qint64 q = qint64(nearest(f)) / qint64(nearest(step));
    const float r = float(std::abs(f - double(step) * double(q)));
    return hzPerPixel / zoom > r;
}

namespace {

// In LSB without a dial (none read, or too low to hold the passband) the
// strip reads the audio frequency under each column, as it does in USB from
// a dial of 0; its columns then run from high audio to low.
bool audioOnly(const ScaleInput &input)
{
    return input.lsb && input.dialKHz < kMaxDisplayHz / 1000.0;
}

} // namespace

double scaleStartHz(const ScaleInput &input)
{
    const double pan = input.panHz ? double(nearest(*input.panHz)) : 0.0;
    if (audioOnly(input))
        return kMaxDisplayHz - pan + input.offsetHz;
    // Audio rises as radio frequency falls, so the left edge lies a whole passband below the dial:
    // 14070 kHz without pan or offset starts at 14066 kHz.
    if (input.lsb)
        return input.dialKHz * 1000.0 - kMaxDisplayHz + pan - input.offsetHz;
    return input.dialKHz * 1000.0 + pan + input.offsetHz;
}

double scaleStepHz(const ScaleInput &input)
{
    // Negative without a dial in LSB, since the audio frequency then falls from left to right.
    const double step = double(input.hzPerBin / float(input.zoom));
    return audioOnly(input) ? -step : step;
}

std::vector<ScaleTick> scaleTicks(const ScaleInput &input)
{
    const float z = float(input.zoom);
    double s = scaleStartHz(input);
    const double step = scaleStepHz(input);

    std::vector<ScaleTick> ticks;
    int skip = 0;
    // The end unit is included, so that a multiple at the right edge, such as unit 1024, still
    // gets its tick.
    for (int x = 0; x <= input.scaleWidth; ++x) {
        int tickSwatch = 0;
        int labelSwatch = 1;
        if (input.segment) {
            // Single precision is accurate to about 1 Hz near 14 MHz, well within the 50 Hz
            // tolerance.
            const double f = double(float(s / 1000.0));
            const bool inside = f + kSegmentToleranceKHz >= input.segment->lowKHz &&
                                f - kSegmentToleranceKHz <= input.segment->highKHz;
            tickSwatch = labelSwatch = inside ? 0 : 1;
        }
        // After a tick the next zoom units are passed over, so neighbouring units that match the
        // same multiple give one tick. The frequency still advances below.
        if (skip > 0) {
            --skip;
        } else {
            ScaleTick tick{x, 0, std::nullopt, tickSwatch, labelSwatch};
            // The largest step is tried first, because a multiple of 1000 Hz is also one of 500
            // and 100 and would otherwise get a shorter tick.
            if (frequencyModulo(s, 1000.0f, input.hzPerPixel, z)) {
                tick.height = 20;
                // Adding 500 before the whole-number division rounds to the nearest kHz: 14071002
                // Hz becomes 14071502 and gives 14071.
                tick.labelKHz = qint32(qint64(nearest(s + 500.0)) / 1000);
            } else if (frequencyModulo(s, 500.0f, input.hzPerPixel, z)) {
                tick.height = 10;
            } else if (frequencyModulo(s, 100.0f, input.hzPerPixel, z)) {
                tick.height = 5;
            }
            if (tick.height > 0) {
                ticks.push_back(tick);
                skip = input.zoom;
            }
        }
        s += step;
    }
    return ticks;
}

std::optional<int> audioMarkerX(float markerHz, bool lsb, float carrierHz, int zoom,
                                double panHz, float hzPerPixel)
{
    const float f = lsb ? carrierHz - markerHz : markerHz;
    // Both ends are excluded, and the negated form also turns away NaN.
    if (!(f > 0.0f && double(f) < kMaxDisplayHz))
        return std::nullopt;
    const int x = nearest((double(f) - panHz) * zoom / double(hzPerPixel));
    // x already includes pan and zoom, so this limits it to the strip itself: at 3.90625 Hz per
    // pixel, units 0 to 1024.
    if (x < 0 || double(x) * double(hzPerPixel) > kMaxDisplayHz)
        return std::nullopt;
    return x;
}

} // namespace tuning
