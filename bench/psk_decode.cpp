// Decodes one channel of any WAV file through the engine's public calls, on
// the free-running "file:" device, and prints the text. The same file gives
// the same text on every run.

#include "BenchHelp.h"
#include "PskTools.h"
#include "pskengine/PskFileDecode.h"
#include "pskengine/PskSignal.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Turns the command line into decode options, has the engine decode the file in one call, and
// writes the result to standard output. Options are range-checked as they are read; the mode, the
// frequency and the file are checked for presence after the loop, so their order on the command
// line is free. Messages go to standard error, which leaves standard output to the text alone.
const char kUsage[] =
    "usage: psk_decode --mode " PSK_TOOL_MODES " --freq HZ [--lsb]\n"
    "                  [--search HZ] [--afc HZ] [--squelch N] file.wav\n"
    "  --freq     the channel's audio frequency, 100 to 3500 Hz\n"
    "  --lsb      QPSK sent on lower sideband\n"
    "  --search   the range the channel searches for a signal, Hz (default 0)\n"
    "  --afc      the carrier loop's limit, Hz (default 50)\n"
    "  --squelch  0 to 99 (default 0)\n"
    "Exit status 2 on a bad argument or an unreadable file.\n";

int usage(const std::string &problem)
{
    std::fprintf(stderr, "psk_decode: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// Takes the whole text or nothing: "1500x" stops at the x and is refused, as is an empty text. A
// number too large for long comes back from strtol as its extreme value and fails the range test.
// On failure *value keeps its old content.
bool toInt(const char *text, int low, int high, int *value)
{
    char *end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    std::string mode;
    bool lsb = false;
    pskengine::PskFileDecodeOptions options;
    // -1 lies outside the accepted range, so it marks a frequency not given.
    options.frequencyHz = -1;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--lsb") {
            lsb = true;
            continue;
        }
        // Anything that does not begin with two dashes counts as the file name, even "-x".
        if (option.rfind("--", 0) != 0) {
            if (!path.empty())
                return usage("more than one file given");
            path = option;
            continue;
        }
        if (i + 1 >= argc)
            return usage("missing value after " + option);
        const char *value = argv[++i];
        // A value that parses makes its own condition false, and control runs on to the last test.
        // That test therefore names every option again; a new option must be added there too, or
        // it is reported as unknown after being stored.
        if (option == "--mode")
            mode = value;
        else if (option == "--freq" &&
                 !toInt(value, kPskToolLowestHz, kPskToolHighestHz, &options.frequencyHz))
            return usage("--freq takes whole Hz from 100 to 3500");
        else if (option == "--search" && !toInt(value, 0, 3500, &options.searchRangeHz))
            return usage("--search takes whole Hz from 0 to 3500");
        else if (option == "--afc" && !toInt(value, 0, 3500, &options.afcLimitHz))
            return usage("--afc takes whole Hz from 0 to 3500");
        else if (option == "--squelch" && !toInt(value, 0, 99, &options.squelch))
            return usage("--squelch takes 0 to 99");
        else if (option != "--mode" && option != "--freq" && option != "--search" &&
                 option != "--afc" && option != "--squelch")
            return usage("unknown option " + option);
    }
    // Resolved after the loop because --lsb may follow --mode and both decide the code.
    const std::optional<int> code = pskengine::transmitCodeFor(mode, lsb);
    if (!code)
        return usage("--mode is one of " PSK_TOOL_MODES);
    options.code = *code;
    if (options.frequencyHz < 0)
        return usage("--freq is needed");
    if (path.empty())
        return usage("no file given");
    QString error;
    const std::optional<std::string> text =
        pskengine::decodePskFile(QFile::decodeName(path.c_str()), options, &error);
    // Tests whether there is a result, not whether it has characters: a file that decodes to
    // nothing prints an empty line and returns 0.
    if (!text) {
        // The arguments were fine: one line on the file, no usage.
        std::fprintf(stderr, "psk_decode: %s: %s\n", path.c_str(), qPrintable(error));
        return 2;
    }
    // Written by length, so a decoded zero byte does not end the output early.
    std::fwrite(text->data(), 1, text->size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
