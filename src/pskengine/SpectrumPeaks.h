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
// fraction of a bin; none when it is not above `minimumPower`.
std::optional<double> strongestPeakHz(const std::vector<double> &power, double lowHz,
                                      double highHz, double minimumPower = 0.0);

// The median of a smoothed spectrum over 100-3500 Hz: the noise floor.
double noiseFloor(const std::vector<double> &power);

// How far a searching channel's peak must stand above the noise floor: on
// noise alone a smoothed spectrum's maxima seldom reach 4 dB over its median.
constexpr double kSearchProminenceDb = 6.0;

constexpr double kClosestPeakWidthHz = common::kPsk31Baud; // a PSK31 idle

// Going from `fromHz` towards `limitHz` and skipping the first 20 Hz, the
// first local maximum of the spectrum smoothed over a PSK31 signal's width, standing 6 dB or more
// above the median of 100-3500 Hz; `fromHz` when there is none.
int closestPeakHz(std::span<const double> levelsDb, int fromHz, int limitHz);

} // namespace SpectrumPeaks

} // namespace pskengine
