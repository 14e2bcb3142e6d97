// Processing speed of the live receive chain: 60 s of generated noisy RTTY
// through a "file:" input on the free-running virtual clock, spectrum
// included, in audio seconds per CPU second (all threads).
#include "BenchHelp.h"
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/ReceiveChain.h"
#include "decoder/testing/RttySignal.h"

#include "platform/AudioDevices.h"
#include "platform/SettingsStore.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {
const char kUsage[] =
    "usage: sorrelin_cpu\n"
    "60 s of noisy RTTY through the live receive chain at 45.45 and 75 baud in\n"
    "every decode mode: audio seconds per CPU second (target at least 20).\n";
} // namespace

namespace {

using namespace decoder;

const double kAudioSeconds = fullOrShort(60.0, 2.0);

class QuietOutput final : public DecoderOutput
{
public:
    void PostToHost(int, std::int32_t) override {}
    void SetStatusText(int, const QString &) override {}
    int MessageBox(const QString &text, const QString &, int, bool) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return 1;
    }
    void SetMenuCheck(int, bool) override {}
};

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Seconds of audio a CPU second processes, for one speed and mode.
double audioPerCpuSecond(const QString &wav, int baudIndex, int mode, const QString &folder)
{
    DecoderState state;
    state.settings.BaudIndex = baudIndex;
    state.settings.SampleRate = SampleRateForBaudIndex(baudIndex);
    state.settings.DecodeMode = mode;
    state.settings.RxPath = mode == Mode::Selectiv ? 0 : 1;
    state.settings.SquelchOn = 0;
    platform::SettingsStore settings(folder + "/Sorrelin.ini");
    platform::AudioDevices audio(nullptr);
    platform::VirtualWaveInClock clock;
    platform::WaveInDevices devices(audio, clock);
    const int device = devices.addVirtualDevice("file:" + wav);
    state.settings.InputDevice = device;
    QuietOutput output;

    platform::ClockParticipation me(clock);
    me.bind();
    const double start = cpuSeconds();
    {
        ReceiveChain chain(state, output, devices, settings);
        chain.Start();
        while (!devices.inputEnded(device))
            clock.sleepMs(100.0);
    }
    return kAudioSeconds / (cpuSeconds() - start);
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const char *modes[4] = {"Flutter", "Selectiv", "Spread", "Flat"};
    std::printf("Audio seconds per CPU second, live input on the virtual clock (target >= 20)\n");
    std::printf("  baud   %9s %9s %9s %9s\n", modes[0], modes[1], modes[2], modes[3]);
    const int speeds[2] = {0, 2};
    const char *names[2] = {"45.45", "75"};
    for (int s = 0; s < 2; ++s) {
        signal::RttyTone tone;
        tone.baud = s == 0 ? signal::kBaud45 : signal::kBaud75;
        tone.amplitude = 3000.0;
        std::vector<double> audio;
        for (unsigned seed = 1; audio.size() < std::size_t(kAudioSeconds * signal::kRateHz); ++seed) {
            const auto part = signal::AfskModulate(
                signal::Ita2Encode(signal::RandomRttyText(seed, 200)), tone, 0.5, 15.0);
            audio.insert(audio.end(), part.begin(), part.end());
        }
        audio.resize(std::size_t(kAudioSeconds * signal::kRateHz));
        signal::AddInto(audio, signal::BandLimitedNoise(audio.size(), 10.0, tone.amplitude, 5));
        const QString wav = folder.filePath(QStringLiteral("cpu-%1.wav").arg(s));
        if (!signal::WriteWav(wav, audio)) {
            std::fprintf(stderr, "sorrelin_cpu: cannot write %s\n", qPrintable(wav));
            return 1;
        }
        std::printf("  %-5s ", names[s]);
        for (int m = 0; m < 4; ++m) {
            std::printf(" %9.1f", audioPerCpuSecond(wav, speeds[s], m, folder.path()));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
