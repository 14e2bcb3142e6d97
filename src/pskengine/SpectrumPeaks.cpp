#include "pskengine/SpectrumPeaks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pskengine::SpectrumPeaks {

std::vector<double> smoothedPower(std::span<const double> levelsDb, double widthHz)
{
    const auto bins = static_cast<int>(levelsDb.size());
    std::vector<double> power(levelsDb.size());
    for (int k = 0; k < bins; ++k)
        power[static_cast<size_t>(k)] = std::pow(10.0, levelsDb[static_cast<size_t>(k)] / 10.0);
    // A Gaussian wider than half the width, so that two tones `widthHz` apart
    // merge into one maximum midway.
    const double sigmaBins = 0.6 * widthHz / kBinHz;
    const int reach = static_cast<int>(std::ceil(3.0 * sigmaBins));
    std::vector<double> kernel(static_cast<size_t>(2 * reach + 1));
    for (int d = -reach; d <= reach; ++d)
        kernel[static_cast<size_t>(d + reach)] = std::exp(-0.5 * d * d / (sigmaBins * sigmaBins));
    std::vector<double> smoothed(levelsDb.size(), 0.0);
    for (int k = 0; k < bins; ++k) {
        double sum = 0.0;
        double weights = 0.0;
        for (int d = -reach; d <= reach; ++d) {
            const int j = k + d;
            if (j < 0 || j >= bins)
                continue;
            const double weight = kernel[static_cast<size_t>(d + reach)];
            sum += weight * power[static_cast<size_t>(j)];
            weights += weight;
        }
        smoothed[static_cast<size_t>(k)] = sum / weights;
    }
    return smoothed;
}

namespace {

int binOf(double hz, int bins)
{
    return std::clamp(static_cast<int>(std::lround(hz / kBinHz)), 0, bins - 1);
}

// The peak's position from a parabola through its bin and the neighbours (dB).
double interpolatedHz(const std::vector<double> &power, int k)
{
    if (k <= 0 || k + 1 >= static_cast<int>(power.size()))
        return k * kBinHz;
    const auto db = [&](int j) { return 10.0 * std::log10(power[static_cast<size_t>(j)] + 1e-30); };
    const double a = db(k - 1), b = db(k), c = db(k + 1);
    const double denominator = a - 2.0 * b + c;
    const double shift = denominator < 0.0 ? std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5) : 0.0;
    return (k + shift) * kBinHz;
}

} // namespace

std::optional<double> strongestPeakHz(const std::vector<double> &power, double lowHz,
                                      double highHz, double minimumPower)
{
    if (power.size() < 3 || highHz < lowHz)
        return std::nullopt;
    const int bins = static_cast<int>(power.size());
    const int low = binOf(lowHz, bins);
    const int high = binOf(highHz, bins);
    int best = low;
    for (int k = low; k <= high; ++k)
        if (power[static_cast<size_t>(k)] > power[static_cast<size_t>(best)])
            best = k;
    if (power[static_cast<size_t>(best)] <= std::max(0.0, minimumPower))
        return std::nullopt;
    return std::clamp(interpolatedHz(power, best), lowHz, highHz);
}

double noiseFloor(const std::vector<double> &power)
{
    if (power.empty())
        return 0.0;
    const int bins = static_cast<int>(power.size());
    std::vector<double> band(power.begin() + binOf(100.0, bins),
                             power.begin() + binOf(3500.0, bins) + 1);
    std::nth_element(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(band.size() / 2),
                     band.end());
    return band[band.size() / 2];
}

int closestPeakHz(std::span<const double> levelsDb, int fromHz, int limitHz)
{
    if (levelsDb.size() < 3)
        return fromHz;
    const std::vector<double> power = smoothedPower(levelsDb, kClosestPeakWidthHz);
    const int bins = static_cast<int>(power.size());
    const double threshold = noiseFloor(power) * std::pow(10.0, 0.6);
    const int direction = limitHz >= fromHz ? 1 : -1;
    const int start = binOf(fromHz + direction * 20.0, bins);
    const int end = binOf(limitHz, bins);
    for (int k = start; direction > 0 ? k <= end : k >= end; k += direction) {
        if (k <= 0 || k + 1 >= bins)
            continue;
        const double here = power[static_cast<size_t>(k)];
        if (here >= threshold && here > 0.0 && here >= power[static_cast<size_t>(k - 1)] &&
            here > power[static_cast<size_t>(k + 1)])
            return static_cast<int>(std::nearbyint(interpolatedHz(power, k)));
    }
    return fromHz;
}

} // namespace pskengine::SpectrumPeaks
