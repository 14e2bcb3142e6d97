/*
 * Does the arithmetic between dial, tones and air as pure functions without shared state. One
 * helper places a tone pair on the air for both directions, and XcvrFrequency undoes it, so a
 * change of sign in one needs the same change in the other.
 */
#include "rtty/engine/RttyFrequencies.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rtty::Freqs {

namespace {

// A pixel coordinate, held inside int whatever the sample.
int pixel(double value)
{
    // A NaN would pass through the clamp, and converting it to int is undefined, so it is caught
    // first.
    if (!std::isfinite(value))
        return std::numeric_limits<int>::min();
    // One thousand million fits a 32-bit int, so the conversion below cannot overflow.
    const double clamped = std::clamp(value, -1.0e9, 1.0e9);
    return int(platform::roundHalfEven(clamped));
}

double onAir(double dialKHz, bool usb, float mark, float space, qint32 offsetHz)
{
    return usb ? dialKHz + double(space) / 1000.0 + double(offsetHz) / 1000.0
               : dialKHz - double(mark) / 1000.0 - double(offsetHz) / 1000.0;
}

} // namespace

int OffsetBox(bool afsk, bool usb)
{
    if (afsk)
        return 0;
    return usb ? 3 : 1;
}

OnAir Frequencies(const Radio &radio, const Tones &tones)
{
    OnAir result;
    result.receiveKHz = onAir(radio.rigReceiveKHz, radio.usb, tones.mark, tones.space,
                              radio.offsetHz);
    result.transmitKHz = onAir(radio.rigTransmitKHz, radio.usb, tones.xmitMark, tones.xmitSpace,
                               radio.offsetHz);
    // This replaces the value worked out from the transmit dial and tones; split or FSK keeps that
    // value.
    if (radio.afsk && radio.net && !radio.split)
        result.transmitKHz = result.receiveKHz;
    return result;
}

double XcvrFrequency(double wantedKHz, bool usb, const Tones &tones, qint32 offsetHz)
{
    // The signs are those of onAir turned round: in LSB a wanted 14077.875 with mark 2125 and no
    // offset gives 14080.0.
    return usb ? wantedKHz - double(tones.space) / 1000.0 - double(offsetHz) / 1000.0
               : wantedKHz + double(tones.mark) / 1000.0 + double(offsetHz) / 1000.0;
}

double OptimalRigFrequency(double rigKHz, bool usb, float mark, qint16 shift, double optimalHz)
{
    if (rigKHz == 0)
        return 0;
    // The centre lies half the shift above the mark: 1955 and 170 give 2040. Against an optimum of
    // 2210 the move is -0.170 kHz, added in USB and subtracted in LSB.
    const float half = float(shift) / 2.0f;
    const double centre = double(mark + half);
    const double move = (centre - optimalHz) / 1000.0;
    return usb ? rigKHz + move : rigKHz - move;
}

bool ScaleFollowsQSOFrequency(bool transmitting, qint16 selector, bool radioDual)
{
    return transmitting || selector == 2 || (selector == 1 && radioDual);
}

bool TraceOnRow(int rowCounter, float lowTone, float highTone)
{
    // The first four rows show whatever the tones are; from row 4 on both limits must hold, and
    // both are inclusive.
    return rowCounter < 4 || (lowTone >= 100.0f && highTone <= 3000.0f);
}

Point XYPoint(qint32 sampleX, qint32 sampleY, float scale, float centreX, float centreY,
              bool reversed)
{
    const double dy = double(scale) * double(sampleY);
    return {pixel(double(scale) * double(sampleX) + double(centreX)),
            pixel(reversed ? double(centreY) - dy : double(centreY) + dy)};
}

} // namespace rtty::Freqs
