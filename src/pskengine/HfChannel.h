#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <vector>

namespace pskengine {

// The Watterson model of an HF channel (as ITU-R F.1487 and its CCIR
// predecessor Rec. 520 define it): independent paths, each delayed and
// multiplied by a complex Gaussian gain whose power spectrum is a Gaussian of
// two-sided spread S = 2 sigma, applied to the analytic signal. Nothing here
// depends on the modulation: any test signal at any rate may go through it.
struct HfPath
{
    double delayMs = 0.0;    // >= 0, rounded to whole samples
    double spreadHz = 0.0;   // two-sided Doppler spread, >= 0; 0: the path does not fade
    double powerShare = 1.0; // > 0, relative to the other paths
};

struct HfChannelModel
{
    std::vector<HfPath> paths; // at least one
};

// "good" (0.5 ms, 0.1 Hz), "moderate" (1 ms, 0.5 Hz), "poor" (2 ms, 1 Hz),
// "flutter" (0.5 ms, 10 Hz): two paths of equal mean power, the second
// delayed by the given time; nullopt for another name.
std::optional<HfChannelModel> hfChannelPreset(std::string_view name);
// Two paths of equal mean power delayMs apart, both with spreadHz; one path
// when delayMs is 0. With both 0 the channel gives back its input.
HfChannelModel customHfChannel(double delayMs, double spreadHz);

// The channel's filters, designed once; HfChannel only runs them.
struct HfChannelDesign
{
    struct Path
    {
        int delaySamples = 0;
        double amplitude = 1.0; // sqrt of the path's share of the mean power
        // A fading path's gain runs at rateHz / interpolation: complex white
        // noise through `doppler` (sum of squares 1, so the gain's mean power
        // is 1 before `amplitude`), linearly interpolated up to rateHz.
        int interpolation = 1;
        std::vector<double> doppler; // empty: the path does not fade
    };
    double rateHz = 8000.0;
    // The analytic signal's imaginary part: a Kaiser-windowed Hilbert
    // transformer, odd length, flat from kHilbertEdgeHz to rateHz/2 - kHilbertEdgeHz.
    std::vector<double> hilbert;
    std::vector<Path> paths;
};

// The Hilbert transformer's ripple, and where it leaves the band: below this
// and above the rate's half less this, a signal loses its image rejection.
inline constexpr double kHilbertEdgeHz = 150.0;
inline constexpr double kHilbertStopDb = 60.0;
// A fading path's gain is computed at this many times its spread (the
// Gaussian spectrum is below -90 dB at a third of that rate, so linear
// interpolation's images stay near -40 dB).
inline constexpr double kDopplerRatePerSpread = 64.0;
// The Doppler filter spans this many standard deviations of its Gaussian
// impulse response either side (its tails then lie below 3e-4 of the peak).
inline constexpr double kDopplerSpanSigmas = 4.0;

// rateHz > 2 kHilbertEdgeHz; paths as HfPath states.
HfChannelDesign designHfChannel(const HfChannelModel &model, double rateHz);

// Runs a designed channel on a stream of samples. The output lags the input
// by latencySamples() (the Hilbert transformer's half length); the paths'
// delays come on top. One seed gives one fading, whatever the signal.
class HfChannel
{
public:
    HfChannel(HfChannelDesign design, std::uint64_t seed);

    int latencySamples() const { return static_cast<int>(m_design.hilbert.size() / 2); }
    // in and out of one size; they may be the same span.
    void process(std::span<const float> in, std::span<float> out);
    // The channel's power gain now at an audio frequency (mean 1 over time),
    // for a signal sent latencySamples() ago.
    double powerGain(double frequencyHz) const;

private:
    struct PathState
    {
        std::mt19937_64 random;
        std::vector<std::complex<double>> noise; // the Doppler filter's input, twice over
        size_t noiseAt = 0;
        std::complex<double> from{1.0, 0.0}; // the gain at the last low-rate step
        std::complex<double> to{1.0, 0.0};   // and at the next
        int step = 0;                        // samples since `from`
        std::complex<double> gain{1.0, 0.0};
    };
    // The Doppler filter's next output, a new noise sample in.
    static std::complex<double> nextGainInto(PathState &state, const HfChannelDesign::Path &path);

    HfChannelDesign m_design;
    std::vector<PathState> m_paths;
    std::vector<double> m_input;                 // the real input, twice over
    std::vector<std::complex<double>> m_analytic; // recent analytic samples, a ring
    size_t m_inputAt = 0;
    size_t m_analyticAt = 0;
};

// The whole signal through a channel, aligned with the input (latency
// removed) and as long. gainTrace, when given, receives the power gain at
// traceHz for every sample of the signal.
std::vector<float> applyHfChannel(std::span<const float> input, const HfChannelDesign &design,
                                  std::uint64_t seed, double traceHz = 0.0,
                                  std::vector<float> *gainTrace = nullptr);

} // namespace pskengine
