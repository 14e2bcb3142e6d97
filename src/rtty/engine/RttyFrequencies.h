#pragma once

// The radio frequencies of sound-card RTTY: where the tones of the receive
// and transmit pairs lie on the air, the transceiver frequency that puts a
// wanted signal on the optimal tones, and the retune that moves the signal
// on the receive tones there. Frequencies in kHz, tones and offsets in Hz.

#include <QtGlobal>

namespace rtty::Freqs {

// The mark-offset box that applies: 0 in AFSK, 3 in FSK with USB, 1 in FSK
// with LSB.
int OffsetBox(bool afsk, bool usb);

struct Tones
{
    float mark = 0;
    float space = 0;
    float xmitMark = 0;
    float xmitSpace = 0;
};

struct Radio
{
    double rigReceiveKHz = 0;  // 0 when its box holds no number
    double rigTransmitKHz = 0; // the QSO frequency, likewise
    bool afsk = true;
    bool usb = false;
    bool net = false;   // the engine transmits on its receive tones
    bool split = false; // allowed and reported by the transceiver
    qint32 offsetHz = 0;
};

struct OnAir
{
    double receiveKHz = 0;
    double transmitKHz = 0;
};

// In USB the space (the higher radio frequency) lies above the dial, in LSB
// the mark below it. AFSK with net and no split transmits where it receives;
// FSK always transmits from the QSO frequency.
OnAir Frequencies(const Radio &radio, const Tones &tones);

// The transceiver frequency that puts the wanted receive frequency on the
// given receive tones: the inverse of Frequencies.
double XcvrFrequency(double wantedKHz, bool usb, const Tones &tones, qint32 offsetHz);

// The dial frequency that moves the signal now centred between the receive
// tones onto the optimal offset; 0 when the dial is unknown (0).
double OptimalRigFrequency(double rigKHz, bool usb, float mark, qint16 shift, double optimalHz);

// What the RTTY frequency scale follows: the QSO frequency while the active
// transmitter sends, with selector 2, or with selector 1 while the
// transceiver receives on both VFOs; else the receive frequency.
bool ScaleFollowsQSOFrequency(bool transmitting, qint16 selector, bool radioDual);

// A waterfall trace row: a pair outside 100-3000 Hz shows only on rows 0-3
// of each 8, so that it looks dashed.
bool TraceOnRow(int rowCounter, float lowTone, float highTone);

// One XY scope point in pixels: the sample scaled about the centre, y
// mirrored when reversed.
struct Point
{
    int x = 0;
    int y = 0;
};
Point XYPoint(qint32 sampleX, qint32 sampleY, float scale, float centreX, float centreY,
              bool reversed);

} // namespace rtty::Freqs
