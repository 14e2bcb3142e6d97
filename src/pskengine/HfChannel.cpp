#include "pskengine/HfChannel.h"

#include "platform/Bessel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pskengine {

namespace {

constexpr double kChannelTwoPi = 2.0 * std::numbers::pi;

struct ChannelPreset
{
    std::string_view name;
    double delayMs;
    double spreadHz;
};

constexpr ChannelPreset kChannelPresets[] = {
    {"good", 0.5, 0.1},
    {"moderate", 1.0, 0.5},
    {"poor", 2.0, 1.0},
    {"flutter", 0.5, 10.0},
};

// Kaiser's length and shape for a Hilbert transformer, which is a half-band
// low-pass moved to a quarter of the rate: its transition is twice the edge.
std::vector<double> channelHilbertTaps(double rateHz)
{
    const double transition = kChannelTwoPi * 2.0 * kHilbertEdgeHz / rateHz;
    int half = static_cast<int>(std::ceil((kHilbertStopDb - 7.95) / (2.285 * transition) / 2.0));
    half += half % 2 == 0 ? 1 : 0; // odd, so the outermost taps are not zero
    const double beta = 0.1102 * (kHilbertStopDb - 8.7);
    std::vector<double> taps(static_cast<size_t>(2 * half + 1), 0.0);
    for (int k = -half; k <= half; ++k) {
        if (k % 2 == 0)
            continue;
        const double r = static_cast<double>(k) / half;
        const double window = platform::besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) /
                              platform::besselI0(beta);
        taps[static_cast<size_t>(k + half)] = 2.0 / (std::numbers::pi * k) * window;
    }
    return taps;
}

// A Gaussian impulse response exp(-n^2 / 2 t^2) has the power spectrum
// exp(-f^2 / 2 sigma^2) with sigma = 1 / (2 sqrt 2 pi t).
std::vector<double> channelDopplerTaps(double sigmaHz, double lowRateHz)
{
    const double sigmaSamples = lowRateHz / (2.0 * std::numbers::sqrt2 * std::numbers::pi * sigmaHz);
    const int half = static_cast<int>(std::ceil(kDopplerSpanSigmas * sigmaSamples));
    std::vector<double> taps(static_cast<size_t>(2 * half + 1));
    double energy = 0.0;
    for (int n = -half; n <= half; ++n) {
        const double tap = std::exp(-0.5 * n * n / (sigmaSamples * sigmaSamples));
        taps[static_cast<size_t>(n + half)] = tap;
        energy += tap * tap;
    }
    for (double &tap : taps)
        tap /= std::sqrt(energy);
    return taps;
}

// A complex Gaussian of mean power 1 by Box-Muller on the generator's raw
// output: the same numbers on every platform.
std::complex<double> channelGaussian(std::mt19937_64 &random)
{
    const auto uniform = [&] {
        return (static_cast<double>(random() >> 11) + 0.5) * (1.0 / 9007199254740992.0);
    };
    const double radius = std::sqrt(-std::log(uniform()));
    return std::polar(radius, kChannelTwoPi * uniform());
}

} // namespace

std::optional<HfChannelModel> hfChannelPreset(std::string_view name)
{
    for (const ChannelPreset &preset : kChannelPresets)
        if (preset.name == name)
            return customHfChannel(preset.delayMs, preset.spreadHz);
    return std::nullopt;
}

HfChannelModel customHfChannel(double delayMs, double spreadHz)
{
    HfChannelModel model;
    model.paths.push_back({0.0, spreadHz, 1.0});
    if (delayMs > 0.0)
        model.paths.push_back({delayMs, spreadHz, 1.0});
    return model;
}

HfChannelDesign designHfChannel(const HfChannelModel &model, double rateHz)
{
    HfChannelDesign design;
    design.rateHz = rateHz;
    design.hilbert = channelHilbertTaps(rateHz);
    double total = 0.0;
    for (const HfPath &path : model.paths)
        total += path.powerShare;
    for (const HfPath &path : model.paths) {
        HfChannelDesign::Path designed;
        designed.delaySamples = static_cast<int>(std::lround(path.delayMs * 1e-3 * rateHz));
        designed.amplitude = std::sqrt(path.powerShare / total);
        if (path.spreadHz > 0.0) {
            designed.interpolation = std::max(
                1, static_cast<int>(std::lround(rateHz / (kDopplerRatePerSpread * path.spreadHz))));
            designed.doppler =
                channelDopplerTaps(path.spreadHz / 2.0, rateHz / designed.interpolation);
        }
        design.paths.push_back(std::move(designed));
    }
    return design;
}

HfChannel::HfChannel(HfChannelDesign design, std::uint64_t seed)
    : m_design(std::move(design))
{
    int longest = 0;
    std::seed_seq paths{seed, seed >> 32};
    std::vector<std::uint32_t> seeds(2 * m_design.paths.size());
    paths.generate(seeds.begin(), seeds.end());
    for (size_t i = 0; i < m_design.paths.size(); ++i) {
        const HfChannelDesign::Path &path = m_design.paths[i];
        longest = std::max(longest, path.delaySamples);
        PathState state;
        state.random.seed((static_cast<std::uint64_t>(seeds[2 * i]) << 32) | seeds[2 * i + 1]);
        if (!path.doppler.empty()) {
            // Filled with noise first, so the gain is stationary from the first sample.
            state.noise.assign(2 * path.doppler.size(), {});
            for (size_t n = 0; n + 1 < path.doppler.size(); ++n)
                nextGainInto(state, path);
            state.from = nextGainInto(state, path);
            state.to = nextGainInto(state, path);
            state.gain = state.from;
        }
        m_paths.push_back(std::move(state));
    }
    m_input.assign(2 * m_design.hilbert.size(), 0.0);
    m_analytic.assign(static_cast<size_t>(longest) + 1, {});
}

std::complex<double> HfChannel::nextGainInto(PathState &state, const HfChannelDesign::Path &path)
{
    const size_t length = path.doppler.size();
    const std::complex<double> w = channelGaussian(state.random);
    state.noise[state.noiseAt] = w;
    state.noise[state.noiseAt + length] = w;
    state.noiseAt = state.noiseAt + 1 == length ? 0 : state.noiseAt + 1;
    const std::complex<double> *oldest = state.noise.data() + state.noiseAt;
    std::complex<double> sum{0.0, 0.0};
    for (size_t k = 0; k < length; ++k)
        sum += path.doppler[k] * oldest[k];
    return sum;
}

void HfChannel::process(std::span<const float> in, std::span<float> out)
{
    const std::vector<double> &hilbert = m_design.hilbert;
    const size_t length = hilbert.size();
    const size_t middle = length / 2;
    for (size_t n = 0; n < in.size(); ++n) {
        const double x = in[n];
        m_input[m_inputAt] = x;
        m_input[m_inputAt + length] = x;
        m_inputAt = m_inputAt + 1 == length ? 0 : m_inputAt + 1;
        // Oldest first; every other tap of the transformer is zero.
        const double *oldest = m_input.data() + m_inputAt;
        double imaginary = 0.0;
        for (size_t k = 0; k < length; k += 2)
            imaginary += hilbert[length - 1 - k] * oldest[k];
        m_analytic[m_analyticAt] = {oldest[middle], imaginary};

        double y = 0.0;
        for (size_t i = 0; i < m_paths.size(); ++i) {
            const HfChannelDesign::Path &path = m_design.paths[i];
            PathState &state = m_paths[i];
            if (!path.doppler.empty()) {
                state.gain = state.from + (state.to - state.from) *
                                              (static_cast<double>(state.step) / path.interpolation);
                if (++state.step == path.interpolation) {
                    state.step = 0;
                    state.from = state.to;
                    state.to = nextGainInto(state, path);
                }
            }
            const size_t at =
                (m_analyticAt + m_analytic.size() - static_cast<size_t>(path.delaySamples)) %
                m_analytic.size();
            y += path.amplitude * std::real(state.gain * m_analytic[at]);
        }
        m_analyticAt = (m_analyticAt + 1) % m_analytic.size();
        out[n] = static_cast<float>(y);
    }
}

double HfChannel::powerGain(double frequencyHz) const
{
    std::complex<double> sum{0.0, 0.0};
    for (size_t i = 0; i < m_paths.size(); ++i) {
        const HfChannelDesign::Path &path = m_design.paths[i];
        sum += path.amplitude * m_paths[i].gain *
               std::polar(1.0, -kChannelTwoPi * frequencyHz * path.delaySamples / m_design.rateHz);
    }
    return std::norm(sum);
}

std::vector<float> applyHfChannel(std::span<const float> input, const HfChannelDesign &design,
                                  std::uint64_t seed, double traceHz, std::vector<float> *gainTrace)
{
    HfChannel channel(design, seed);
    const auto latency = static_cast<size_t>(channel.latencySamples());
    std::vector<float> output(input.size());
    if (gainTrace)
        gainTrace->assign(input.size(), 0.0f);
    float y = 0.0f;
    for (size_t n = 0; n < input.size() + latency; ++n) {
        const float x = n < input.size() ? input[n] : 0.0f;
        channel.process(std::span<const float>(&x, 1), std::span<float>(&y, 1));
        if (n < latency)
            continue;
        output[n - latency] = y;
        if (gainTrace)
            (*gainTrace)[n - latency] = static_cast<float>(channel.powerGain(traceHz));
    }
    return output;
}

} // namespace pskengine
