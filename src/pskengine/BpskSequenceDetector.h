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
class BpskSequenceDetector
{
public:
    static constexpr int kDelaySymbols = 12;

    // isiRatio: the matched response a symbol from its peak over the peak.
    // referenceMemory: the weight of the reference so far at each symbol, [0, 1).
    explicit BpskSequenceDetector(double isiRatio = 0.0, double referenceMemory = 0.5);
    void reset();

    // One symbol from the matched filter; `silent` when it lies next to
    // silence. The bit of the symbol kDelaySymbols earlier (1 when its phase
    // did not change; 0 for silence), or -1 while the delay fills.
    int push(std::complex<double> symbol, bool silent);

private:
    double m_isiRatio;
    double m_memory;
    std::complex<double> m_reference{0.0, 0.0};
    std::array<double, 2> m_metric{};       // by the latest sign: 0 for +1, 1 for -1
    std::array<std::uint64_t, 2> m_signs{}; // each survivor's signs, newest in bit 0
    std::uint64_t m_silent = 0;             // the same for the silence flags
    int m_filled = 0;
};

} // namespace pskengine
