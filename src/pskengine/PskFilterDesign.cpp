#include "pskengine/PskFilterDesign.h"
#include "platform/Bessel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace pskengine {

namespace {


void normalise(std::vector<double> &taps)
{
    const double sum = std::accumulate(taps.begin(), taps.end(), 0.0);
    for (double &tap : taps)
        tap /= sum;
}

// Kaiser-windowed sinc (Kaiser's length and shape formulas): cutoff at the
// middle of the transition, all frequencies as cycles a sample.
std::vector<double> kaiserLowpass(double passCycles, double stopCycles, double stopDb)
{
    const double transition = kTwoPi * (stopCycles - passCycles);
    const int length = static_cast<int>(std::ceil((stopDb - 7.95) / (2.285 * transition))) + 1;
    const double beta = stopDb > 50.0
                            ? 0.1102 * (stopDb - 8.7)
                            : 0.5842 * std::pow(stopDb - 21.0, 0.4) + 0.07886 * (stopDb - 21.0);
    const double cutoff = 0.5 * (passCycles + stopCycles);
    const double middle = 0.5 * (length - 1);
    std::vector<double> taps(static_cast<size_t>(length));
    for (int n = 0; n < length; ++n) {
        const double t = n - middle;
        const double sinc =
            t == 0.0 ? 2.0 * cutoff : std::sin(kTwoPi * cutoff * t) / (std::numbers::pi * t);
        const double r = middle > 0.0 ? t / middle : 0.0;
        taps[static_cast<size_t>(n)] =
            sinc * platform::besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / platform::besselI0(beta);
    }
    normalise(taps);
    return taps;
}

std::vector<double> hann(int length)
{
    std::vector<double> taps(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        taps[static_cast<size_t>(i)] = 0.5 - 0.5 * std::cos(kTwoPi * (i + 0.5) / length);
    normalise(taps);
    return taps;
}

} // namespace

PskFilters designPskFilters(const PskFilterParams &params)
{
    PskFilters filters;
    filters.decimation =
        std::max(1, static_cast<int>(std::lround(params.rateHz / params.baud / kSamplesPerSymbol)));
    const double decimatedHz = params.rateHz / filters.decimation;
    // What lands on the pass band after decimation lies within the pass
    // band's width of the decimated rate.
    const double passHz = kDecimatorPassBaud * params.baud;
    const double stopHz = decimatedHz - passHz;
    if (filters.decimation > 1)
        filters.decimator =
            kaiserLowpass(passHz / params.rateHz, stopHz / params.rateHz, kDecimatorStopDb + 2.0);
    else
        filters.decimator = {1.0};
    filters.matched = hann(static_cast<int>(std::lround(kMatchedSymbols * kSamplesPerSymbol)));
    const std::vector<double> pulse = hann(2 * kSamplesPerSymbol);
    std::vector<double> response(pulse.size() + filters.matched.size() - 1, 0.0);
    for (size_t i = 0; i < pulse.size(); ++i)
        for (size_t j = 0; j < filters.matched.size(); ++j)
            response[i + j] += pulse[i] * filters.matched[j];
    const auto peak = std::max_element(response.begin(), response.end()) - response.begin();
    filters.isiRatio = response[static_cast<size_t>(peak - kSamplesPerSymbol)] /
                       response[static_cast<size_t>(peak)];
    for (size_t i = 0; i < filters.matched.size(); ++i)
        filters.upperEdge.push_back(
            filters.matched[i] *
            std::polar(1.0, kTwoPi * static_cast<double>(i) / kSamplesPerSymbol));
    return filters;
}

} // namespace pskengine
