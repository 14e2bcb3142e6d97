#pragma once

#include <array>
#include <complex>
#include <cstdint>

namespace pskengine {

// Coherent detection of differentially coded BPSK through the matched
// filter's intersymbol interference: a two-state Viterbi search over the
// symbols' signs with Ungerboeck's metric (for a filter matched to the
// symbol, a_k x_k - rho A a_k a_k-1), then differential decoding of the
// survivor. The carrier reference is decision-directed: the symbols, each
// turned by its tentative sign, averaged with a memory.
//
// On a fading channel an old reference points where the carrier was: the
// carrier's phase turns fastest where its amplitude passes near zero, and a
// reference that remembers the stronger symbols before a fade lags there. So
// the memory shortens as the carrier's measured drift grows against the
// noise (a steady channel keeps it whole), and, while the channel drifts,
// in each symbol that lies deep below the signal's slow level.
class BpskSequenceDetector
{
public:
    static constexpr int kDelaySymbols = 12;
    // The phase's drift over its noise, per symbol, above which the channel
    // counts as fading.
    static constexpr double kFadingDrift = 0.2;
    // While fading, a symbol weaker than this fraction of the slow level (in
    // amplitude) shortens the memory in proportion.
    static constexpr double kFadeLevel = 0.45;

    // isiRatio: the matched response a symbol from its peak over the peak.
    // referenceMemory: the weight of the reference so far at each symbol, [0, 1).
    // slowSymbols: the drift's and the level's averages, time constant in
    // symbols; longer than a fade.
    explicit BpskSequenceDetector(double isiRatio = 0.0, double referenceMemory = 0.5,
                                  double slowSymbols = 64.0);
    void reset();

    // One symbol from the matched filter; `silent` when it lies next to
    // silence. The bit of the symbol kDelaySymbols earlier (1 when its phase
    // did not change; 0 for silence), or -1 while the delay fills.
    int push(std::complex<double> symbol, bool silent);

private:
    struct Memory
    {
        double memory; // the reference's at this symbol
        double fade;   // the share of the spread term kept, [0, 1]
    };
    Memory nextMemory(std::complex<double> turned, double size);

    double m_isiRatio;
    double m_memory;
    double m_slowSymbols;
    std::complex<double> m_reference{0.0, 0.0};
    // The signal's size for the spread term: a reference of the full memory.
    std::complex<double> m_levelReference{0.0, 0.0};
    // The drift: the turned symbols' phases' mean square change over one and
    // two symbols (noise adds alike to both, drift four times as much to the second).
    std::array<std::complex<double>, 2> m_turned{}; // the last two as unit vectors, newest first
    double m_change1 = 0.0;
    double m_change2 = 0.0;
    double m_slowLevel = 0.0; // mean amplitude
    std::array<double, 2> m_metric{};       // by the latest sign: 0 for +1, 1 for -1
    std::array<std::uint64_t, 2> m_signs{}; // each survivor's signs, newest in bit 0
    std::uint64_t m_silent = 0;             // the same for the silence flags
    int m_filled = 0;
};

} // namespace pskengine
