// The carrier and symbol-timing loops alone, settling on clean signals.

#include "pskengine/AfcLoop.h"
#include "pskengine/PskFilterDesign.h"
#include "pskengine/SymbolTimingLoop.h"

#include <cmath>
#include <complex>
#include <deque>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

using namespace pskengine;

namespace {


struct Speed
{
    const char *mode;
    double baud;
    bool qpsk;
};
constexpr Speed kSpeeds[] = {{"BPSK31", 31.25, false},
                             {"QPSK31", 31.25, true},
                             {"BPSK63", 62.5, false},
                             {"BPSK125", 125.0, true}};

// Random symbols as the transmitter shapes them (each a raised cosine two
// symbols long), at kSamplesPerSymbol samples a symbol and 0 Hz.
class CleanBaseband
{
public:
    CleanBaseband(bool qpsk, std::uint32_t seed)
        : m_qpsk(qpsk)
        , m_random(seed)
    {
    }
    std::complex<double> next()
    {
        if (m_at % kSamplesPerSymbol == 0) {
            const int step = m_qpsk ? static_cast<int>(m_random() % 4) : 2 * (m_random() % 2);
            m_symbols.push_back(m_symbols.back() * std::polar(1.0, kTwoPi * step / 4.0));
            if (m_symbols.size() > 2)
                m_symbols.pop_front();
        }
        const double t = static_cast<double>(m_at % kSamplesPerSymbol) / kSamplesPerSymbol;
        const double rising = 0.5 - 0.5 * std::cos(std::numbers::pi * t);
        ++m_at;
        return rising * m_symbols.back() + (1.0 - rising) * m_symbols.front();
    }

private:
    bool m_qpsk;
    std::mt19937 m_random;
    std::deque<std::complex<double>> m_symbols{{1.0, 0.0}, {1.0, 0.0}};
    long long m_at = 0;
};

} // namespace

TEST(AfcLoop, SettlesWithinAHertzFrom20HzOffAtEverySpeed)
{
    constexpr int kSettleSymbols = 160;
    for (const Speed &speed : kSpeeds) {
        SCOPED_TRACE(speed.mode);
        const PskFilters filters = designPskFilters({8000.0, speed.baud});
        AfcLoop loop(AfcLoop::gainsFor(speed.baud, speed.qpsk), speed.baud, speed.qpsk,
                     filters.upperEdge);
        CleanBaseband signal(speed.qpsk, 5);
        const double decimatedHz = speed.baud * kSamplesPerSymbol;
        double offsetHz = 20.0; // the signal's, from the loop's frequency
        double phase = 0.0;
        std::vector<std::complex<double>> history(filters.matched.size());
        std::complex<double> previousSymbol{0.0, 0.0};
        for (long long n = 0; n < kSettleSymbols * kSamplesPerSymbol; ++n) {
            phase += kTwoPi * offsetHz / decimatedHz;
            const std::complex<double> sample = signal.next() * std::polar(1.0, phase);
            history.erase(history.begin());
            history.push_back(sample);
            std::complex<double> matched{0.0, 0.0};
            for (size_t i = 0; i < history.size(); ++i)
                matched += filters.matched[i] * history[i];
            loop.push(sample);
            // The matched symbol peaks half the filter after the symbol's end.
            if ((n - static_cast<long long>(history.size() / 2)) % kSamplesPerSymbol == 0) {
                const std::complex<double> change = matched * std::conj(previousSymbol);
                previousSymbol = matched;
                offsetHz -= loop.update(change);
            }
        }
        EXPECT_LT(std::fabs(offsetHz), 1.0);
    }
}

TEST(SymbolTimingLoop, SettlesWithinASixteenthFromHalfASymbolOffAtEverySpeed)
{
    constexpr int kSettleSymbols = 60;
    for (const Speed &speed : kSpeeds) {
        SCOPED_TRACE(speed.mode);
        // The idle's reversals: energy peaking in mid-symbol, where the clock's
        // instants fall at the start. A little clock error on top.
        const double samplesPerSymbol = kSamplesPerSymbol * (1.0 + 200e-6);
        SymbolTimingLoop loop(SymbolTimingLoop::gainsFor(speed.baud), samplesPerSymbol);
        double errorSymbols = 0.5;
        for (long long n = 0; loop.symbols() < kSettleSymbols; ++n) {
            const double t = static_cast<double>(n) / samplesPerSymbol - 0.5;
            const double energy = 0.5 + 0.5 * std::cos(kTwoPi * t);
            if (const std::optional<double> fraction = loop.push(energy)) {
                const double at = (static_cast<double>(n) - 1.0 + *fraction) / samplesPerSymbol;
                errorSymbols = at - 0.5 - std::round(at - 0.5);
            }
        }
        EXPECT_LT(std::fabs(errorSymbols), 1.0 / 16.0);
    }
}
