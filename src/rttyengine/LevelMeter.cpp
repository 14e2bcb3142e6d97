#include "rttyengine/LevelMeter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rttyengine {

namespace {

constexpr double kNoiseBandHz = 3000.0;
// Keying moves part of a signal's power outside baud-wide filters; measured
// on the project's RTTY signals at every speed.
constexpr double kKeyingLoss = 0.86;
constexpr double kLowestProbeHz = 100.0;
constexpr double kHighestProbeHz = 3900.0;
constexpr double kNearProbeBaud = 5.0;
constexpr double kFarProbeBaud = 7.0;

} // namespace

void ToneFilter::setup(double toneHz, int lengthSamples, double rateHz)
{
    m_rotation = std::polar(1.0, -2.0 * std::numbers::pi * toneHz / rateHz);
    m_phasor = {1.0, 0.0};
    m_ring.assign(std::size_t(std::max(1, lengthSamples)), {0.0, 0.0});
    m_sum = m_last = {0.0, 0.0};
    m_at = 0;
    m_steps = 0;
}

void ToneFilter::retune(double toneHz, double rateHz)
{
    m_rotation = std::polar(1.0, -2.0 * std::numbers::pi * toneHz / rateHz);
}

std::complex<double> ToneFilter::step(double x)
{
    const std::complex<double> mixed = x * m_phasor;
    m_sum += mixed - m_ring[m_at];
    m_ring[m_at] = mixed;
    m_at = m_at + 1 == m_ring.size() ? 0 : m_at + 1;
    m_phasor *= m_rotation;
    // Keep the phasor on the unit circle and the running sum exact.
    if (++m_steps == 4096) {
        m_steps = 0;
        m_phasor /= std::abs(m_phasor);
        m_sum = {0.0, 0.0};
        for (const auto &v : m_ring)
            m_sum += v;
    }
    m_last = m_sum / double(m_ring.size());
    return m_last;
}

double ToneFilter::realOutput() const
{
    // The phasor has moved on by one step; undo it for this sample's phase.
    return 2.0 * (m_last * std::conj(m_phasor * std::conj(m_rotation))).real();
}

int LevelMeter::levelForSnr(double snrDb)
{
    return int(std::clamp(std::lround(50.0 * (snrDb + 15.0)), 0L, 1023L));
}

void LevelMeter::setup(double markHz, double spaceHz, double baud)
{
    const int length = std::max(8, int(std::lround(kRateHz / std::max(baud, 1.0))));
    const double low = std::min(markHz, spaceHz);
    const double high = std::max(markHz, spaceHz);
    const std::array<double, 4> probes{
        std::max(kLowestProbeHz, low - kNearProbeBaud * baud),
        std::max(kLowestProbeHz, low - kFarProbeBaud * baud),
        std::min(kHighestProbeHz, high + kNearProbeBaud * baud),
        std::min(kHighestProbeHz, high + kFarProbeBaud * baud)};
    if (length == m_length && m_mark.length() == std::size_t(length)) {
        m_mark.retune(markHz, kRateHz);
        m_space.retune(spaceHz, kRateHz);
        for (std::size_t i = 0; i < probes.size(); ++i)
            m_probes[i].retune(probes[i], kRateHz);
        return;
    }
    m_length = length;
    m_mark.setup(markHz, m_length, kRateHz);
    m_space.setup(spaceHz, m_length, kRateHz);
    for (std::size_t i = 0; i < probes.size(); ++i)
        m_probes[i].setup(probes[i], m_length, kRateHz);
    m_tone = m_noise = 0.0;
    m_count = 0;
    m_smoothed = false;
}

bool LevelMeter::step(double x)
{
    m_tone += std::norm(m_mark.step(x)) + std::norm(m_space.step(x));
    double noise = 0.0;
    for (ToneFilter &probe : m_probes)
        noise += std::norm(probe.step(x));
    m_noise += noise / 2.0; // as much noise as the two tone filters hold
    if (++m_count < kReportSamples)
        return false;
    const double tone = m_tone / m_count;
    const double noiseNow = m_noise / m_count;
    m_tone = m_noise = 0.0;
    m_count = 0;
    if (!m_smoothed) {
        m_smoothTone = tone;
        m_smoothNoise = noiseNow;
        m_smoothed = true;
    } else {
        m_smoothTone += kSmoothing * (tone - m_smoothTone);
        m_smoothNoise += kSmoothing * (noiseNow - m_smoothNoise);
    }

    // Both sides as the filters see them, halved by the mixing (ToneFilter):
    // the signal's power net of the noise in its two filters, and the noise
    // density from the probes, whose noise bandwidth is the rate / length.
    const double signal = (m_smoothTone - m_smoothNoise) / kKeyingLoss;
    const double density = m_smoothNoise / 2.0 * m_length / kRateHz;
    if (signal <= 0.0 || density <= 0.0)
        m_snrDb = signal > 0.0 ? 100.0 : -100.0;
    else
        m_snrDb = 10.0 * std::log10(signal / (density * kNoiseBandHz));
    m_level = levelForSnr(m_snrDb);
    return true;
}

} // namespace rttyengine
