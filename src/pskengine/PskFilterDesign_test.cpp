#include "pskengine/PskFilterDesign.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <numeric>
#include <vector>

using namespace pskengine;

namespace {

double responseDb(const std::vector<double> &taps, double hz, double rateHz)
{
    std::complex<double> sum = 0.0;
    for (size_t k = 0; k < taps.size(); ++k)
        sum += taps[k] * std::polar(1.0, -2.0 * std::numbers::pi * hz / rateHz * double(k));
    return 20.0 * std::log10(std::abs(sum));
}

// The extremes of the response over [fromHz, toHz].
std::pair<double, double> rangeDb(const std::vector<double> &taps, double fromHz, double toHz,
                                  double rateHz)
{
    double low = 1e9;
    double high = -1e9;
    for (double hz = fromHz; hz <= toHz; hz += (toHz - fromHz) / 400.0) {
        const double db = responseDb(taps, hz, rateHz);
        low = std::min(low, db);
        high = std::max(high, db);
    }
    return {low, high};
}

bool symmetric(const std::vector<double> &taps)
{
    return std::equal(taps.begin(), taps.end(), taps.rbegin(),
                      [](double a, double b) { return std::fabs(a - b) < 1e-12; });
}

} // namespace

TEST(PskFilterDesign, DecimatorAndMatchedFilterMeetTheirMasksAtEverySpeed)
{
    struct Case
    {
        const char *mode;
        double baud;
        int decimation;
    };
    const Case cases[] = {
        {"BPSK31", 31.25, 16}, {"QPSK31", 31.25, 16}, {"BPSK63", 62.5, 8}, {"BPSK125", 125.0, 4}};
    constexpr double kRateHz = 8000.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const PskFilters filters = designPskFilters({kRateHz, c.baud});
        ASSERT_EQ(filters.decimation, c.decimation);
        const double decimatedHz = kRateHz / filters.decimation;
        EXPECT_NEAR(decimatedHz / c.baud, kSamplesPerSymbol, 1e-9);

        // Decimator: flat over the pass band; whatever would fold onto the
        // pass band, from the first alias to the input's Nyquist, 70 dB down.
        const std::vector<double> &decimator = filters.decimator;
        EXPECT_TRUE(symmetric(decimator));
        EXPECT_NEAR(std::accumulate(decimator.begin(), decimator.end(), 0.0), 1.0, 1e-12);
        const double passHz = kDecimatorPassBaud * c.baud;
        const auto [passLow, passHigh] = rangeDb(decimator, 0.0, passHz, kRateHz);
        EXPECT_GT(passLow, -0.1);
        EXPECT_LT(passHigh, 0.1);
        const auto [stopLow, stopHigh] =
            rangeDb(decimator, decimatedHz - passHz, kRateHz / 2.0, kRateHz);
        EXPECT_LT(stopHigh, -kDecimatorStopDb);

        // Matched filter: a symmetric low-pass of unity gain whose side lobes,
        // from twice the baud rate on, stay 30 dB down.
        const std::vector<double> &matched = filters.matched;
        EXPECT_EQ(static_cast<double>(matched.size()), kMatchedSymbols * kSamplesPerSymbol);
        EXPECT_TRUE(symmetric(matched));
        EXPECT_NEAR(std::accumulate(matched.begin(), matched.end(), 0.0), 1.0, 1e-12);
        const auto [sideLow, sideHigh] =
            rangeDb(matched, 2.0 * c.baud, decimatedHz / 2.0, decimatedHz);
        EXPECT_LT(sideHigh, -30.0);
        EXPECT_GT(responseDb(matched, 0.25 * c.baud, decimatedHz), -1.0);
    }
}
