#pragma once

#include "config/KeyFilters.h"

// The range of every numeric box of the configuration window and the
// MultiRadio window, in one place. Where the owner's rules give a range it is
// that one; otherwise it is what the quantity allows: audio frequencies within
// the sound card's passband, the engines' tones, 16-bit counts.
namespace config::ranges {

// Audio tones the PSK and RTTY engines send and place signals on (Hz).
inline constexpr NumberRange kAudioTone{100, 3500};
// Marker frequencies on the scale (Hz); an empty box draws no marker.
inline constexpr NumberRange kMarker{0, 4000, false, true};
// Offsets that align a shown frequency with a known one (Hz); empty is 0.
inline constexpr NumberRange kDisplayOffset{-4000, 4000, true, true};
// A transmitter's audio offset from the receiver (Hz, fractions allowed).
inline constexpr NumberRange kXmitOffset{-1000, 1000, false};
// The PSK display offset: a 16-bit whole number of Hz.
inline constexpr NumberRange kPskOffset{-32768, 32767};
// Preset transceiver frequencies (kHz); an empty box is an empty entry.
inline constexpr NumberRange kPresetKHz{1, 10000000, false, true};
// The engine's speeds, 45.45 to 75 baud.
inline constexpr NumberRange kRttySpeed{45.45, 75, false};
// The engine's shift (Hz).
inline constexpr NumberRange kRttyShift{10, 1000};

// CW: PTT lead and lag (ms), element weights (minimum by element), speeds.
inline constexpr NumberRange kPttTime{0, 32767};
inline constexpr NumberRange kWeight[5] = {{1, 32767}, {2, 32767}, {1, 32767}, {2, 32767},
                                           {3, 32767}};
inline constexpr NumberRange kSpeedPot{5, 64};
inline constexpr NumberRange kFarnsworth{0, 99};
inline constexpr NumberRange kWinKeyMs{0, 250};
inline constexpr NumberRange kSwitchPoint{10, 90};
inline constexpr NumberRange kDotDashRatio{33, 66};

// Broadband monitor.
inline constexpr NumberRange kMonitorAfc{0, 1000};
inline constexpr NumberRange kMonitorSquelch{0, 99};
inline constexpr NumberRange kMonitorCount{0, 32767}; // ticks, minutes

} // namespace config::ranges
