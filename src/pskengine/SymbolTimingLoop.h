#pragma once

#include <complex>
#include <optional>

namespace pskengine {

// The symbol clock: pulled towards where the matched filter's output energy
// peaks within the symbol (the phase of the energy's first harmonic over
// the clock), fast while acquiring, gently after. Per decimated sample.
class SymbolTimingLoop
{
public:
    struct Gains
    {
        double averageSymbols = 16.0; // the harmonic's average, time constant in symbols
        double acquireFraction = 0.1; // of the measured error, in symbols, corrected a symbol
        double trackFraction = 0.02;  // the same once acquired
        int acquireSymbols = 32;      // symbols from a reset that count as acquiring
    };
    static Gains gainsFor(double baud);

    SymbolTimingLoop(const Gains &gains, double samplesPerSymbol);
    void setSamplesPerSymbol(double samplesPerSymbol) { m_samplesPerSymbol = samplesPerSymbol; }
    void reset();
    // A signal begins after silence: acquire afresh from the clock's place.
    void reacquire();

    // One sample's energy. When a symbol instant fell since the previous
    // sample: where, as the fraction (0, 1] of the way from it to this one.
    std::optional<double> push(double energy);

    // Where the energy peaks relative to the clock's instant, in symbols (-0.5, 0.5].
    double errorSymbols() const;
    long long symbols() const { return m_symbols; }

private:
    Gains m_gains;
    double m_samplesPerSymbol;
    double m_position = 0.0; // within the symbol, [0, 1)
    std::complex<double> m_harmonic{0.0, 0.0};
    long long m_symbols = 0;
};

} // namespace pskengine
