// Decode quality against theory: BPSK31, QPSK31, BPSK63 and BPSK125 at
// 1500 Hz from the engine's own generator, in noise (SNR in 3 kHz) from
// +10 dB down in 1 dB steps until the character error rate passes 10 %.
// Each point decodes over 4000 characters of fixed English text, in several
// seeds, with one channel's demodulator set as psk_decode sets it by default
// (search 0, AFC 50 Hz, squelch 0).
// CER = edit distance (decoded, sent) / sent length. Beside it stand two
// bounds at the mode's symbol rate B, with Eb/N0 = SNR x 3000 / B and
// CER = mean over the characters of 1 - (1 - p)^(varicode bits + 2):
//   differential detection, p = exp(-Eb/N0) / 2;
//   coherent detection of the differentially coded bits (BPSK only),
//   p = 2 q (1 - q) with q = Q(sqrt(2 Eb/N0)).
// Targets, 1 % CER at: BPSK31 -12.0 dB, QPSK31 -12.3, BPSK63 -9.0, BPSK125 -6.0.
//
// With --channel (or --delay-ms, --spread-hz) each seed's signal goes through
// that HF channel, with one fading per seed at every SNR, and the SNR is
// against the mean faded power; each point then decodes 4200 characters in 10
// seeds, from no noise and then +20 dB down, and the 1 % and 5 % crossings are
// reported. Targets on "moderate": BPSK31 at most 0.5 % with no noise, 1 % at
// +8 dB or lower, 5 % at -3.5 dB or lower; QPSK31 1 % below BPSK31's.

#include "BenchHelp.h"
#include "PskTools.h"
#include "pskengine/PskDemodulator.h"
#include "pskengine/PskSignal.h"
#include "pskengine/Varicode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kFrequencyHz = 1500.0;
const int kSeeds = fullOrShort(10, 1);
const int kFadingSeeds = fullOrShort(10, 1);
constexpr size_t kCharactersPerSeed = 420;

const char kText[] =
    "It was a bright cold day in April and the wind came over the hills from the west. "
    "The station had been on the air since dawn, working stations across the ocean on "
    "twenty metres, and the log was already full of calls from places he had never seen. "
    "Conditions were good: signals came and went with the slow fading of the path, but "
    "most reports were five by nine. At noon he turned the beam to the south, called CQ "
    "again, and waited for the next answer to come out of the noise. ";

std::string sentText(int seed)
{
    std::string text;
    const std::string source(kText);
    size_t at = static_cast<size_t>(seed) * 97 % source.size();
    while (text.size() < kCharactersPerSeed) {
        text += source[at];
        at = (at + 1) % source.size();
    }
    return text;
}

double differentialBitError(double ebN0)
{
    return 0.5 * std::exp(-ebN0);
}

double coherentBitError(double ebN0)
{
    const double q = 0.5 * std::erfc(std::sqrt(ebN0));
    return 2.0 * q * (1.0 - q);
}

double theoryCer(const std::string &text, double snrDb, double baud,
                 double (*bitError)(double))
{
    const double ebN0 = std::pow(10.0, snrDb / 10.0) * 3000.0 / baud;
    const double p = bitError(ebN0);
    double sum = 0.0;
    for (const char c : text) {
        const auto bits = static_cast<double>(
            pskengine::Varicode::word(static_cast<std::uint8_t>(c)).size());
        sum += 1.0 - std::pow(1.0 - p, bits + 2);
    }
    return sum / static_cast<double>(text.size());
}

double boundCrossing(const std::string &text, double baud, double (*bitError)(double))
{
    for (double snr = 10.0; snr > -30.0; snr -= 0.05)
        if (theoryCer(text, snr, baud, bitError) > 0.01)
            return snr;
    return NAN;
}

std::uint64_t noiseSeed(int seed, double snrDb)
{
    return static_cast<std::uint64_t>(seed) * 1000 + static_cast<std::uint64_t>(snrDb + 100);
}

pskengine::PskSignalOptions signalOptions(int code, int seed)
{
    pskengine::PskSignalOptions options;
    options.code = code;
    options.frequencyHz = kFrequencyHz;
    options.text = sentText(seed);
    options.idleSeconds = 1.0;
    options.channelSeed = static_cast<std::uint64_t>(seed);
    return options;
}

std::string decoded(int code, const std::vector<float> &samples)
{
    pskengine::PskDemodulator demodulator;
    demodulator.setCode(code);
    demodulator.setFrequencyHz(kFrequencyHz);
    demodulator.setAfc(true, kFrequencyHz - 50.0, kFrequencyHz + 50.0);
    demodulator.setSquelch(0, 0);
    std::string text;
    std::vector<pskengine::RxEvent> events;
    for (size_t at = 0; at < samples.size(); at += 512) {
        events.clear();
        const size_t n = std::min<size_t>(512, samples.size() - at);
        demodulator.process(std::span<const float>(samples.data() + at, n), events);
        for (const auto &event : events)
            if (event.kind == pskengine::RxEvent::Kind::Character)
                text += static_cast<char>(event.value);
    }
    // The decoder's delay: a second of silence to drain.
    const std::vector<float> silence(common::kEngineRateHz, 0.0f);
    events.clear();
    demodulator.process(silence, events);
    for (const auto &event : events)
        if (event.kind == pskengine::RxEvent::Kind::Character)
            text += static_cast<char>(event.value);
    return text;
}

double measuredCer(int code, double snrDb)
{
    size_t errors = 0;
    size_t sent = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        pskengine::PskSignalOptions options = signalOptions(code, seed);
        options.snrDb = snrDb;
        options.seed = noiseSeed(seed, snrDb);
        errors += pskengine::editDistance(decoded(code, pskengine::generatePskSignal(options)),
                                          options.text);
        sent += options.text.size();
    }
    return static_cast<double>(errors) / static_cast<double>(sent);
}

// Through a channel: each seed's faded signal is made once, the noise added
// per point (as the generator adds it, after the channel).
class FadedSignals
{
public:
    FadedSignals(int code, const pskengine::HfChannelModel &channel)
        : m_code(code)
    {
        for (int seed = 1; seed <= kFadingSeeds; ++seed) {
            pskengine::PskSignalOptions options = signalOptions(code, seed);
            options.channel = channel;
            m_texts.push_back(options.text);
            m_faded.push_back(pskengine::generatePskSignal(options));
        }
    }

    // nullopt: no noise.
    double cer(std::optional<double> snrDb) const
    {
        size_t errors = 0;
        size_t sent = 0;
        for (size_t i = 0; i < m_faded.size(); ++i) {
            std::vector<float> samples = m_faded[i];
            if (snrDb)
                pskengine::addBandLimitedNoise(samples, *snrDb,
                                               noiseSeed(static_cast<int>(i) + 1, *snrDb));
            errors += pskengine::editDistance(decoded(m_code, samples), m_texts[i]);
            sent += m_texts[i].size();
        }
        return static_cast<double>(errors) / static_cast<double>(sent);
    }

private:
    int m_code;
    std::vector<std::string> m_texts;
    std::vector<std::vector<float>> m_faded;
};

struct Mode
{
    const char *name;
    int code;
    double baud() const { return common::PskModeCode::parse(code)->baud(); }
};

std::string curve(const Mode &mode, int fromDb)
{
    const bool bpsk = !common::PskModeCode::parse(mode.code)->qpsk();
    std::string out;
    char line[200];
    std::snprintf(line, sizeof line, "\n%s\n  SNR dB    CER %%   differential %%%s\n", mode.name,
                  bpsk ? "   coherent %" : "");
    out += line;
    std::string all;
    for (int seed = 1; seed <= kSeeds; ++seed)
        all += sentText(seed);
    double previousSnr = 0.0, previousCer = 0.0;
    double crossing = NAN;
    for (int snr = fromDb;; --snr) {
        const double cer = measuredCer(mode.code, snr);
        std::snprintf(line, sizeof line, "  %6d  %7.3f  %14.3f", snr, 100.0 * cer,
                      100.0 * theoryCer(all, snr, mode.baud(), differentialBitError));
        out += line;
        if (bpsk) {
            std::snprintf(line, sizeof line, "  %10.3f",
                          100.0 * theoryCer(all, snr, mode.baud(), coherentBitError));
            out += line;
        }
        out += "\n";
        if (std::isnan(crossing) && cer > 0.01) {
            // Interpolated in dB between the last point at or under 1 % and this one.
            crossing = snr < fromDb && previousCer <= 0.01
                           ? previousSnr - (0.01 - previousCer) / (cer - previousCer)
                           : static_cast<double>(snr);
        }
        previousSnr = snr;
        previousCer = cer;
        if (cer > 0.1 || snr < -30 || (shortRun() && snr < fromDb))
            break;
    }
    std::snprintf(line, sizeof line, "  1 %% CER crossed near %.1f dB (differential bound %.1f dB",
                  crossing, boundCrossing(all, mode.baud(), differentialBitError));
    out += line;
    if (bpsk) {
        std::snprintf(line, sizeof line, ", coherent %.1f dB",
                      boundCrossing(all, mode.baud(), coherentBitError));
        out += line;
    }
    out += ")\n";
    return out;
}

std::string fadingCurve(const Mode &mode, int fromDb, const pskengine::HfChannelModel &channel)
{
    const FadedSignals faded(mode.code, channel);
    std::string out;
    char line[200];
    std::snprintf(line, sizeof line, "\n%s\n  SNR dB    CER %%\n", mode.name);
    out += line;
    const double clean = faded.cer(std::nullopt);
    std::snprintf(line, sizeof line, "    none  %7.3f\n", 100.0 * clean);
    out += line;
    // Interpolated in dB between the last point at or under the level and the first over it.
    const std::array<double, 2> levels{0.01, 0.05};
    std::array<double, 2> crossing{NAN, NAN};
    double previousSnr = 0.0, previousCer = clean;
    for (int snr = fromDb;; --snr) {
        const double cer = faded.cer(snr);
        std::snprintf(line, sizeof line, "  %6d  %7.3f\n", snr, 100.0 * cer);
        out += line;
        for (size_t i = 0; i < levels.size(); ++i)
            if (std::isnan(crossing[i]) && cer > levels[i] && previousCer <= levels[i])
                crossing[i] = snr < fromDb ? previousSnr - (levels[i] - previousCer) /
                                                               (cer - previousCer)
                                           : static_cast<double>(snr);
        previousSnr = snr;
        previousCer = cer;
        if (cer > 0.1 || snr < -30 || (shortRun() && snr < fromDb))
            break;
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        if (clean > levels[i])
            std::snprintf(line, sizeof line, "  %.0f %% CER: never (%.2f %% with no noise)\n",
                          100.0 * levels[i], 100.0 * clean);
        else if (std::isnan(crossing[i]))
            std::snprintf(line, sizeof line, "  %.0f %% CER: not reached from %d dB down\n",
                          100.0 * levels[i], fromDb);
        else
            std::snprintf(line, sizeof line, "  %.0f %% CER crossed near %.1f dB\n",
                          100.0 * levels[i], crossing[i]);
        out += line;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    const Mode modes[] = {
        {"BPSK31", 0}, {"QPSK31", 1}, {"BPSK63", 8}, {"BPSK125", 16}};
    const char kUsage[] =
        "usage: psk_cer [--mode BPSK31|QPSK31|BPSK63|BPSK125] [--from DB]\n"
        "               [--channel " PSK_TOOL_CHANNELS " | --delay-ms MS --spread-hz HZ]\n"
        "  1 % CER crossing of each mode beside the theoretical bounds;\n"
        "  --from is the first SNR (default 10 dB, 20 dB through a channel),\n"
        "  going down 1 dB a point\n"
        "  --channel  through an HF channel (see psk_generate --help): the CER with\n"
        "  no noise, then the 1 % and 5 % crossings\n";
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    std::string only;
    std::optional<int> fromDb;
    PskToolChannel channelOptions;
    for (int i = 1; i < argc; i += 2) {
        const std::string option(argv[i]);
        if (i + 1 >= argc) {
            std::fprintf(stderr, "psk_cer: %s wants a value\n", argv[i]);
            return 2;
        }
        if (channelOptions.take(option, argv[i + 1])) {
        } else if (option == "--mode") {
            only = argv[i + 1];
        } else if (option == "--from") {
            fromDb = std::clamp(std::atoi(argv[i + 1]), -30, 30);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    std::string problem;
    const std::optional<pskengine::HfChannelModel> channel = channelOptions.model(&problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "psk_cer: %s\n", problem.c_str());
        return 2;
    }
    const int from = fromDb.value_or(channel ? 20 : 10);
    std::vector<std::future<std::string>> results;
    for (const Mode &mode : modes)
        if (only.empty() || only == mode.name)
            results.push_back(std::async(std::launch::async, [mode, from, channel] {
                return channel ? fadingCurve(mode, from, *channel) : curve(mode, from);
            }));
    if (results.empty()) {
        std::fprintf(stderr, "psk_cer: no mode %s\n", only.c_str());
        return 2;
    }
    if (channel)
        std::printf("Character error rate through the channel %s (%d x %zu characters a "
                    "point)\n",
                    channelOptions.name.empty() ? "custom" : channelOptions.name.c_str(),
                    kFadingSeeds, kCharactersPerSeed);
    else
        std::printf("Character error rate against the bounds (%d x %zu characters a point)\n",
                    kSeeds, kCharactersPerSeed);
    for (auto &result : results)
        std::fputs(result.get().c_str(), stdout);
    return 0;
}
