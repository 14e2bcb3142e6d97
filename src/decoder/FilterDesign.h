#pragma once

#include <numbers>

#include <array>
#include <span>

namespace decoder {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Raised-cosine (Nyquist) low-pass by frequency sampling on an 8192-point
// grid, with x/sin(x) shaping in the pass band. Fills taps[0..n): the centre
// is tap n/2 and the taps left outside the symmetric span stay 0; the taps
// sum to 1 (unity gain at 0 Hz).
//   symbolRateHz > 0, rollOff in (0, 1], sampleRateHz > 0, n <= 8192.
void DesignNyquistFilter(std::span<double> taps, double symbolRateHz, double rollOff,
                         double sampleRateHz);

// The 128-tap low-pass shared by both demodulator paths and the spectrum:
// pass band to 0.05 of the rate, stop band from 0.075; taps sum to 1.0093.
const std::array<double, 128> &BasebandTaps();

// Path B's fixed tone filter in Spread mode: a raised-cosine low-pass of
// roll-off 0.5, half amplitude at 1/33 of the rate, centred between taps 255
// and 256; sum 1.
const std::array<double, 512> &SpreadTaps();

// The two amplitude pulse filters of Spread mode. Wide: a raised cosine of
// roll-off 1 with half amplitude at 1/33 of the rate, centred between taps 63
// and 64, at least 68 dB down from 1/15 of the rate on. Narrow: a raised-cosine
// pulse on a stretched time axis. Both sum to 1.
const std::array<double, 128> &SpreadPulseWide();
const std::array<double, 128> &SpreadPulseNarrow();

} // namespace decoder
