// Decode quality against theory: BPSK31, QPSK31, BPSK63 and BPSK125 at
// 1500 Hz from the engine's own generator, in noise (SNR in 3 kHz) from
// +10 dB down in 1 dB steps until the character error rate passes 10 %.
// Each point decodes over 2000 characters of fixed English text, in several
// seeds, with one channel's demodulator set as psk_decode sets it by default
// (search 0, AFC 50 Hz, squelch 0).
// CER = edit distance (decoded, sent) / sent length. Beside it stand two
// bounds at the mode's symbol rate B, with Eb/N0 = SNR x 3000 / B and
// CER = mean over the characters of 1 - (1 - p)^(varicode bits + 2):
//   differential detection, p = exp(-Eb/N0) / 2;
//   coherent detection of the differentially coded bits (BPSK only),
//   p = 2 q (1 - q) with q = Q(sqrt(2 Eb/N0)).
// Targets, 1 % CER at: BPSK31 -12.0 dB, QPSK31 -12.3, BPSK63 -9.0, BPSK125 -6.0.

#include "BenchHelp.h"
#include "pskengine/PskDemodulator.h"
#include "pskengine/PskSignal.h"
#include "pskengine/Varicode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

namespace {

constexpr double kFrequencyHz = 1500.0;
constexpr int kSeeds = 5;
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

double measuredCer(int code, double snrDb)
{
    size_t errors = 0;
    size_t sent = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        pskengine::PskSignalOptions options;
        options.code = code;
        options.frequencyHz = kFrequencyHz;
        options.text = sentText(seed);
        options.idleSeconds = 1.0;
        options.snrDb = snrDb;
        options.seed = static_cast<std::uint64_t>(seed) * 1000 + static_cast<std::uint64_t>(snrDb + 100);
        const std::vector<float> samples = pskengine::generatePskSignal(options);

        pskengine::PskDemodulator demodulator;
        demodulator.setCode(code);
        demodulator.setFrequencyHz(kFrequencyHz);
        demodulator.setAfc(true, kFrequencyHz - 50.0, kFrequencyHz + 50.0);
        demodulator.setSquelch(0, 0);
        std::string decoded;
        std::vector<pskengine::RxEvent> events;
        for (size_t at = 0; at < samples.size(); at += 512) {
            events.clear();
            const size_t n = std::min<size_t>(512, samples.size() - at);
            demodulator.process(std::span<const float>(samples.data() + at, n), events);
            for (const auto &event : events)
                if (event.kind == pskengine::RxEvent::Kind::Character)
                    decoded += static_cast<char>(event.value);
        }
        // The decoder's delay: a second of silence to drain.
        const std::vector<float> silence(common::kEngineRateHz, 0.0f);
        events.clear();
        demodulator.process(silence, events);
        for (const auto &event : events)
            if (event.kind == pskengine::RxEvent::Kind::Character)
                decoded += static_cast<char>(event.value);
        errors += pskengine::editDistance(decoded, options.text);
        sent += options.text.size();
    }
    return static_cast<double>(errors) / static_cast<double>(sent);
}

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
        if (cer > 0.1 || snr < -30)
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

} // namespace

int main(int argc, char **argv)
{
    const Mode modes[] = {
        {"BPSK31", 0}, {"QPSK31", 1}, {"BPSK63", 8}, {"BPSK125", 16}};
    const char kUsage[] = "usage: psk_cer [--mode BPSK31|QPSK31|BPSK63|BPSK125] [--from DB]\n"
                          "  1 % CER crossing of each mode beside the theoretical bounds;\n"
                          "  --from is the first SNR (default 10 dB), going down 1 dB a point\n";
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    std::string only;
    int fromDb = 10;
    for (int i = 1; i < argc; i += 2) {
        const std::string option(argv[i]);
        if (i + 1 >= argc) {
            std::fprintf(stderr, "psk_cer: %s wants a value\n", argv[i]);
            return 2;
        }
        if (option == "--mode") {
            only = argv[i + 1];
        } else if (option == "--from") {
            fromDb = std::clamp(std::atoi(argv[i + 1]), -30, 30);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    std::vector<std::future<std::string>> results;
    for (const Mode &mode : modes)
        if (only.empty() || only == mode.name)
            results.push_back(
                std::async(std::launch::async, [mode, fromDb] { return curve(mode, fromDb); }));
    if (results.empty()) {
        std::fprintf(stderr, "psk_cer: no mode %s\n", only.c_str());
        return 2;
    }
    std::printf("Character error rate against the bounds (%d x %zu characters a point)\n",
                kSeeds, kCharactersPerSeed);
    for (auto &result : results)
        std::fputs(result.get().c_str(), stdout);
    return 0;
}
