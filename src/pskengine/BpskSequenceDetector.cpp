#include "pskengine/BpskSequenceDetector.h"

#include <algorithm>
#include <cmath>

namespace pskengine {

BpskSequenceDetector::BpskSequenceDetector(double isiRatio, double referenceMemory,
                                           double slowSymbols)
    : m_isiRatio(isiRatio)
    , m_memory(referenceMemory)
    , m_slowSymbols(slowSymbols)
{
}

void BpskSequenceDetector::reset()
{
    m_reference = {0.0, 0.0};
    m_levelReference = {0.0, 0.0};
    m_turned = {};
    m_change1 = 0.0;
    m_change2 = 0.0;
    m_slowLevel = 0.0;
    m_metric = {0.0, 0.0};
    m_signs = {0, 0};
    m_silent = 0;
    m_filled = 0;
}

BpskSequenceDetector::Memory BpskSequenceDetector::nextMemory(std::complex<double> turned,
                                                              double size)
{
    // By phase alone: the neighbours' spread changes a symbol's size, not its phase.
    const std::complex<double> unit = size > 0.0 ? turned / size : std::complex<double>{};
    m_change1 += (std::norm(unit - m_turned[0]) - m_change1) / m_slowSymbols;
    m_change2 += (std::norm(unit - m_turned[1]) - m_change2) / m_slowSymbols;
    m_turned = {unit, m_turned[0]};
    m_slowLevel += (size - m_slowLevel) / m_slowSymbols;
    // A random walk of drift power d a symbol in white noise of power n is
    // best followed by an average that keeps 1 - k of the past, with
    // k = (sqrt(q^2 + 4 q) - q) / 2 and q = d / n (the steady Kalman gain).
    const double drift = std::max(0.0, (m_change2 - m_change1) / 3.0);
    const double noise = (m_change1 - drift) / 2.0;
    const double q = noise > 0.0 ? drift / noise : drift > 0.0 ? INFINITY : 0.0;
    const double k = std::isinf(q) ? 1.0 : (std::sqrt(q * q + 4.0 * q) - q) / 2.0;
    Memory memory{std::min(m_memory, 1.0 - k), 1.0};
    if (q > kFadingDrift && m_slowLevel > 0.0)
        memory.fade = std::min(1.0, size / (kFadeLevel * m_slowLevel));
    memory.memory *= memory.fade;
    return memory;
}

int BpskSequenceDetector::push(std::complex<double> symbol, bool silent)
{
    // The symbol against the carrier, in amplitude units.
    const double referenceSize = std::abs(m_reference);
    const double x = referenceSize > 1e-12 && !silent
                         ? std::real(symbol * std::conj(m_reference)) / referenceSize
                         : 0.0;
    const std::complex<double> turned = x >= 0.0 ? symbol : -symbol;
    const Memory memory = nextMemory(turned, std::abs(symbol));
    const double amplitude = std::abs(m_levelReference) * (1.0 - m_memory) * memory.fade;
    m_reference = turned + memory.memory * m_reference;
    const bool levelSign = std::real(symbol * std::conj(m_levelReference)) >= 0.0;
    m_levelReference = (levelSign ? symbol : -symbol) + m_memory * m_levelReference;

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
