#pragma once

#include "common/SharedTypes.h"
#include "pskengine/AfcLoop.h"
#include "pskengine/BpskSequenceDetector.h"
#include "pskengine/PskFilterDesign.h"
#include "pskengine/QpskViterbi.h"
#include "pskengine/SymbolTimingLoop.h"
#include "pskengine/VaricodeDecoder.h"

#include <array>
#include <complex>
#include <span>
#include <vector>

namespace pskengine {

struct RxEvent
{
    enum class Kind { Character, Imd } kind;
    int value = 0;
};

// One receive channel's demodulator at 8000 Hz: mixing to baseband with early
// decimation to 16 samples a symbol, a filter matched to the transmitter's
// raised-cosine symbol, symbol timing taken from where the filtered energy
// peaks, a carrier loop, coherent sequence detection (BPSK) or coherent soft
// Viterbi decoding (QPSK), and varicode. Characters pass only
// while the squelch is open.
class PskDemodulator
{
public:
    static constexpr int kLockLevel = 20;

    explicit PskDemodulator(double rateHz = common::kEngineRateHz);

    // An engine receive code; restarts when it changes, ignores tune and
    // unknown codes.
    void setCode(int code);
    void setClockPpm(double ppm);
    void setFrequencyHz(double frequencyHz); // the phase runs on: no restart
    double frequencyHz() const { return m_frequencyHz; }
    // The carrier loop stays within [lowHz, highHz]; off when not enabled.
    void setAfc(bool enabled, double lowHz, double highHz);
    void setSquelch(int threshold, int speed);
    void setImdEnabled(bool enabled) { m_imdEnabled = enabled; }
    void restart(); // unlocked, all decoding state fresh

    void process(std::span<const float> input, std::vector<RxEvent> &events);

    int level() const;
    // 99 keeps the channel silent whatever its level.
    bool squelchOpen() const { return m_threshold < 99 && level() >= m_threshold; }
    // The 8 latest symbols' phase changes, oldest first, as x,y pairs.
    std::array<int, 16> vector() const;

private:
    bool qpsk() const { return m_mode.qpsk(); }
    double baud() const { return m_mode.baud(); }
    void configure();
    void filtered(std::complex<double> value, std::vector<RxEvent> &events);
    void symbol(std::complex<double> value, std::vector<RxEvent> &events);
    void emitBit(int bit, std::vector<RxEvent> &events);
    void measureImd(std::vector<RxEvent> &events);

    double m_rateHz;
    common::PskModeCode m_mode;
    double m_ppm = 0.0;
    double m_frequencyHz = 1500.0;
    bool m_afc = false;
    double m_afcLowHz = 0.0;
    double m_afcHighHz = 0.0;
    int m_threshold = 0;
    double m_levelTimeSymbols = 5.0;
    bool m_imdEnabled = false;

    // Mixer and decimation.
    std::complex<double> m_oscillator{1.0, 0.0};
    std::complex<double> m_step{1.0, 0.0};
    PskFilters m_filters;
    std::vector<std::complex<double>> m_mixed; // the decimator's input, twice over
    size_t m_mixedAt = 0;
    int m_untilOutput = 0;
    int m_renormalise = 0;

    // Matched filter at the decimated rate.
    std::vector<std::complex<double>> m_baseband; // ring, also kept for IMD
    size_t m_basebandAt = 0;
    long long m_basebandCount = 0;

    // Symbol timing and carrier.
    double m_samplesPerSymbol = 16.0;
    SymbolTimingLoop m_timing{SymbolTimingLoop::Gains{}, 16.0};
    AfcLoop m_carrier{AfcLoop::Gains{}, 31.25, false, {}};
    std::complex<double> m_lastFiltered{0.0, 0.0};

    // Detection.
    std::complex<double> m_previousSymbol{0.0, 0.0};
    std::complex<double> m_lastSymbol{0.0, 0.0}; // the one before
    long long m_symbols = 0; // since the restart
    double m_power = 0.0;     // smoothed symbol power
    double m_amplitude = 0.0; // smoothed symbol amplitude
    double m_quality = 0.0;
    QpskViterbi m_viterbi;
    double m_slowAmplitude = 0.0; // QPSK's symbols', over longer than a fade
    BpskSequenceDetector m_sequence;
    VaricodeDecoder m_varicode;
    std::array<std::complex<double>, 8> m_vectors{};
    int m_reversals = 0;
    std::vector<RxEvent> m_held; // decoded at a restart, passed on with the next input
};

} // namespace pskengine
