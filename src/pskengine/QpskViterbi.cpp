#include "pskengine/QpskViterbi.h"

#include "pskengine/ConvolutionalEncoder.h"

#include <limits>

namespace pskengine {

void QpskViterbi::reset()
{
    // The transmitter starts from idle zeros: state 0 is the likely start,
    // but any state may win once a signal is joined midway.
    m_metric.fill(0.0);
    m_history.fill(0);
    m_reference.fill({0.0, 0.0});
    m_filled = 0;
}

std::vector<int> QpskViterbi::flush() const
{
    size_t best = 0;
    for (size_t s = 1; s < 16; ++s)
        if (m_metric[s] > m_metric[best])
            best = s;
    // Once the delay has filled, the oldest held bit went out already.
    const int held = m_filled < kDelayBits ? m_filled : kDelayBits - 1;
    std::vector<int> bits;
    for (int i = held - 1; i >= 0; --i)
        bits.push_back(static_cast<int>((m_history[best] >> i) & 1u));
    return bits;
}

int QpskViterbi::push(std::complex<double> change)
{
    // Correlation with the phase step of each symbol: 180, -90, 0, +90 degrees.
    const std::array<double, 4> score{-change.real(), -change.imag(), change.real(),
                                      change.imag()};
    std::array<double, 16> metric;
    std::array<std::uint32_t, 16> history{};
    metric.fill(-std::numeric_limits<double>::infinity());
    for (std::uint32_t state = 0; state < 16; ++state) {
        for (std::uint32_t bit = 0; bit < 2; ++bit) {
            const std::uint32_t reg = ((state << 1) | bit) & 0x1f;
            const std::uint32_t next = reg & 0xf;
            const double candidate =
                m_metric[state] + score[static_cast<size_t>(ConvolutionalEncoder::symbolFor(reg))];
            if (candidate > metric[next]) {
                metric[next] = candidate;
                history[next] = (m_history[state] << 1) | bit;
            }
        }
    }
    return advance(metric, history);
}

int QpskViterbi::advance(const std::array<double, 16> &metric,
                         const std::array<std::uint32_t, 16> &history)
{
    size_t best = 0;
    for (size_t s = 1; s < 16; ++s)
        if (metric[s] > metric[best])
            best = s;
    // Keep the metrics small.
    const double top = metric[best];
    for (size_t s = 0; s < 16; ++s)
        m_metric[s] = metric[s] - top;
    m_history = history;
    if (m_filled < kDelayBits) {
        ++m_filled;
        return -1;
    }
    return static_cast<int>((m_history[best] >> (kDelayBits - 1)) & 1u);
}

namespace {
// The phase step of each code symbol: 180, -90, 0, +90 degrees.
const std::array<std::complex<double>, 4> kStep{
    std::complex<double>{-1.0, 0.0}, {0.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}};
} // namespace

int QpskViterbi::pushSymbol(std::complex<double> symbol, double memory, double isi)
{
    std::array<double, 16> metric;
    std::array<std::uint32_t, 16> history{};
    std::array<std::complex<double>, 16> reference{};
    metric.fill(-std::numeric_limits<double>::infinity());
    for (std::uint32_t state = 0; state < 16; ++state) {
        const std::complex<double> r = m_reference[state];
        const double size = std::abs(r);
        const std::complex<double> unit = size > 1e-12 ? r / size : std::complex<double>{};
        for (std::uint32_t bit = 0; bit < 2; ++bit) {
            const std::uint32_t reg = ((state << 1) | bit) & 0x1f;
            const std::uint32_t next = reg & 0xf;
            const std::complex<double> step =
                kStep[static_cast<size_t>(ConvolutionalEncoder::symbolFor(reg))];
            // Ungerboeck's metric: the symbol against its expected phase, less
            // the spread of the previous symbol onto it.
            const std::complex<double> expected = unit * step;
            const double candidate = m_metric[state] +
                                     std::real(symbol * std::conj(expected)) -
                                     isi * (1.0 - memory) * size * step.real();
            if (candidate > metric[next]) {
                metric[next] = candidate;
                history[next] = (m_history[state] << 1) | bit;
                reference[next] = symbol + memory * r * step;
            }
        }
    }
    m_reference = reference;
    return advance(metric, history);
}

} // namespace pskengine
