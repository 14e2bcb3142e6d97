#pragma once

#include <complex>
#include <vector>

namespace pskengine {

// The carrier loop, in two detectors. Per symbol, the phase change with its
// modulation removed (squared for BPSK, to the fourth for QPSK) rotates
// steadily with a carrier off frequency: precise, but blind beyond a quarter
// (BPSK) or an eighth (QPSK) of the baud rate, and it locks falsely at half
// the baud rate. Per sample, the power in two band-edge filters a baud rate
// above and below the channel balances only when the carrier lies midway,
// since a PSK spectrum is symmetric about its carrier: coarse, but it sees a
// signal up to a baud away and pulls the loop out of a false lock.
class AfcLoop
{
public:
    struct Gains
    {
        double averageSymbols = 8.0;      // the phase-change average, time constant in symbols
        double edgeAverageSymbols = 16.0; // the band edges' power average, the same
        double gateAverageSymbols = 64.0; // their slow average, which hands over between the two
        double trackFraction = 0.125; // of the phase-change detector's offset corrected a symbol
        double pullFraction = 0.04;   // of the band-edge detector's offset, the same
    };
    static Gains gainsFor(double baud, bool qpsk);

    // upperEdge: the band-edge filter at kSamplesPerSymbol samples a symbol.
    AfcLoop(const Gains &gains, double baud, bool qpsk,
            std::vector<std::complex<double>> upperEdge);
    void reset();

    // Every sample of the decimated input, before the matched filter.
    void push(std::complex<double> sample);
    // At each symbol: its phase change. Returns the correction, Hz, for the
    // carrier's frequency.
    double update(std::complex<double> change);

    // What each detector reads now, Hz.
    double phaseOffsetHz() const;
    double edgeOffsetHz() const;
    // How well the phase changes agree on the phase detector's reading, [0, 1].
    double agreement() const { return std::abs(m_rotation); }
    // The phase-change detector has held the carrier for the band edges'
    // slow average's time. From then QPSK's loop slows in noise (its
    // coherent detector wants a steady carrier) and a release asks the band
    // edges to read beyond their own spread.
    bool settled() const { return m_trackedSymbols >= m_gains.gateAverageSymbols; }

private:
    Gains m_gains;
    double m_baud;
    bool m_qpsk;
    std::vector<std::complex<double>> m_upperEdge;
    std::vector<std::complex<double>> m_recent; // the latest samples, twice over
    size_t m_recentAt = 0;
    double m_upperSum = 0.0; // this symbol's band-edge powers
    double m_lowerSum = 0.0;
    double m_upperPower = 0.0; // averaged over symbols
    double m_lowerPower = 0.0;
    double m_upperSlow = 0.0; // the same, slowly
    double m_lowerSlow = 0.0;
    double m_edgeVariance = 0.0; // each symbol's band-edge reading about the slow one, Hz^2
    std::complex<double> m_rotation{0.0, 0.0}; // smoothed phase change, modulation removed
    bool m_tracking = true;                    // the phase-change detector acts
    int m_updates = 0;                         // symbols since the reset
    int m_trackedSymbols = 0;                  // since the phase-change detector took over
};

} // namespace pskengine
