#pragma once

#include "common/SharedTypes.h"

#include <optional>
#include <span>
#include <vector>

namespace pskengine {

// Peak finding over the spectrum's averaged bin levels (dB, 3.90625 Hz a
// bin), smoothed over a width so that a PSK idle's two tones read as one
// peak at its centre.
namespace SpectrumPeaks {

constexpr double kBinHz = common::kEngineRateHz / 2048.0;

// Linear power, smoothed so that a PSK idle of `widthHz` between its two
// tones has one maximum at its centre.
std::vector<double> smoothedPower(std::span<const double> levelsDb, double widthHz);

// The strongest peak of a smoothed spectrum within [lowHz, highHz], to a
// fraction of a bin.
std::optional<double> strongestPeakHz(const std::vector<double> &power, double lowHz,
                                      double highHz);

constexpr double kClosestPeakWidthHz = common::kPsk31Baud; // a PSK31 idle

// Going from `fromHz` towards `limitHz` and skipping the first 20 Hz, the
// first local maximum of the spectrum smoothed over a PSK31 signal's width, standing 6 dB or more
// above the median of 100-3500 Hz; `fromHz` when there is none.
int closestPeakHz(std::span<const double> levelsDb, int fromHz, int limitHz);

} // namespace SpectrumPeaks

} // namespace pskengine
