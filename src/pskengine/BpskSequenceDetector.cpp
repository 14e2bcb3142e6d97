#include "pskengine/BpskSequenceDetector.h"

#include <cmath>

namespace pskengine {

BpskSequenceDetector::BpskSequenceDetector(double isiRatio, double referenceMemory)
    : m_isiRatio(isiRatio)
    , m_memory(referenceMemory)
{
}

void BpskSequenceDetector::reset()
{
    m_reference = {0.0, 0.0};
    m_metric = {0.0, 0.0};
    m_signs = {0, 0};
    m_silent = 0;
    m_filled = 0;
}

int BpskSequenceDetector::push(std::complex<double> symbol, bool silent)
{
    // The symbol against the carrier, in amplitude units.
    const double referenceSize = std::abs(m_reference);
    const double x = referenceSize > 1e-12 && !silent
                         ? std::real(symbol * std::conj(m_reference)) / referenceSize
                         : 0.0;
    const double amplitude = referenceSize * (1.0 - m_memory);
    m_reference = (x >= 0.0 ? symbol : -symbol) + m_memory * m_reference;

    // Sign index 0 is +1, 1 is -1.
    const auto sign = [](int index) { return index == 0 ? 1.0 : -1.0; };
    std::array<double, 2> metric{};
    std::array<std::uint64_t, 2> signs{};
    for (int now = 0; now < 2; ++now) {
        double best = -INFINITY;
        int from = 0;
        for (int before = 0; before < 2; ++before) {
            const double candidate = m_metric[static_cast<size_t>(before)] + sign(now) * x -
                                     m_isiRatio * amplitude * sign(now) * sign(before);
            if (candidate > best) {
                best = candidate;
                from = before;
            }
        }
        metric[static_cast<size_t>(now)] = best;
        signs[static_cast<size_t>(now)] =
            (m_signs[static_cast<size_t>(from)] << 1) | static_cast<std::uint64_t>(now);
    }
    const int best = metric[1] > metric[0] ? 1 : 0;
    m_metric = {metric[0] - metric[static_cast<size_t>(best)],
                metric[1] - metric[static_cast<size_t>(best)]};
    m_signs = signs;
    m_silent = (m_silent << 1) | (silent ? 1u : 0u);
    if (m_filled <= kDelaySymbols) {
        ++m_filled;
        return -1;
    }
    const std::uint64_t decided = m_signs[static_cast<size_t>(best)];
    const bool reversal = ((decided >> kDelaySymbols) ^ (decided >> (kDelaySymbols + 1))) & 1u;
    const bool quiet = (m_silent >> kDelaySymbols) & 1u;
    return quiet || reversal ? 0 : 1;
}

} // namespace pskengine
