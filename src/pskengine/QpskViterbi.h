#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

namespace pskengine {

// Soft-decision Viterbi decoding of the QPSK code, fed with each symbol's
// phase change (USB sense; the caller mirrors LSB). Bits come out a fixed
// number of symbols late.
class QpskViterbi
{
public:
    static constexpr int kDelayBits = 24;

    QpskViterbi() { reset(); }
    void reset();
    // The bit decided by this symbol, or -1 while the delay fills.
    int push(std::complex<double> change);
    // The same from the symbol itself (mirrored for LSB, near unit size),
    // detected coherently: each survivor keeps its own carrier reference,
    // its past symbols turned by its own decisions and averaged with
    // `memory` (0 is differential detection). isi: the matched response a
    // symbol away, against the symbol's.
    int pushSymbol(std::complex<double> symbol, double memory, double isi);
    // The bits still held back on the best path, oldest first.
    std::vector<int> flush() const;

private:
    // The new metrics and survivors in; the decided bit out.
    int advance(const std::array<double, 16> &metric, const std::array<std::uint32_t, 16> &history);

    std::array<double, 16> m_metric{};
    std::array<std::uint32_t, 16> m_history{};
    std::array<std::complex<double>, 16> m_reference{}; // along each survivor's last symbol
    int m_filled = 0;
};

} // namespace pskengine
