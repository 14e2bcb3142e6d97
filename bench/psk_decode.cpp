// Decodes one channel of any WAV file through the engine's public calls, on
// the free-running "file:" device, and prints the text:
//   psk_decode --mode bpsk31|qpsk31|bpsk63|bpsk125 --freq HZ [--lsb]
//              [--search HZ] [--afc HZ] [--squelch N] file.wav
// Defaults: search range 0, AFC 50 Hz, squelch 0. Exit status 2 on a bad
// argument or an unreadable file.

#include "common/SharedTypes.h"
#include "platform/AudioDevices.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "pskengine/EngineMessages.h"
#include "pskengine/MessageSink.h"
#include "pskengine/PskSignal.h"
#include "pskengine/SoundCardEngine.h"

#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

int usage(const std::string &problem)
{
    std::fprintf(stderr, "psk_decode: %s\n", problem.c_str());
    return 2;
}

bool toInt(const char *text, int low, int high, int *value)
{
    char *end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

// Prints channel 0's characters as they come.
class PrintingSink final : public pskengine::MessageSink
{
public:
    void beginRun(qint32) override {}
    void post(quint32 message, qint32 wParam, qint32 lParam, qint64) override
    {
        if (message != pskengine::Msg::Character || lParam != 0)
            return;
        std::lock_guard lock(m_mutex);
        std::fputc(wParam, stdout);
    }
    void endRun() override {}

private:
    std::mutex m_mutex;
};

} // namespace

int main(int argc, char **argv)
{
    std::string mode;
    bool lsb = false;
    int frequencyHz = -1;
    int searchHz = 0;
    int afcHz = 50;
    int squelch = 0;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--lsb") {
            lsb = true;
            continue;
        }
        if (option.rfind("--", 0) != 0) {
            if (!path.empty())
                return usage("more than one file given");
            path = option;
            continue;
        }
        if (i + 1 >= argc)
            return usage("missing value after " + option);
        const char *value = argv[++i];
        if (option == "--mode")
            mode = value;
        else if (option == "--freq" && !toInt(value, 100, 3500, &frequencyHz))
            return usage("--freq takes whole Hz from 100 to 3500");
        else if (option == "--search" && !toInt(value, 0, 3500, &searchHz))
            return usage("--search takes whole Hz from 0 to 3500");
        else if (option == "--afc" && !toInt(value, 0, 3500, &afcHz))
            return usage("--afc takes whole Hz from 0 to 3500");
        else if (option == "--squelch" && !toInt(value, 0, 99, &squelch))
            return usage("--squelch takes 0 to 99");
        else if (option != "--mode" && option != "--freq" && option != "--search" &&
                 option != "--afc" && option != "--squelch")
            return usage("unknown option " + option);
    }
    if (mode != "bpsk31" && mode != "qpsk31" && mode != "bpsk63" && mode != "bpsk125")
        return usage("--mode must be bpsk31, qpsk31, bpsk63 or bpsk125");
    if (frequencyHz < 0)
        return usage("--freq is needed");
    if (path.empty())
        return usage("no file given");
    const std::optional<int> code = pskengine::transmitCodeFor(mode, lsb);
    if (!code)
        return usage("--mode must be bpsk31, qpsk31, bpsk63 or bpsk125");
    {
        platform::WavReader probe;
        if (!probe.open(QFile::decodeName(path.c_str())))
            return usage("cannot read " + path + " as sound");
    }

    platform::AudioDevices devices(nullptr);
    const int input = devices.addVirtualDevice(QStringLiteral("file:") + QFile::decodeName(path.c_str())).input;
    const int output = devices.addVirtualDevice(QStringLiteral("loopback")).output;
    platform::VirtualSampleClock clock(false);
    PrintingSink sink;
    pskengine::SoundCardEngine engine({&devices, &clock, &sink, nullptr});
    if (engine.fnStartRXTXSoundCard(1, input, output, 3) != 0)
        return usage("the engine did not start on " + path);
    engine.fnSetRXPSKMode(*code, 0);
    engine.fnSetRXFrequency(frequencyHz, searchHz, 0);
    engine.fnSetAFCLimit(afcHz, 0);
    engine.fnSetSquelchThreshold(squelch, 0, 0);
    engine.fnEnableRXChannel(0, 1);

    // The end of the file, then 3 s of silence for the channel to drain.
    qint64 drainedAt = -1;
    while (drainedAt < 0 || clock.now() < drainedAt) {
        if (drainedAt < 0 && engine.inputEnded())
            drainedAt = clock.now() + 3 * common::kEngineRateHz;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine.fnStopSoundCard();
    std::fputc('\n', stdout);
    return 0;
}
