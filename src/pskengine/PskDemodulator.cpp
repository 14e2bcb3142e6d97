#include "pskengine/PskDemodulator.h"
#include "pskengine/PskFilterDesign.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace pskengine {

namespace {

constexpr size_t kRing = 512; // decimated samples kept: the IMD run and the matched filter
constexpr int kImdSymbols = 16;
constexpr long long kAcquireSymbols = 16;
// The decision-directed carrier reference's memory for BPSK.
constexpr double kReferenceMemory = 0.7;
// The same for QPSK's coherent detector; a symbol that falls under this
// fraction of the signal's slow amplitude (a deep fade, where the carrier's
// phase turns fastest) shortens it in proportion.
constexpr double kQpskReferenceMemory = 0.7;
constexpr double kQpskFadeLevel = 0.45;
// The reference lags a carrier still off frequency; its memory is held to
// a lag of at most this many radians (down to differential detection).
constexpr double kQpskMostLag = 0.1;
// Its measure of the channel's drift and of the signal's level averages over
// longer than a fade of an HF channel (tenths of a second to a second).
constexpr double kFadeAverageSeconds = 2.0;

} // namespace

PskDemodulator::PskDemodulator(double rateHz)
    : m_rateHz(rateHz)
{
    configure();
    setFrequencyHz(m_frequencyHz);
}

void PskDemodulator::setCode(int code)
{
    const auto mode = common::PskModeCode::parse(code);
    if (!mode || mode->tune() || *mode == m_mode)
        return;
    m_mode = *mode;
    configure();
}

void PskDemodulator::setClockPpm(double ppm)
{
    if (ppm == m_ppm)
        return;
    m_ppm = ppm;
    const double trueRate = m_rateHz * (1.0 + m_ppm * 1e-6);
    m_samplesPerSymbol = trueRate / baud() / m_filters.decimation;
    m_timing.setSamplesPerSymbol(m_samplesPerSymbol);
    setFrequencyHz(m_frequencyHz);
}

void PskDemodulator::setFrequencyHz(double frequencyHz)
{
    m_frequencyHz = frequencyHz;
    const double trueRate = m_rateHz * (1.0 + m_ppm * 1e-6);
    m_step = std::polar(1.0, -kTwoPi * m_frequencyHz / trueRate);
}

void PskDemodulator::setAfc(bool enabled, double lowHz, double highHz)
{
    m_afc = enabled;
    m_afcLowHz = lowHz;
    m_afcHighHz = highHz;
}

void PskDemodulator::setSquelch(int threshold, int speed)
{
    m_threshold = threshold;
    // Time constant 1000 / speed symbols; 0 is fast, 1 slow.
    const int used = speed == 0 ? 200 : speed == 1 ? 20 : std::clamp(speed, 10, 200);
    m_levelTimeSymbols = 1000.0 / used;
}

void PskDemodulator::configure()
{
    m_filters = designPskFilters({m_rateHz, baud()});
    const double trueRate = m_rateHz * (1.0 + m_ppm * 1e-6);
    m_samplesPerSymbol = trueRate / baud() / m_filters.decimation;
    m_timing = SymbolTimingLoop(SymbolTimingLoop::gainsFor(baud()), m_samplesPerSymbol);
    m_sequence =
        BpskSequenceDetector(m_filters.isiRatio, kReferenceMemory, kFadeAverageSeconds * baud());
    m_carrier = AfcLoop(AfcLoop::gainsFor(baud(), qpsk()), baud(), qpsk(), m_filters.upperEdge);
    restart();
}

void PskDemodulator::restart()
{
    // What the Viterbi decoder still holds was received: pass it on.
    if (qpsk())
        for (const int bit : m_viterbi.flush())
            emitBit(bit, m_held);
    m_mixed.assign(2 * m_filters.decimator.size(), {0.0, 0.0});
    m_mixedAt = 0;
    m_untilOutput = m_filters.decimation;
    m_baseband.assign(kRing, {0.0, 0.0});
    m_basebandAt = 0;
    m_basebandCount = 0;
    m_timing.reset();
    m_carrier.reset();
    m_lastFiltered = {0.0, 0.0};
    m_previousSymbol = {0.0, 0.0};
    m_lastSymbol = {0.0, 0.0};
    m_power = 0.0;
    m_amplitude = 0.0;
    m_quality = 0.0;
    m_symbols = 0;
    m_viterbi.reset();
    m_slowAmplitude = 0.0;
    m_sequence.reset();
    m_varicode.reset();
    m_vectors.fill({0.0, 0.0});
    m_reversals = 0;
}

int PskDemodulator::level() const
{
    return static_cast<int>(std::lround(99.0 * std::clamp(m_quality, 0.0, 1.0)));
}

std::array<int, 16> PskDemodulator::vector() const
{
    std::array<int, 16> pairs{};
    for (size_t i = 0; i < m_vectors.size(); ++i) {
        pairs[2 * i] = static_cast<int>(std::lround(m_vectors[i].real()));
        pairs[2 * i + 1] = static_cast<int>(std::lround(m_vectors[i].imag()));
    }
    return pairs;
}

void PskDemodulator::process(std::span<const float> input, std::vector<RxEvent> &events)
{
    events.insert(events.end(), m_held.begin(), m_held.end());
    m_held.clear();
    const std::vector<double> &taps = m_filters.decimator;
    const size_t length = taps.size();
    for (const float sample : input) {
        // Written twice, so the newest `length` samples always lie in one run.
        const std::complex<double> mixed = m_oscillator * static_cast<double>(sample);
        m_mixed[m_mixedAt] = mixed;
        m_mixed[m_mixedAt + length] = mixed;
        m_mixedAt = m_mixedAt + 1 == length ? 0 : m_mixedAt + 1;
        m_oscillator *= m_step;
        if (--m_untilOutput > 0)
            continue;
        m_untilOutput = m_filters.decimation;
        const std::complex<double> *newest = m_mixed.data() + m_mixedAt;
        double re = 0.0;
        double im = 0.0;
        for (size_t i = 0; i < length; ++i) {
            re += taps[i] * newest[i].real();
            im += taps[i] * newest[i].imag();
        }
        filtered({re, im}, events);
        if (++m_renormalise >= 64) {
            m_renormalise = 0;
            m_oscillator /= std::abs(m_oscillator);
        }
    }
}

void PskDemodulator::filtered(std::complex<double> value, std::vector<RxEvent> &events)
{
    m_baseband[m_basebandAt] = value;
    m_basebandAt = (m_basebandAt + 1) % kRing;
    ++m_basebandCount;
    m_carrier.push(value);
    std::complex<double> matched{0.0, 0.0};
    const std::vector<double> &taps = m_filters.matched;
    for (size_t i = 0; i < taps.size(); ++i)
        matched += taps[i] * m_baseband[(m_basebandAt + kRing - 1 - i) % kRing];

    if (const std::optional<double> t = m_timing.push(std::norm(matched)))
        symbol(m_lastFiltered + *t * (matched - m_lastFiltered), events);
    m_lastFiltered = matched;
}

void PskDemodulator::symbol(std::complex<double> value, std::vector<RxEvent> &events)
{
    ++m_symbols;
    const std::complex<double> change = value * std::conj(m_previousSymbol);
    m_lastSymbol = m_previousSymbol;
    m_previousSymbol = value;
    const double power = std::norm(value);
    // A signal begins after silence (not a dip in noise, which the average
    // rides over): its clock is acquired afresh, its first bits read idle.
    if (power > 100.0 * m_power) {
        m_timing.reacquire();
        m_symbols = 0;
    }
    m_power += (power - m_power) / 16.0;
    m_amplitude += (std::sqrt(power) - m_amplitude) / 16.0;

    // Signal quality: how close each phase change lies to an ideal point.
    const double magnitude = std::abs(change);
    double closeness = 0.0;
    std::complex<double> unit{0.0, 0.0};
    if (magnitude > 1e-12) {
        unit = change / magnitude;
        closeness = qpsk() ? std::real(unit * unit * unit * unit) : std::real(unit * unit);
    }
    m_quality += (closeness - m_quality) / m_levelTimeSymbols;

    for (size_t i = 0; i + 1 < m_vectors.size(); ++i)
        m_vectors[i] = m_vectors[i + 1];
    m_vectors.back() =
        m_amplitude > 1e-12 ? 1000.0 * std::sqrt(power) / m_amplitude * unit : std::complex<double>{};

    const double correctionHz = m_carrier.update(change);
    if (m_afc)
        setFrequencyHz(std::clamp(m_frequencyHz + correctionHz, m_afcLowHz, m_afcHighHz));

    const bool reversal = std::real(change) < 0.0 && std::fabs(std::real(change)) >
                                                         std::fabs(std::imag(change));
    m_reversals = reversal ? m_reversals + 1 : 0;
    if (m_imdEnabled && m_reversals >= kImdSymbols && squelchOpen()) {
        measureImd(events);
        m_reversals = 0;
    }

    // A symbol next to silence (a signal's start or end) carries no phase
    // change. Only a deep drop counts: near the noise floor a symbol's
    // amplitude often falls to a third of its neighbour's, and reading that
    // as silence would lose some 2.5 dB of sensitivity.
    const double weaker = std::min(power, std::norm(m_lastSymbol));
    const double stronger = std::max(power, std::norm(m_lastSymbol));
    const bool nextToSilence = weaker < 0.01 * stronger;
    if (qpsk()) {
        // Silence is no decision at all.
        const std::complex<double> soft =
            nextToSilence ? std::complex<double>{} : m_mode.lsb() ? std::conj(value) : value;
        const double size = std::abs(soft);
        m_slowAmplitude += (size - m_slowAmplitude) / (kFadeAverageSeconds * baud());
        // A memory m lags a turn of w radians a symbol by w m / (1 - m).
        const double turn = kTwoPi * m_carrier.agreement() * m_carrier.agreement() *
                            std::fabs(m_carrier.phaseOffsetHz()) / baud();
        // While the band edges pull the carrier in, its offset is unknown.
        const double lagged = !m_carrier.settled() ? 0.0
                              : turn > 0.0          ? kQpskMostLag / (turn + kQpskMostLag)
                                                    : 1.0;
        const double memory =
            std::min(kQpskReferenceMemory, lagged) *
            (m_slowAmplitude > 0.0 ? std::min(1.0, size / (kQpskFadeLevel * m_slowAmplitude))
                                   : 1.0);
        const double scale = std::sqrt(m_power);
        const int bit = m_viterbi.pushSymbol(scale > 1e-12 ? soft / scale : soft, memory,
                                             m_filters.isiRatio);
        if (bit >= 0)
            emitBit(bit, events);
    } else {
        // Next to silence reads as idle.
        const int bit = m_sequence.push(value, nextToSilence);
        if (bit >= 0)
            emitBit(bit, events);
    }
}

void PskDemodulator::emitBit(int bit, std::vector<RxEvent> &events)
{
    // Until the symbol clock has settled, bits are taken as idle; they come
    // out of either Viterbi decoder that many symbols late.
    const long long settled =
        kAcquireSymbols +
        (qpsk() ? QpskViterbi::kDelayBits : BpskSequenceDetector::kDelaySymbols);
    const int character = m_varicode.push(m_symbols > settled ? bit : 0);
    // A NUL from noise would stall a reader: never passed on.
    if (character > 0 && squelchOpen())
        events.push_back({RxEvent::Kind::Character, character});
}

void PskDemodulator::measureImd(std::vector<RxEvent> &events)
{
    // The run's input before the matched filter: the idle's two tones at
    // +-B/2 against the third-order products at +-3B/2.
    const auto count = static_cast<size_t>(std::lround(kImdSymbols * m_samplesPerSymbol));
    const size_t delay = m_filters.matched.size() / 2;
    if (m_basebandCount < static_cast<long long>(count + delay) || count + delay > kRing)
        return;
    std::array<std::complex<double>, 4> sums{};
    const std::array<double, 4> cycles{0.5, -0.5, 1.5, -1.5};
    const size_t first = (m_basebandAt + kRing - delay - count) % kRing;
    for (size_t n = 0; n < count; ++n) {
        const std::complex<double> x = m_baseband[(first + n) % kRing];
        for (size_t k = 0; k < 4; ++k)
            sums[k] += x * std::polar(1.0, -kTwoPi * cycles[k] * n / m_samplesPerSymbol);
    }
    const double fundamental = std::norm(sums[0]) + std::norm(sums[1]);
    const double third = std::norm(sums[2]) + std::norm(sums[3]);
    if (fundamental <= 0.0)
        return;
    const double db = third > 0.0 ? 10.0 * std::log10(third / fundamental) : -99.0;
    events.push_back({RxEvent::Kind::Imd, static_cast<int>(std::lround(std::max(-99.0, db)))});
}

} // namespace pskengine
