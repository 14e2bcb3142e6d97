// The receive side's CPU cost: 60 s of generated audio holding several
// signals, played on the free-running "file:" device into all 50 channels
// (0-2 on signals, 3-49 at the monitor's spacing) with the spectrum running.
// Prints audio seconds over process CPU seconds. Target: at least 20.

#include "BenchHelp.h"
#include "common/SharedTypes.h"
#include "platform/AudioDevices.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "pskengine/MessageSink.h"
#include "pskengine/PskSignal.h"
#include "pskengine/SoundCardEngine.h"

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {
// Measures how much processor time the engine needs to receive on all its channels at once. It
// mixes five generated signals with noise, writes them to a temporary WAV file and lets the engine
// read that as its input device. The main thread sets up the channels, enables them last, then
// sleeps until the input ends. The CPU clock is read before the engine starts and after it stops,
// so making the signals is not counted.
const char kUsage[] =
    "usage: psk_cpu\n"
    "60 s of several PSK signals in noise into all 50 channels with the spectrum:\n"
    "audio seconds per process CPU second (target at least 20).\n";
} // namespace

namespace {

const double kSeconds = fullOrShort(60.0, 2.0);

class QuietSink final : public pskengine::MessageSink
{
public:
    void beginRun(qint32) override {}
    void post(quint32, qint32, qint32, qint64) override {}
    void endRun() override {}
};

// The clock covers the CPU time of all threads in the process, so work the engine does off the
// main thread is counted and time spent asleep is not.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    // Declared first and so destroyed last: the folder with the WAV file outlives the devices and
    // the engine.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "psk_cpu: no temporary folder\n");
        return 1;
    }
    const auto total = static_cast<size_t>(kSeconds * common::kEngineRateHz);
    std::vector<float> mix(total, 0.0f);
    // An 'e' takes four bits with its gap, so 400 last about 51 s at 31.25 baud but about 13 s at
    // 125 baud. The mixing loop below wraps each signal round to fill the whole length.
    const std::string text(400, 'e');
    const struct
    {
        int code;
        double hz;
    } kSignals[] = {{0, 800.0}, {1, 1500.0}, {16, 2200.0}, {8, 1100.0}, {0, 2900.0}};
    for (const auto &s : kSignals) {
        pskengine::PskSignalOptions options;
        options.code = s.code;
        options.frequencyHz = s.hz;
        options.text = text;
        options.idleSeconds = 1.0;
        std::vector<float> one = pskengine::generatePskSignal(options);
        for (size_t n = 0; n < total; ++n)
            mix[n] += one[n % one.size()] / 6.0f;
    }
    // The noise goes in once, over the finished mix; the signals are generated without any.
    pskengine::addBandLimitedNoise(mix, 10.0, 1);
    const QString path = dir.filePath(QStringLiteral("mix.wav"));
    if (!platform::writeWavMono(path, common::kEngineRateHz, mix)) {
        std::fprintf(stderr, "psk_cpu: cannot write the input\n");
        return 1;
    }

    platform::AudioDevices devices(nullptr);
    const int input = devices.addVirtualDevice(QStringLiteral("file:") + path).input;
    const int output = devices.addVirtualDevice(QStringLiteral("loopback")).output;
    platform::VirtualSampleClock clock(false);
    QuietSink sink;
    // The engine gets pointers to the devices, clock and sink, so they are declared before it and
    // destroyed after it.
    pskengine::SoundCardEngine engine({&devices, &clock, &sink, nullptr});
    const double cpuBefore = cpuSeconds();
    if (engine.fnStartRXTXSoundCard(1, input, output, 50) != 0) {
        std::fprintf(stderr, "psk_cpu: the engine did not start\n");
        return 1;
    }
    const int panes[] = {800, 1500, 2200};
    const int paneCodes[] = {0, 1, 16};
    for (int ch = 0; ch < 3; ++ch) {
        engine.fnSetRXPSKMode(paneCodes[ch], ch);
        engine.fnSetRXFrequency(panes[ch], 50, ch);
        engine.fnSetAFCLimit(50, ch);
    }
    // Centres run from 200 to 200 + 72 x 46 = 3512 Hz. With 36 Hz, half the spacing, neighbouring
    // ranges meet without overlapping: 200 + 36 = 272 - 36.
    for (int i = 0; i < 47; ++i) {
        engine.fnSetRXFrequency(200 + 72 * i, 36, 3 + i);
        engine.fnSetAFCLimit(36, 3 + i);
    }
    engine.fnSetFFTMode(4, 64, 10);
    // The file is read from the first enable on: every channel set up before.
    for (int ch = 0; ch < 50; ++ch)
        engine.fnEnableRXChannel(ch, 1);
    while (!engine.inputEnded())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.fnStopSoundCard();
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("channels  audio s  CPU s  audio/CPU (target >= 20)\n");
    // For example, 60 s of audio for 2.5 s of CPU prints 24.0. Missing the target does not change
    // the exit status.
    std::printf("%8d  %7.1f  %5.2f  %9.1f\n", 50, kSeconds, cpu, kSeconds / cpu);
    return 0;
}
