#include "pskengine/SymbolTimingLoop.h"
#include "pskengine/PskFilterDesign.h"

#include <cmath>
#include <numbers>

namespace pskengine {

namespace {
}

SymbolTimingLoop::Gains SymbolTimingLoop::gainsFor(double)
{
    // In symbols, so one set serves every speed.
    return Gains{};
}

SymbolTimingLoop::SymbolTimingLoop(const Gains &gains, double samplesPerSymbol)
    : m_gains(gains)
    , m_samplesPerSymbol(samplesPerSymbol)
{
}

void SymbolTimingLoop::reset()
{
    m_position = 0.0;
    m_harmonic = {0.0, 0.0};
    m_symbols = 0;
}

void SymbolTimingLoop::reacquire()
{
    m_harmonic = {0.0, 0.0};
    m_symbols = 0;
}

double SymbolTimingLoop::errorSymbols() const
{
    return std::abs(m_harmonic) > 0.0 ? -std::arg(m_harmonic) / kTwoPi : 0.0;
}

std::optional<double> SymbolTimingLoop::push(double energy)
{
    const double alpha = 1.0 / (m_gains.averageSymbols * m_samplesPerSymbol);
    const double previous = m_position;
    m_position += 1.0 / m_samplesPerSymbol;
    const bool instant = m_position >= 1.0;
    if (instant)
        m_position -= 1.0;
    m_harmonic += alpha * (energy * std::polar(1.0, -kTwoPi * m_position) - m_harmonic);
    if (!instant)
        return std::nullopt;
    const double fraction = (1.0 - previous) / (1.0 - previous + m_position);
    ++m_symbols;
    // A peak after the instant pulls the position back, so the next instant
    // comes later; a position pulled below 0 only waits longer.
    const double gain =
        m_symbols < m_gains.acquireSymbols ? m_gains.acquireFraction : m_gains.trackFraction;
    m_position -= gain * errorSymbols();
    return fraction;
}

} // namespace pskengine
