// Sound files as the operator or another program leaves them: the input is
// written to a file and read by the whole-file reader, the audio layer's
// "file:" input (the PSK engine's) and Sorrelin's Play WAV file.
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/FakeDecoderOutput.h"
#include "decoder/ReceiveChain.h"
#include "platform/AudioDevices.h"
#include "platform/FakePrompts.h"
#include "platform/SampleClock.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/WavFile.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"

#include "ShmFolder.h"

#include <QCoreApplication>
#include <QFile>

#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Beyond this many blocks (half a second) the engine input only repeats the
// same reads, each costing a few hundred multiply-adds per sample; stopping
// there keeps a long file from costing a second per input.
constexpr int kMaxEngineBlocks = 8;
// A few kilobytes of FLAC can hold hundreds of millions of silent frames,
// which the whole-file reader would rightly hold in memory: such files are
// only opened, not read whole.
constexpr sf_count_t kMaxWholeFileFrames = sf_count_t(1) << 20;

QString g_wavPath;
QString g_settingsPath;

[[noreturn]] void fail(const char *what, const SF_INFO *info)
{
    std::fprintf(stderr, "wav_files: %s\n", what);
    if (info)
        std::fprintf(stderr, "  libsndfile: format 0x%x, %d Hz, %d channels, %lld frames\n",
                     info->format, info->samplerate, info->channels,
                     static_cast<long long>(info->frames));
    __builtin_trap();
}

bool playableBySorrelin(const SF_INFO &info)
{
    return (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV &&
           (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 && info.samplerate == 48000 &&
           info.channels == 1;
}

void checkWholeFileReader(bool accepted, const SF_INFO &info)
{
    QString error;
    double rateHz = 0.0;
    if (accepted && info.frames > kMaxWholeFileFrames) {
        platform::WavReader reader;
        if (reader.open(g_wavPath))
            rateHz = reader.rateHz();
        error = reader.errorText();
        if (error.isEmpty() && rateHz != info.samplerate)
            fail("WavReader read a rate other than the file's", &info);
        return;
    }
    const std::vector<float> samples = platform::readWavMono(g_wavPath, &rateHz, &error);
    if (!accepted && (error.isEmpty() || !samples.empty()))
        fail("readWavMono gave no error for a file that libsndfile refuses", nullptr);
    if (error.isEmpty() && rateHz != info.samplerate)
        fail("readWavMono read a rate other than the file's", &info);
}

void checkEngineInput(bool accepted, const SF_INFO &info)
{
    platform::AudioDevices devices(nullptr);
    const int input = devices.addVirtualDevice(QStringLiteral("file:") + g_wavPath).input;
    const int output = devices.addVirtualDevice(QStringLiteral("loopback")).output;
    platform::VirtualSampleClock clock;
    platform::AudioError error = platform::AudioError::None;
    auto duplex = devices.openDuplex(input, output, platform::AudioFormat{}, clock, &error);
    if (!duplex) {
        if (error == platform::AudioError::None)
            fail("the engine input failed to open without a reason", &info);
        return;
    }
    if (!accepted)
        fail("the engine input opened a file that libsndfile refuses", nullptr);
    std::vector<float> block(512);
    for (int i = 0; i < kMaxEngineBlocks && !duplex->inputEnded(); ++i)
        duplex->read(block);
}

void checkSorrelinPlayback(bool accepted, const SF_INFO &info)
{
    platform::AudioDevices audio(nullptr);
    platform::VirtualWaveInClock clock;
    platform::WaveInDevices devices(audio, clock);
    platform::ClockParticipation me(clock);
    me.bind();
    platform::SettingsStore settings(g_settingsPath);
    platform::FakePrompts prompts;
    platform::Services services;
    services.prompts = &prompts;
    platform::installServices(services);

    decoder::DecoderState state;
    state.settings.SampleRate = decoder::SampleRateForBaudIndex(0);
    state.settings.SquelchOn = 0;
    state.settings.InputDevice = devices.addVirtualDevice(QStringLiteral("loopback"));
    decoder::FakeDecoderOutput output;
    {
        decoder::ReceiveChain chain(state, output, devices, settings);
        prompts.answerNextFile(1, g_wavPath);
        chain.PlayWavFile();
        const bool started = state.run.PlayingWav.load() == 1 || !output.checks().isEmpty();
        if (started && !(accepted && playableBySorrelin(info)))
            fail("Sorrelin plays a file that is not 16-bit 48 kHz mono PCM WAV",
                 accepted ? &info : nullptr);
        if (!started && accepted && playableBySorrelin(info))
            fail("Sorrelin refused a 16-bit 48 kHz mono PCM WAV file", &info);
        if (!started && output.messages().size() != 1)
            fail("Sorrelin refused a file without saying so", accepted ? &info : nullptr);
        chain.waitForPlaybackEnd();
    }
    platform::installServices({});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    g_wavPath = fuzzing::shmFolder() + QStringLiteral("/input.wav");
    g_settingsPath = fuzzing::shmFolder() + QStringLiteral("/settings.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile file(g_wavPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the input file under /dev/shm", nullptr);
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    SF_INFO info{};
    SNDFILE *probe = sf_open(QFile::encodeName(g_wavPath).constData(), SFM_READ, &info);
    const bool accepted = probe != nullptr;
    if (probe)
        sf_close(probe);

    checkWholeFileReader(accepted, info);
    checkEngineInput(accepted, info);
    checkSorrelinPlayback(accepted, info);
    // Each input starts from no settings of an earlier one.
    QFile::remove(g_wavPath);
    QFile::remove(g_settingsPath);
    return 0;
}
