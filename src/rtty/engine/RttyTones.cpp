/*
 * Converts RTTY tones between audio hertz, tuning display columns and the engine's frequency word,
 * and scales levels and the squelch threshold to and from a bar's width. The functions keep no
 * state, so they may be called in any order. Rounded tone results pass through toInt16, which
 * gives empty when they do not fit, while rounded bar results pass through scaled, which clamps.
 */
#include "rtty/engine/RttyTones.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <limits>

namespace rtty::Tones {

namespace {

constexpr double kDisplayHz = 4000.0;

std::optional<qint16> toInt16(double value)
{
    const double rounded = platform::roundHalfEven(value);
    // Negated so that NaN, which fails both comparisons, is refused too; the test precedes the
    // cast because converting an out-of-range double is undefined.
    if (!(rounded >= std::numeric_limits<qint16>::min() &&
          rounded <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    return qint16(rounded);
}

} // namespace

std::optional<qint16> Column(double toneHz, bool usb, float hzPerBin)
{
    if (!(hzPerBin > 0))
        return std::nullopt;
    return toInt16((usb ? toneHz : kDisplayHz - toneHz) / double(hzPerBin));
}

Pair PairFromClick(float clickedHz, qint16 shift, bool usb)
{
    return usb ? Pair{clickedHz - float(shift), clickedHz}
               : Pair{clickedHz, clickedHz + float(shift)};
}

std::optional<qint16> DefaultMark(qint16 optimalOffset, qint16 shift)
{
    return toInt16(double(optimalOffset) - double(shift) / 2.0);
}

float DefaultTransmitMark(qint16 optimalOffset, qint16 shift)
{
    return float(optimalOffset) - float(shift) / 2.0f;
}

qint32 DefaultFreqWord(qint16 mark, qint16 shift)
{
    // A negative mark borrows from the upper half: shift 170 and mark -5 give 11141115.
    return qint32(shift) * 65536 + qint32(mark);
}

} // namespace rtty::Tones

namespace rtty::Level {

namespace {

constexpr int kMaxLevel = 1023;
constexpr double kMaxThreshold = 1000.0;

int scaled(double value)
{
    const double rounded = platform::roundHalfEven(value);
    return rounded > 1e9 ? 1'000'000'000 : rounded < -1e9 ? -1'000'000'000 : int(rounded);
}

} // namespace

int SignalLevel(qint32 report)
{
    return std::min(int(report & 0x7FFF), kMaxLevel);
}

int BarLength(int level, double width)
{
    return scaled(double(level) / kMaxLevel * width);
}

int MarkerCentre(qint16 threshold, double width)
{
    return scaled(double(threshold) / kMaxThreshold * width);
}

qint16 ThresholdFromClick(double x, double width)
{
    if (!(width > 0))
        return 0;
    return qint16(std::clamp(scaled(x / width * kMaxThreshold), -32768, 32767));
}

} // namespace rtty::Level
