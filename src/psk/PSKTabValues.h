#pragma once

// Values the PSK tab's settings turn into, apart from any window or engine.

#include <QString>
#include <array>
#include <optional>

namespace psk {

// The sound card's clock correction in parts per million typed as text.
// Empty while the text is "-" or "-0" after trimming: a negative number is
// still being typed. Otherwise the text as a 32-bit whole number, or 0 when
// it does not convert; QString::number of the result is the box's plain form.
std::optional<qint32> clockAdjustment(const QString &text);
// The engine refuses a correction of 100000 ppm or more either way.
inline constexpr qint32 kMaxClockAdjustPpm = 99999;

// The 256-entry waterfall palette as 0x00BBGGRR colours: 0 a grey ramp, any
// other choice black, blue, cyan, yellow, white in four ramps of 64.
std::array<qint32, 256> waterfallColorTable(qint16 choice);

} // namespace psk
