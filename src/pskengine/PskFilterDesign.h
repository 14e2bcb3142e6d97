#pragma once

#include <complex>
#include <numbers>
#include <vector>

namespace pskengine {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A receive channel's filters, designed once per speed; the demodulator only
// runs them. Mixed to 0 Hz, the input is low-passed and decimated to
// kSamplesPerSymbol samples a symbol, then matched to the symbol's shape.
struct PskFilters
{
    int decimation = 1;            // input samples per decimated sample
    std::vector<double> decimator; // at the input rate; sum 1 (unity gain at 0 Hz)
    std::vector<double> matched;   // at the decimated rate; sum 1
    // The carrier loop's band-edge filter: the matched filter moved up by the
    // baud rate (the lower edge's is its conjugate); at the decimated rate.
    std::vector<std::complex<double>> upperEdge;
    // The transmitted symbol (a raised cosine two symbols long) through the
    // matched filter: its value a symbol from the peak over the peak.
    double isiRatio = 0.0;
};

struct PskFilterParams
{
    double rateHz = 8000.0; // input rate, > 0
    double baud = 31.25;    // symbol rate, > 0 and at most rateHz / 16
};

inline constexpr int kSamplesPerSymbol = 16;
// The decimator is flat (within 0.1 dB) from 0 to this many baud, which holds
// a signal up to half the baud rate off with its first side lobes...
inline constexpr double kDecimatorPassBaud = 1.5;
// ...and at least this far down over the band that folds onto the pass band.
inline constexpr double kDecimatorStopDb = 70.0;
// The matched filter's length: the transmitted symbol is a raised cosine two
// symbols long; a shorter match lets less of the neighbours in.
inline constexpr double kMatchedSymbols = 1.5;

PskFilters designPskFilters(const PskFilterParams &params);

} // namespace pskengine
