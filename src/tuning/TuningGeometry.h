#pragma once

// The tuning display's geometry: how FFT bins, picture columns, pixels and
// audio frequencies map onto each other in both sidebands with zoom and pan,
// and the frequency scale's tick rules. No widgets: the drawing, the scale
// and the mouse all take their numbers from here.

#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace tuning {

inline constexpr double kMaxDisplayHz = 4000.0; // the passband shown, 0 to this
inline constexpr int kBins = 1024;              // FFT bins per data message, 0 to 1023
inline constexpr float kHzPerBin = 3.90625f;    // 4000 / 1024

// The whole number nearest to x, a half going to the even neighbour.
int nearest(double x);

// The pan limit in Hz for zoom 1, 2 or 4: 0, 2000 or 3000.
double panLimitHz(int zoom);
// The pan limit in bins: 0, 512 or 768.
int panPixelMax(int zoom);

// What one drawing works with: zoom 1, 2 or 4, the sideband and the pan in
// bins.
struct View
{
    int zoom = 1;
    bool lsb = false;
    int panPixel = 0;    // the first bin shown (USB), lowered to panPixelMax
    int panPixelMax = 0; // panPixelMax(zoom)
};

// The pan in bins: with the pan track disabled the passband's low radio
// end (panPixelMax in LSB, 0 in USB); else the slider's Left in Hz over the
// bin width, lowered to panPixelMax. There is no lower clamp.
int panPixel(bool trackEnabled, bool lsb, double sliderLeftHz, float hzPerBin, int panPixelMax);

// The bin that picture column 0-1023 shows.
int zoomedBin(int column, const View &view);

// Pixels per column: widthPixels / scaleWidth x 0.995, in single precision.
float xScale(int widthPixels, double scaleWidth);
// The pixel of column c.
int columnPixel(int column, float xScale);

// The position of an audio frequency in bins, mirrored in LSB.
double position(double audioHz, bool lsb, float hzPerBin);
// The whole-bin position of receive channels 0-2.
int channelBin(double audioHz, bool lsb, float hzPerBin);
// A position's pixel (markers, waterfall traces) and spectrum column.
int positionPixel(double position, const View &view, float xScale);
int positionColumn(double position, const View &view);

// The audio frequency under a point x in the picture's 1024 units; panHz is
// the slider's Left while the pan track is enabled, else 0. The 0.995 of the
// pixel scale is not undone.
double clickFrequencyHz(double x, int zoom, bool lsb, double panHz, float hzPerBin);

// The half-width in pixels of a marker triangle's base for a signal
// widthHz wide (15, 31 or 62 Hz).
int markerOffset(double widthHz, float hzPerBin, float xScale, int zoom);

// A bin as drawn: outside 0-1023, or not a 16-bit number, it counts as 0.
qint16 binValue(const std::array<qint32, kBins> &fft, int bin);
// The palette entry of a bin value: below 0 entry 0, above 255 entry 255.
int paletteIndex(qint32 magnitude);

// The mean of the bins centre-w .. centre+w, the divisor always 2w + 1;
// empty when the running sum no longer fits 16 bits.
std::optional<qint16> strengthSample(const std::array<qint32, kBins> &fft, int centreBin,
                                     int halfWidth);
// The strength number shown from five samples: their mean x 100 / 256;
// empty when their sum does not fit 16 bits.
std::optional<qint32> signalStrength(const std::array<qint16, 5> &samples);

// --- The frequency scale --------------------------------------------------------

// Whether f (Hz) lies within a pixel's Hz of a multiple of step; never above
// 148 MHz.
bool frequencyModulo(double f, float step, float hzPerPixel, float zoom);

// A band's PSK segment, kHz.
struct Segment
{
    qint32 lowKHz = 0;
    qint32 highKHz = 0;
};

struct ScaleInput
{
    double dialKHz = 0;  // the followed transceiver frequency, 0 when unreadable
    bool lsb = false;
    int zoom = 1;
    std::optional<double> panHz; // the slider's Left while the pan track is enabled
    qint32 offsetHz = 0;         // the PSK offset box
    std::optional<Segment> segment; // the current band's, when defined
    float hzPerBin = kHzPerBin;
    float hzPerPixel = kHzPerBin;
    int scaleWidth = kBins;
};

// One tick of the strip. Colours name the swatch: 0 sub-band, 1 out-of-sub-band.
struct ScaleTick
{
    int x = 0;      // strip unit
    int height = 0; // 5, 10 or 20
    std::optional<qint32> labelKHz;
    int tickSwatch = 0;
    int labelSwatch = 1;
};

// What the strip reads at unit 0, and per unit further right: the dial
// formula's RF in Hz, or the audio frequency when LSB has no dial to count from.
double scaleStartHz(const ScaleInput &input);
double scaleStepHz(const ScaleInput &input);

std::vector<ScaleTick> scaleTicks(const ScaleInput &input);

// The x of an audio marker in strip units, or none when it is not drawn:
// markerHz as typed (a text that does not convert counts as 0); in LSB it
// stands at carrier - markerHz.
std::optional<int> audioMarkerX(float markerHz, bool lsb, float carrierHz, int zoom,
                                double panHz, float hzPerPixel);

} // namespace tuning
