#pragma once

#include "decoder/DecoderSettings.h"
#include "decoder/FakeDecoderOutput.h"
#include "decoder/ReceiveChain.h"
#include "decoder/ReceiveProcessing.h"
#include "decoder/SavedTextFile.h"
#include "decoder/testing/RttySignal.h"

#include "platform/AudioDevices.h"
#include "platform/FakePrompts.h"
#include "platform/SettingsStore.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

#include <cstdint>
#include <ostream>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace decoder::testing {

inline const QString kFixtureText = QStringLiteral("RYRYRY CQ CQ DE K1ABC K1ABC 599 001 0730 TU");

double BaudForIndex(int baudIndex);
const char *ModeName(int mode);

// Sets the speed, the decode mode with its receive path, and squelch off.
void Configure(DecoderState &state, int baudIndex, int mode);

// The receive consumers fed straight from a sample vector, without devices
// or threads; posts are stamped with the input samples consumed.
struct DirectReceiver
{
    DirectReceiver(int baudIndex, int mode);

    void feed(const std::vector<std::int16_t> &samples);
    void feed(const std::vector<double> &signal) { feed(signal::ToPcm16(signal)); }

    DecoderState state;
    FakeDecoderOutput output;
    SavedTextFile savedText;
    ReceiveProcessing rx;
    double phase = 0.0;
};

// A receive chain on "file:" inputs and the free-running virtual clock. The
// test's thread takes part in the clock, so virtual time passes only while
// it waits in run().
struct ChainRig
{
    ChainRig();
    ~ChainRig();

    // A mono (or interleaved stereo) 48 kHz WAV in the rig's folder.
    QString writeWav(const QString &name, const std::vector<std::int16_t> &samples,
                     int channels = 1, int rateHz = kInputRateHz);
    int addFileDevice(const QString &path);
    // Creates the chain on the device; start() also starts it.
    void create(int device);
    void start(int device);
    void run(double seconds);
    void runUntil(double seconds);
    double nowSeconds() const;

    QTemporaryDir dir;
    platform::AudioDevices audio{nullptr};
    platform::VirtualWaveInClock clock;
    platform::WaveInDevices devices{audio, clock};
    std::unique_ptr<platform::SettingsStore> settings;
    platform::FakePrompts prompts;
    DecoderState state;
    FakeDecoderOutput output;
    platform::ClockParticipation me{clock};
    std::unique_ptr<ReceiveChain> chain;
};

} // namespace decoder::testing
