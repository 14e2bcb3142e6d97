#include "pskengine/PskSignal.h"

#include "pskengine/Transmitter.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace pskengine {

namespace {

constexpr size_t kBlock = 512;
constexpr int kNoiseTaps = 511;
constexpr double kNoiseLowHz = 300.0;
constexpr double kNoiseHighHz = 3300.0;
constexpr float kClipLimit = 32767.0f / 32768.0f;

// Band-pass taps: the difference of two windowed-sinc low-passes (Blackman).
std::vector<double> bandPassTaps()
{
    std::vector<double> taps(kNoiseTaps);
    const int middle = kNoiseTaps / 2;
    const double low = kNoiseLowHz / kSignalRateHz;
    const double high = kNoiseHighHz / kSignalRateHz;
    for (int n = 0; n < kNoiseTaps; ++n) {
        const int k = n - middle;
        const auto lowPass = [k](double cutoff) {
            return k == 0 ? 2.0 * cutoff : std::sin(2.0 * M_PI * cutoff * k) / (M_PI * k);
        };
        const double window = 0.42 - 0.5 * std::cos(2.0 * M_PI * n / (kNoiseTaps - 1)) +
                              0.08 * std::cos(4.0 * M_PI * n / (kNoiseTaps - 1));
        taps[static_cast<size_t>(n)] = (lowPass(high) - lowPass(low)) * window;
    }
    return taps;
}

// A faded signal's peaks may pass full scale: all of it is scaled down.
void fitToFullScale(std::vector<float> &samples)
{
    float peak = 0.0f;
    for (const float s : samples)
        peak = std::max(peak, std::abs(s));
    if (peak > kClipLimit)
        for (float &s : samples)
            s *= kClipLimit / peak;
}

double meanPower(const std::vector<double> &samples)
{
    double sum = 0.0;
    for (const double s : samples)
        sum += s * s;
    return samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
}

} // namespace

std::optional<int> transmitCodeFor(std::string_view mode, bool lsb)
{
    using common::PskModeCode;
    using common::PskVariant;
    struct Mode
    {
        std::string_view name;
        PskVariant variant;
        bool qpsk;
    };
    constexpr Mode kModes[] = {
        {"bpsk31", PskVariant::PSK31, false},   {"qpsk31", PskVariant::PSK31, true},
        {"bpsk63", PskVariant::PSK63, false},   {"qpsk63", PskVariant::PSK63, true},
        {"bpsk125", PskVariant::PSK125, false}, {"qpsk125", PskVariant::PSK125, true}};
    for (const Mode &m : kModes) {
        if (m.name != mode)
            continue;
        const auto modulation = !m.qpsk ? PskModeCode::Modulation::Bpsk
                                : lsb   ? PskModeCode::Modulation::QpskLsb
                                        : PskModeCode::Modulation::QpskUsb;
        return PskModeCode(m.variant, modulation).code();
    }
    return std::nullopt;
}

std::vector<float> generatePskSignal(const PskSignalOptions &options)
{
    return generatePskTestSignal(options).samples;
}

PskTestSignal generatePskTestSignal(const PskSignalOptions &options)
{
    Transmitter transmitter(kSignalRateHz);
    transmitter.setClockPpm(options.clockPpm);
    transmitter.setFrequencyHz(options.frequencyHz);
    PskTestSignal signal;
    std::vector<float> &samples = signal.samples;
    if (!transmitter.start(options.code))
        return signal;

    std::vector<float> block(kBlock);
    std::vector<TxEvent> events;
    const auto renderFor = [&](double seconds) {
        const auto until = samples.size() + static_cast<size_t>(seconds * kSignalRateHz);
        while (samples.size() < until) {
            events.clear();
            transmitter.render(block, static_cast<long long>(samples.size()), events);
            samples.insert(samples.end(), block.begin(), block.end());
        }
    };
    const auto renderUntil = [&](auto done) {
        while (!done()) {
            events.clear();
            transmitter.render(block, static_cast<long long>(samples.size()), events);
            samples.insert(samples.end(), block.begin(), block.end());
        }
    };

    renderFor(options.idleSeconds);
    for (const char c : options.text)
        transmitter.sendCharacter(static_cast<std::uint8_t>(c));
    renderUntil([&] {
        for (const TxEvent &event : events)
            if (event.kind == TxEvent::Kind::Echo)
                signal.characterEnds.push_back(event.sample);
        events.clear();
        return signal.characterEnds.size() >= options.text.size();
    });
    renderFor(options.idleAfterSeconds.value_or(options.idleSeconds));
    transmitter.sendAutoStop();
    long long end = -1;
    renderUntil([&] {
        for (const TxEvent &event : events)
            if (event.kind == TxEvent::Kind::Finished)
                end = event.sample;
        return end >= 0;
    });
    samples.resize(static_cast<size_t>(end));

    if (options.channel)
        samples = applyHfChannel(samples, designHfChannel(*options.channel, kSignalRateHz),
                                 options.channelSeed, options.frequencyHz, &signal.channelGain);
    // Either fits the sum into full scale.
    if (options.snrDb)
        addBandLimitedNoise(samples, *options.snrDb, options.seed);
    else
        fitToFullScale(samples);
    return signal;
}

void addBandLimitedNoise(std::vector<float> &samples, double snrDb, std::uint64_t seed)
{
    if (samples.empty())
        return;
    // Box-Muller on a fixed generator: the same numbers on every platform.
    std::mt19937_64 generator(seed);
    const auto uniform = [&] {
        return (static_cast<double>(generator() >> 11) + 0.5) * (1.0 / 9007199254740992.0);
    };
    std::vector<double> white(samples.size() + kNoiseTaps);
    for (size_t i = 0; i < white.size(); i += 2) {
        const double radius = std::sqrt(-2.0 * std::log(uniform()));
        const double angle = 2.0 * M_PI * uniform();
        white[i] = radius * std::cos(angle);
        if (i + 1 < white.size())
            white[i + 1] = radius * std::sin(angle);
    }
    const std::vector<double> taps = bandPassTaps();
    std::vector<double> noise(samples.size());
    for (size_t n = 0; n < noise.size(); ++n) {
        double sum = 0.0;
        for (size_t k = 0; k < taps.size(); ++k)
            sum += taps[k] * white[n + k];
        noise[n] = sum;
    }

    std::vector<double> signal(samples.begin(), samples.end());
    const double wanted = meanPower(signal) / std::pow(10.0, snrDb / 10.0);
    const double scale = std::sqrt(wanted / std::max(meanPower(noise), 1e-30));
    double peak = 0.0;
    for (size_t n = 0; n < noise.size(); ++n) {
        signal[n] += scale * noise[n];
        peak = std::max(peak, std::abs(signal[n]));
    }
    // Never clip: scale signal and noise together, the ratio stays.
    const double fit = peak > kClipLimit ? kClipLimit / peak : 1.0;
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<float>(signal[n] * fit);
}

size_t editDistance(const std::string &a, const std::string &b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::vector<size_t> lostCharacters(const std::string &decoded, const std::string &sent)
{
    // The whole table, walked back from the end along one shortest edit.
    const size_t rows = sent.size() + 1;
    const size_t columns = decoded.size() + 1;
    std::vector<size_t> cost(rows * columns);
    const auto at = [&](size_t i, size_t j) -> size_t & { return cost[i * columns + j]; };
    for (size_t i = 0; i < rows; ++i)
        for (size_t j = 0; j < columns; ++j)
            at(i, j) = i == 0 || j == 0 ? i + j
                                        : std::min({at(i - 1, j) + 1, at(i, j - 1) + 1,
                                                    at(i - 1, j - 1) + (sent[i - 1] != decoded[j - 1])});
    std::vector<size_t> lost;
    size_t i = sent.size();
    size_t j = decoded.size();
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && at(i, j) == at(i - 1, j - 1) + (sent[i - 1] != decoded[j - 1])) {
            if (sent[i - 1] != decoded[j - 1])
                lost.push_back(i - 1);
            --i;
            --j;
        } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
            lost.push_back(i - 1);
            --i;
        } else {
            --j; // inserted: no sent character lost
        }
    }
    std::reverse(lost.begin(), lost.end());
    return lost;
}

} // namespace pskengine
