// Writes a PSK test signal from the engine's own transmitter, 8000 Hz,
// 16-bit mono: 2 s idle, the text, 2 s idle, the transmission's end;
// optionally through an HF channel, then in noise.

#include "BenchHelp.h"
#include "PskTools.h"
#include "platform/WavFile.h"
#include "pskengine/PskSignal.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Builds one set of signal options from the command line, generates the samples from it and saves
// them as a WAV file. The loop mostly just stores values; the checks that need several options, or
// a default, come after it. The generator runs once all of them have passed, so a bad argument
// leaves no file behind. Bad arguments and an unreadable text file return 2, a failed write
// returns 1.
const char kUsage[] =
    "usage: psk_generate --mode " PSK_TOOL_MODES " [--lsb]\n"
    "                    --freq HZ --snr DB|none --text TEXT|--text-file F\n"
    "                    [--channel " PSK_TOOL_CHANNELS "]\n"
    "                    [--delay-ms MS] [--spread-hz HZ] [--seed N] --out file.wav\n"
    "  --freq       the carrier, 100 to 3500 Hz\n"
    "  --snr        in 3 kHz of noise limited to 300-3300 Hz, or none; against\n"
    "               the mean power after the channel\n"
    "  --channel    two paths of equal mean power (Watterson model): good 0.5 ms\n"
    "               apart, 0.1 Hz Doppler spread; moderate 1 ms, 0.5 Hz; poor 2 ms,\n"
    "               1 Hz; flutter 0.5 ms, 10 Hz\n"
    "  --delay-ms, --spread-hz  a custom channel instead: the second path's\n"
    "               delay (0 to 10 ms; 0: one path) and the spread (0 to 50 Hz)\n"
    "  --seed       the noise's and the fading's; the fading of a seed is the\n"
    "               same at every SNR\n";

int usage(const char *problem)
{
    std::fprintf(stderr, "psk_generate: %s\n%s", problem, kUsage);
    return 2;
}

// The number must fill the whole text: "12dB" and "" are refused. *value is overwritten even then,
// so callers must not use it after false.
bool toDouble(const char *text, double *value)
{
    char *end = nullptr;
    *value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    std::string mode;
    bool lsb = false;
    // Below the lowest accepted frequency, so leaving out --freq fails the range check after the
    // loop.
    double frequencyHz = -1.0;
    std::string snr;
    std::string text;
    // Kept apart from the text itself, so that --text "" counts as given.
    bool haveText = false;
    std::string textFile;
    std::string out;
    unsigned long long seed = 1;
    PskToolChannel channel;

    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--lsb") {
            lsb = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage(("missing value after " + option).c_str());
        const char *value = argv[++i];
        // The channel options are offered first; one that is taken must skip the chain below,
        // which would call it unknown.
        if (channel.take(option, value))
            continue;
        if (option == "--mode") {
            mode = value;
        } else if (option == "--freq") {
            if (!toDouble(value, &frequencyHz))
                return usage("--freq takes a number of Hz");
        } else if (option == "--snr") {
            snr = value;
        } else if (option == "--text") {
            text = value;
            haveText = true;
        } else if (option == "--text-file") {
            textFile = value;
        } else if (option == "--seed") {
            char *end = nullptr;
            seed = std::strtoull(value, &end, 10);
            if (end == value || *end != '\0')
                return usage("--seed takes a whole number");
        } else if (option == "--out") {
            out = value;
        } else {
            // The joined string is a temporary that lives until the full expression ends, so the
            // pointer stays valid while usage prints it.
            return usage(("unknown option " + option).c_str());
        }
    }

    pskengine::PskSignalOptions options;
    const std::optional<int> code = pskengine::transmitCodeFor(mode, lsb);
    if (!code)
        return usage("--mode is one of " PSK_TOOL_MODES);
    options.code = *code;
    if (frequencyHz < kPskToolLowestHz || frequencyHz > kPskToolHighestHz)
        return usage("--freq lies from 100 to 3500 Hz");
    options.frequencyHz = frequencyHz;
    if (snr.empty())
        return usage("--snr is a number of dB or none");
    // "none" leaves snrDb unset, which means no noise; 0 would be a real ratio with noise as
    // strong as the signal.
    if (snr != "none") {
        double db = 0.0;
        if (!toDouble(snr.c_str(), &db))
            return usage("--snr is a number of dB or none");
        options.snrDb = db;
    }
    // Equal in two cases, both refused: neither source given (false == false) and both given (true
    // == true).
    if (haveText == !textFile.empty())
        return usage("give either --text or --text-file");
    if (!textFile.empty()) {
        QFile file(QString::fromLocal8Bit(textFile.c_str()));
        if (!file.open(QIODevice::ReadOnly))
            return usage(("cannot read " + textFile).c_str());
        // Bytes are copied by count without decoding, so line ends and zero bytes reach the
        // transmitter unchanged.
        const QByteArray bytes = file.readAll(); // single-byte text, as it stands
        text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    options.text = text;
    options.seed = seed;
    std::string problem;
    // An absent channel is no error, so failure is told by the problem text and not by an empty
    // result.
    options.channel = channel.model(&problem);
    if (!problem.empty())
        return usage(problem.c_str());
    // One seed serves noise and fading. The SNR plays no part in it, so runs that differ in --snr
    // alone share their fading and can be compared.
    options.channelSeed = seed;
    if (out.empty())
        return usage("--out names the WAV file to write");

    const std::vector<float> samples = pskengine::generatePskSignal(options);
    if (!platform::writeWavMono(QString::fromLocal8Bit(out.c_str()),
                                static_cast<int>(pskengine::kSignalRateHz), samples)) {
        std::fprintf(stderr, "psk_generate: cannot write %s\n", out.c_str());
        return 1;
    }
    // The length follows from the sample count: 40000 samples at 8000 Hz print 5.00 s. The ending
    // is empty without a channel, otherwise ", channel " with the preset's name, or "custom" when
    // delay and spread were given without one.
    std::printf("%s: %.2f s, %s at %.1f Hz, SNR %s%s%s\n", out.c_str(),
                static_cast<double>(samples.size()) / pskengine::kSignalRateHz, mode.c_str(),
                frequencyHz, snr.c_str(), channel.given() ? ", channel " : "",
                channel.name.empty() ? (channel.given() ? "custom" : "") : channel.name.c_str());
    return 0;
}
