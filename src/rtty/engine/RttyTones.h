#pragma once

#include <QtGlobal>
#include <optional>

namespace rtty::Tones {

// The tuning display's column of an audio tone at zoom 1 and no pan: f / Hz
// per bin with USB, (4000 - f) / Hz per bin with LSB (radio frequency grows
// to the right), rounded half to even. Empty outside 16 bits or with no
// display width yet.
std::optional<qint16> Column(double toneHz, bool usb, float hzPerBin);

// A receive or transmit pair from the clicked tone: the clicked tone is the
// one of higher radio frequency, the other lies one shift below it in radio
// frequency. The mark is always the lower audio tone.
struct Pair
{
    float mark = 0;
    float space = 0;
};
Pair PairFromClick(float clickedHz, qint16 shift, bool usb);

// The default receive mark, optimal offset less half the shift, rounded
// half to even (2210 and 85 give 2168); empty outside 16 bits.
std::optional<qint16> DefaultMark(qint16 optimalOffset, qint16 shift);
// The default transmit mark, not rounded (2210 and 85 give 2167.5).
float DefaultTransmitMark(qint16 optimalOffset, qint16 shift);
// The engine's default-frequency argument: shift × 65536 + mark.
qint32 DefaultFreqWord(qint16 mark, qint16 shift);

} // namespace rtty::Tones

namespace rtty::Level {

// The engine's level report: its low 15 bits, at most 1023.
int SignalLevel(qint32 report);
// The bar's length for a level on a bar `width` scale units wide.
int BarLength(int level, double width);
// The squelch marker's centre for a threshold (0-1000).
int MarkerCentre(qint16 threshold, double width);
// The threshold of a click at x on the bar (0 at its left, 1000 at its right).
qint16 ThresholdFromClick(double x, double width);

} // namespace rtty::Level
