#pragma once

#include <array>
#include <complex>
#include <vector>

namespace rttyengine {

// A tone filter one baud wide: the input mixed down from the tone and
// averaged over one bit. Its output power is half the tone's power (a
// tone of amplitude A gives |average| = A / 2).
class ToneFilter
{
public:
    void setup(double toneHz, int lengthSamples, double rateHz);
    // A new tone; what the average holds stays.
    void retune(double toneHz, double rateHz);
    std::size_t length() const { return m_ring.size(); }
    // One sample; the averaged baseband value.
    std::complex<double> step(double x);
    // The band-pass output belonging to the last step: the average mixed
    // back up to the tone, so a tone of amplitude A swings within ±A.
    double realOutput() const;

private:
    std::complex<double> m_phasor{1.0, 0.0};
    std::complex<double> m_rotation{1.0, 0.0};
    std::vector<std::complex<double>> m_ring;
    std::complex<double> m_sum{0.0, 0.0};
    std::complex<double> m_last{0.0, 0.0};
    std::size_t m_at = 0;
    int m_steps = 0;
};

// The signal level the engine reports, from the power in baud-wide filters
// on the two tones against the noise density of four like filters just
// outside the pair (5 and 7 baud out, beyond the keying's sidebands): S/N in dB in 3000 Hz, then 50 × (S/N + 15) within
// 0..1023. Fed at kRateHz; a reading every kReportSamples.
class LevelMeter
{
public:
    static constexpr double kRateHz = 8000.0;
    static constexpr int kReportSamples = 400; // 50 ms
    // Readings are smoothed exponentially over about 200 ms.
    static constexpr double kSmoothing = 0.25;

    // Filters one baud long; at the same speed only the tones move and the
    // smoothed readings stay.
    void setup(double markHz, double spaceHz, double baud);
    // True when a new reading is ready.
    bool step(double x);
    int level() const { return m_level; }
    double snrDb() const { return m_snrDb; }
    const ToneFilter &mark() const { return m_mark; }
    const ToneFilter &space() const { return m_space; }

    static int levelForSnr(double snrDb);

private:
    ToneFilter m_mark, m_space;
    std::array<ToneFilter, 4> m_probes; // two below the pair, two above
    int m_length = 176;
    double m_tone = 0.0, m_noise = 0.0; // this report's sums
    int m_count = 0;
    double m_smoothTone = 0.0, m_smoothNoise = 0.0;
    bool m_smoothed = false;
    int m_level = 0;
    double m_snrDb = -100.0;
};

} // namespace rttyengine
