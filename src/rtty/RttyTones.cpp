/*
 * Converts between tones in Hz, display columns and the packed frequency word, giving no value
 * where a rounded result does not fit 16 bits.
 */
#include "rtty/RttyTones.h"

#include "platform/Numbers.h"

#include <limits>

namespace rtty::Tones {

namespace {

constexpr double kDisplayHz = 4000.0;

std::optional<qint16> toInt16(double value)
{
    const double rounded = platform::roundHalfEven(value);
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well.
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
    // Without usb the axis is mirrored: 1000 Hz at 5 Hz per bin is column 600, not 200.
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
    // Shift 170 and mark 2125 give 170 * 65536 + 2125 = 11143245.
    return qint32(shift) * 65536 + qint32(mark);
}

} // namespace rtty::Tones
