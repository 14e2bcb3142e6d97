#include "pskengine/AfcLoop.h"
#include "pskengine/PskFilterDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pskengine {

namespace {
// Tracking, the band edges must place the carrier this many repeats off
// before the phase-change detector lets go.
constexpr double kReleaseRepeats = 0.75;
// While the phase changes are this steady (the size of their modulation-free
// average), the band edges must place the carrier this far off instead: a
// channel whose gain slopes across the signal (two paths near a notch) tilts
// their balance by most of a repeat, and a clean signal must not be pulled
// off by it. A true false lock reads a whole repeat.
constexpr double kCleanRotation = 0.9;
constexpr double kCleanReleaseRepeats = 0.9;
// In deep noise the band edges' slow reading strays by some Hz: once
// settled, a release asks this many of its standard deviations beyond the
// repeats above, in proportion as the phase changes disagree (noise).
constexpr double kReleaseSpreads = 3.0;
} // namespace

AfcLoop::Gains AfcLoop::gainsFor(double, bool qpsk)
{
    // In symbols and fractions, so one set serves every speed. QPSK's phase
    // changes are noisier at the same SNR: a gentler loop gains 0.2 dB there.
    Gains gains;
    if (qpsk)
        gains.trackFraction = 0.06;
    return gains;
}

AfcLoop::AfcLoop(const Gains &gains, double baud, bool qpsk,
                 std::vector<std::complex<double>> upperEdge)
    : m_gains(gains)
    , m_baud(baud)
    , m_qpsk(qpsk)
    , m_upperEdge(std::move(upperEdge))
{
    reset();
}

void AfcLoop::reset()
{
    m_recent.assign(2 * m_upperEdge.size(), {0.0, 0.0});
    m_recentAt = 0;
    m_upperSum = 0.0;
    m_lowerSum = 0.0;
    m_upperPower = 0.0;
    m_lowerPower = 0.0;
    m_upperSlow = 0.0;
    m_lowerSlow = 0.0;
    m_edgeVariance = 0.0;
    m_rotation = {0.0, 0.0};
    m_tracking = true;
    m_updates = 0;
    m_trackedSymbols = 0;
}

void AfcLoop::push(std::complex<double> sample)
{
    const size_t length = m_upperEdge.size();
    if (length == 0)
        return;
    m_recent[m_recentAt] = sample;
    m_recent[m_recentAt + length] = sample;
    m_recentAt = m_recentAt + 1 == length ? 0 : m_recentAt + 1;
    // Tap i meets the sample i before the newest.
    const std::complex<double> *newest = m_recent.data() + m_recentAt + length - 1;
    std::complex<double> upper{0.0, 0.0};
    std::complex<double> lower{0.0, 0.0};
    for (size_t i = 0; i < length; ++i) {
        upper += m_upperEdge[i] * *(newest - i);
        lower += std::conj(m_upperEdge[i]) * *(newest - i);
    }
    m_upperSum += std::norm(upper);
    m_lowerSum += std::norm(lower);
}

double AfcLoop::phaseOffsetHz() const
{
    const double radiansPerSymbol = std::arg(m_rotation) / (m_qpsk ? 4.0 : 2.0);
    return radiansPerSymbol / kTwoPi * m_baud;
}

double AfcLoop::edgeOffsetHz() const
{
    // All the power at one edge reads as a baud away; noise, alike at both
    // edges, only shrinks the reading.
    const double total = m_upperPower + m_lowerPower;
    return total > 0.0 ? (m_upperPower - m_lowerPower) / total * m_baud : 0.0;
}

double AfcLoop::update(std::complex<double> change)
{
    const double magnitude = std::abs(change);
    if (magnitude > 1e-12) {
        const std::complex<double> unit = change / magnitude;
        const std::complex<double> removed = m_qpsk ? unit * unit * unit * unit : unit * unit;
        m_rotation += (removed - m_rotation) / m_gains.averageSymbols;
    }
    const auto average = [](double &power, double sum, double symbols) {
        power += (sum - power) / symbols;
    };
    average(m_upperPower, m_upperSum, m_gains.edgeAverageSymbols);
    average(m_lowerPower, m_lowerSum, m_gains.edgeAverageSymbols);
    average(m_upperSlow, m_upperSum, m_gains.gateAverageSymbols);
    average(m_lowerSlow, m_lowerSum, m_gains.gateAverageSymbols);
    const double symbolTotal = m_upperSum + m_lowerSum;
    const double symbolHz =
        symbolTotal > 0.0 ? (m_upperSum - m_lowerSum) / symbolTotal * m_baud : 0.0;
    m_upperSum = 0.0;
    m_lowerSum = 0.0;

    // The phase-change detector repeats every half (BPSK) or quarter (QPSK)
    // baud. It takes over where the band edges, slowly averaged (QPSK's turns
    // make them jitter), place the carrier within half a repeat, and hands
    // back only beyond kReleaseRepeats, so that jitter never throws a lock.
    // Its reading counts as much as the phase changes agree: little on noise.
    const double slowTotal = m_upperSlow + m_lowerSlow;
    const double slowHz = slowTotal > 0.0 ? (m_upperSlow - m_lowerSlow) / slowTotal * m_baud : 0.0;
    const double repeatHz = m_baud / (m_qpsk ? 4.0 : 2.0);
    average(m_edgeVariance, (symbolHz - slowHz) * (symbolHz - slowHz), m_gains.gateAverageSymbols);
    const double disagreement = 1.0 - std::min(1.0, std::abs(m_rotation));
    const double spreadHz = disagreement *
                            std::sqrt(m_edgeVariance / m_gains.gateAverageSymbols);
    // A restart begins tracking, where the channel was set. The slow
    // average's reading is noisy until it has filled (its spread falls with
    // the root of the symbols it holds), and a start in noise must not read
    // as a false lock: until then a release asks for that much more.
    m_updates = std::min(m_updates + 1, 1 << 20);
    const double filling =
        std::sqrt(std::max(1.0, m_gains.gateAverageSymbols / static_cast<double>(m_updates)));
    const double releaseRepeats =
        filling * (std::abs(m_rotation) > kCleanRotation ? kCleanReleaseRepeats : kReleaseRepeats);
    const bool settled = this->settled();
    m_tracking = std::fabs(slowHz) < (m_tracking ? repeatHz * releaseRepeats +
                                                       (settled ? kReleaseSpreads * spreadHz : 0.0)
                                                 : repeatHz * 0.5);
    m_trackedSymbols = m_tracking ? std::min(m_trackedSymbols + 1, 1 << 20) : 0;
    // QPSK's coherent detector wants a steady carrier: in noise its loop
    // slows with the square of the changes' agreement.
    const double agreement = std::abs(m_rotation);
    if (m_tracking)
        return m_gains.trackFraction * agreement * (m_qpsk && settled ? agreement : 1.0) *
               phaseOffsetHz();
    return m_gains.pullFraction * edgeOffsetHz();
}

} // namespace pskengine
