#pragma once

#include "common/SharedTypes.h"

#include <complex>
#include <span>

namespace pskengine {

// One carrier with a double-precision phase accumulator, shaped either
// symbol by symbol (PSK) or by an envelope (CW, tune). The card's true rate
// is taken as nominal x (1 + ppm / 10^6) for both the carrier frequency and
// the symbol clock, so the air signal is right on a card that runs off.
class PskModulator
{
public:
    static constexpr double kPeak = 0.7079457843841379; // -3 dBFS

    explicit PskModulator(double nominalRateHz = common::kEngineRateHz);

    void setFrequencyHz(double frequencyHz); // keeps the phase: no jump
    void setClockPpm(double ppm);
    void setBaud(double baud);
    double frequencyHz() const { return m_frequencyHz; }
    double samplesPerSymbol() const; // nominal samples, after the clock adjustment
    double trueRateHz() const;

    // PSK: the next symbol moves the carrier's complex amplitude from its
    // present value to `target` with a raised-cosine blend, so a reversal
    // passes through zero in mid-symbol. Unit targets; 0 fades out.
    void beginSymbol(std::complex<double> target);
    bool inSymbol() const { return m_inSymbol; }
    // Renders the symbol on; returns the samples written. The symbol has
    // ended when inSymbol() turns false.
    size_t renderSymbol(std::span<float> out);
    std::complex<double> amplitude() const { return m_current; }
    // Forgets the symbol clock's fraction and sets the present amplitude
    // (after a keyed stretch).
    void restartSymbols(std::complex<double> amplitude);

    // Keyed carrier: one sample at the given envelope (0-1).
    float carrierSample(double envelope);

private:
    float sample(std::complex<double> amplitude);

    double m_nominalRateHz;
    double m_frequencyHz = 1000.0;
    double m_ppm = 0.0;
    double m_baud = common::kPsk31Baud;
    double m_phaseIncrement = 0.0;  // cycles per sample
    double m_symbolIncrement = 0.0; // symbols per sample
    double m_phase = 0.0;           // cycles, [0, 1)
    double m_symbolPosition = 0.0;  // within the symbol, [0, 1)
    bool m_inSymbol = false;
    std::complex<double> m_previous;
    std::complex<double> m_current;
};

} // namespace pskengine
