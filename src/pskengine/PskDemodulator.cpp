#include "pskengine/PskDemodulator.h"

#include <algorithm>
#include <cmath>

namespace pskengine {

namespace {

constexpr size_t kRing = 512; // decimated samples kept: the IMD run and the matched filter
constexpr double kTwoPi = 2.0 * M_PI;
constexpr int kImdSymbols = 16;
constexpr long long kAcquireSymbols = 16;

std::vector<double> hannTaps(int length)
{
    std::vector<double> taps(static_cast<size_t>(length));
    double sum = 0.0;
    for (int i = 0; i < length; ++i) {
        taps[static_cast<size_t>(i)] = 0.5 - 0.5 * std::cos(kTwoPi * (i + 0.5) / length);
        sum += taps[static_cast<size_t>(i)];
    }
    for (double &tap : taps)
        tap /= sum;
    return taps;
}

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
    m_samplesPerSymbol = trueRate / baud() / m_decimation;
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
    // 16 samples a symbol after decimation at every speed.
    m_decimation = static_cast<int>(std::lround(m_rateHz / baud() / 16.0));
    m_decimation = std::max(1, m_decimation);
    m_decimationTaps = hannTaps(2 * m_decimation);
    const double trueRate = m_rateHz * (1.0 + m_ppm * 1e-6);
    m_samplesPerSymbol = trueRate / baud() / m_decimation;
    // The transmitted symbol is a raised cosine two symbols long; a filter
    // of 1.5 symbols lets less of the neighbours in, and gains more by that
    // than the full match gains in noise.
    m_matchedTaps = hannTaps(24);
    restart();
}

void PskDemodulator::restart()
{
    // What the Viterbi decoder still holds was received: pass it on.
    if (qpsk())
        for (const int bit : m_viterbi.flush())
            emitBit(bit, m_held);
    m_mixed.assign(m_decimationTaps.size(), {0.0, 0.0});
    m_mixedAt = 0;
    m_untilOutput = m_decimation;
    m_baseband.assign(kRing, {0.0, 0.0});
    m_basebandAt = 0;
    m_basebandCount = 0;
    m_symbolPosition = 0.0;
    m_timing = {0.0, 0.0};
    m_lastFiltered = {0.0, 0.0};
    m_previousSymbol = {0.0, 0.0};
    m_lastSymbol = {0.0, 0.0};
    m_power = 0.0;
    m_amplitude = 0.0;
    m_quality = 0.0;
    m_rotation = {0.0, 0.0};
    m_reference = {0.0, 0.0};
    m_symbols = 0;
    m_viterbi.reset();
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
    const size_t taps = m_mixed.size();
    for (const float sample : input) {
        m_mixed[m_mixedAt] = m_oscillator * static_cast<double>(sample);
        m_mixedAt = (m_mixedAt + 1) % taps;
        m_oscillator *= m_step;
        if (--m_untilOutput > 0)
            continue;
        m_untilOutput = m_decimation;
        std::complex<double> sum{0.0, 0.0};
        for (size_t i = 0; i < taps; ++i)
            sum += m_decimationTaps[i] * m_mixed[(m_mixedAt + i) % taps];
        filtered(sum, events);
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
    std::complex<double> matched{0.0, 0.0};
    const size_t length = m_matchedTaps.size();
    for (size_t i = 0; i < length; ++i)
        matched += m_matchedTaps[i] * m_baseband[(m_basebandAt + kRing - 1 - i) % kRing];

    // The symbol clock is pulled towards where the filtered energy peaks
    // within the symbol: the phase of its first harmonic over the clock.
    const double energy = std::norm(matched);
    const double alpha = 1.0 / (16.0 * m_samplesPerSymbol);
    m_timing += alpha * (energy * std::polar(1.0, -kTwoPi * m_symbolPosition) - m_timing);
    const double previous = m_symbolPosition;
    m_symbolPosition += 1.0 / m_samplesPerSymbol;
    if (m_symbolPosition >= 1.0) {
        // The instant lies between the last sample and this one.
        m_symbolPosition -= 1.0;
        const double t = (1.0 - previous) / (1.0 - previous + m_symbolPosition);
        symbol(m_lastFiltered + t * (matched - m_lastFiltered), events);
        // The energy peaks at -arg; a position pulled below 0 only waits longer.
        // Pulled in fast while acquiring, gently after.
        if (std::abs(m_timing) > 0.0)
            m_symbolPosition +=
                (m_symbols < kAcquireSymbols * 2 ? 0.1 : 0.02) * std::arg(m_timing) / kTwoPi;
    }
    m_lastFiltered = matched;
}

void PskDemodulator::symbol(std::complex<double> value, std::vector<RxEvent> &events)
{
    ++m_symbols;
    const std::complex<double> change = value * std::conj(m_previousSymbol);
    m_lastSymbol = m_previousSymbol;
    m_previousSymbol = value;
    // BPSK decides against a reference averaged over the last symbols, each
    // turned by its decision: less noisy than the last symbol alone.
    const std::complex<double> decision = value * std::conj(m_reference);
    m_reference = value + 0.5 * (std::real(decision) >= 0.0 ? 1.0 : -1.0) * m_reference;
    const double power = std::norm(value);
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

    // The carrier loop follows once locked: on a level, or on a steady
    // rotation of the phase changes, which is a carrier off frequency.
    if (magnitude > 1e-12)
        m_rotation += ((qpsk() ? unit * unit * unit * unit : unit * unit) - m_rotation) / 8.0;
    if (m_afc && (level() >= kLockLevel || std::abs(m_rotation) >= 0.5)) {
        const double error = std::arg(m_rotation) / (qpsk() ? 4.0 : 2.0);
        const double errorHz = error / kTwoPi * baud();
        setFrequencyHz(std::clamp(m_frequencyHz + errorHz / 8.0, m_afcLowHz, m_afcHighHz));
    }

    const bool reversal = std::real(change) < 0.0 && std::fabs(std::real(change)) >
                                                         std::fabs(std::imag(change));
    m_reversals = reversal ? m_reversals + 1 : 0;
    if (m_imdEnabled && m_reversals >= kImdSymbols && squelchOpen()) {
        measureImd(events);
        m_reversals = 0;
    }

    if (qpsk()) {
        const std::complex<double> soft = m_mode.lsb() ? std::conj(change) : change;
        const int bit = m_viterbi.push(m_power > 1e-24 ? soft / m_power : soft);
        if (bit >= 0)
            emitBit(bit, events);
    } else {
        // A symbol next to silence (a signal's start or end) reads as idle.
        // Only a deep drop counts: near the noise floor a symbol's amplitude
        // often falls to a third of its neighbour's, and reading that as idle
        // would lose some 2.5 dB of sensitivity.
        const double weaker = std::min(power, std::norm(m_lastSymbol));
        const double stronger = std::max(power, std::norm(m_lastSymbol));
        const bool steady = std::real(decision) > 0.0 && weaker >= 0.01 * stronger;
        emitBit(steady ? 1 : 0, events);
    }
}

void PskDemodulator::emitBit(int bit, std::vector<RxEvent> &events)
{
    // Until the symbol clock has settled, bits are taken as idle.
    const int character = m_varicode.push(m_symbols > kAcquireSymbols ? bit : 0);
    // A NUL from noise would stall a reader: never passed on.
    if (character > 0 && squelchOpen())
        events.push_back({RxEvent::Kind::Character, character});
}

void PskDemodulator::measureImd(std::vector<RxEvent> &events)
{
    // The run's input before the matched filter: the idle's two tones at
    // +-B/2 against the third-order products at +-3B/2.
    const auto count = static_cast<size_t>(std::lround(kImdSymbols * m_samplesPerSymbol));
    const size_t delay = m_matchedTaps.size() / 2;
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
