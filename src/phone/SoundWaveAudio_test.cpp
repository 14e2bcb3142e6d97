/*
 * Runs the recorder from command to finished file and reads the result back with libsndfile. Two
 * tests feed it a WAV file as a virtual input paced by a virtual clock, so lengths follow from
 * sample counts. The other two use a fake host that can refuse an opening, drop a card or share
 * one with another stream; there the worker runs on its own time and the tests poll
 * capturedFrames. Lengths are checked in frames at 6000 Hz, and the pitch of a 1000 Hz tone shows
 * that the rate conversion is right.
 */
#include "phone/SoundWaveAudio.h"

#include "platform/AudioDevices.h"
#include "platform/FakeAudioHost.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "platform/testing/EventWait.h"
#include "platform/testing/TestTone.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <thread>

namespace {

using phone::SoundWaveAudio;

const QString kRecAlias = QStringLiteral("MVQSOsound");

struct Recording
{
    SF_INFO info{};
    std::vector<float> left, right;
};

// A file that cannot be opened gives an empty Recording with zero frames, so the caller's
// expectations fail instead of the helper. The loop takes the frames as interleaved pairs, which
// fits two channels only.
Recording readBoth(const QString &path)
{
    Recording r;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &r.info);
    if (!file)
        return r;
    std::vector<float> frames(size_t(r.info.frames * r.info.channels));
    sf_readf_float(file, frames.data(), r.info.frames);
    sf_close(file);
    for (size_t n = 0; n + 1 < frames.size(); n += 2) {
        r.left.push_back(frames[n]);
        r.right.push_back(frames[n + 1]);
    }
    return r;
}

// A tone changes sign twice per cycle, hence the 2 in the divisor. 1000 Hz over 12000 samples at
// 6000 Hz gives about 4000 changes, and 4000 * 6000 / 24000 = 1000.
double frequencyOf(const std::vector<float> &samples, double rateHz)
{
    int crossings = 0;
    for (size_t n = 1; n < samples.size(); ++n)
        crossings += (samples[n - 1] < 0) != (samples[n] < 0);
    return crossings * rateHz / (2.0 * double(samples.size()));
}

// The recordings get a subfolder of their own, so in.wav beside it does not show up when a test
// lists what the recorder left behind.
struct SoundWaveAudioTest : testing::Test
{
    QTemporaryDir dir;
    QString folder() const { return dir.filePath("QSOAudio"); }
    void SetUp() override { QDir().mkpath(folder()); }
};

TEST_F(SoundWaveAudioTest, ARecordingIsSixThousandHertzUnsignedBytesInBothChannels)
{
    // 96000 samples at 48000 Hz are two seconds, which become the 12000 frames expected below.
    ASSERT_TRUE(platform::writeWavMono(dir.filePath("in.wav"), 48000, tone(1000.0, 48000.0, 96000, 0.5)));
    platform::AudioDevices devices(nullptr);
    const int input = devices.addVirtualDevice("file:" + dir.filePath("in.wav")).input;
    platform::VirtualSampleClock clock(true);
    SoundWaveAudio audio(devices);
    audio.setClock(&clock);
    audio.SetFolder(folder());

    ASSERT_EQ(audio.OpenNew(kRecAlias), 0);
    EXPECT_EQ(audio.OpenNew(kRecAlias), phone::WaveError::DuplicateAlias);
    ASSERT_EQ(audio.Set(kRecAlias, qint16(input)), 0);
    ASSERT_EQ(audio.Record(kRecAlias), 0);
    // After 1.5 s of capture (the clock counts at 6000 Hz) the hidden file
    // already plays a second or more.
    ASSERT_TRUE(clock.runUntil(9000));
    // Read while the recorder still has the file open, so the length comes from the refreshed
    // header. With full blocks of 128 the first refresh falls at 47 * 128 = 6016 frames.
    const Recording early = readBoth(audio.capturePath());
    EXPECT_GE(early.info.frames, 6000);
    EXPECT_TRUE(QFileInfo(audio.capturePath()).fileName().startsWith('.'));
    ASSERT_TRUE(clock.runUntil(12000));
    ASSERT_EQ(audio.Stop(kRecAlias), 0);
    const QString path = folder() + "/K1ABC-2024-05-01-13-45-07.wav";
    ASSERT_EQ(audio.Save(kRecAlias, path), 0);
    ASSERT_EQ(audio.Close(kRecAlias), 0);

    const Recording r = readBoth(path);
    EXPECT_EQ(r.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    EXPECT_EQ(r.info.channels, 2);
    EXPECT_EQ(r.info.samplerate, 6000);
    // The tolerance is 128 frames, one capture block, since Stop can fall on either side of a
    // block.
    EXPECT_NEAR(double(r.info.frames), 12000.0, 1024.0 / 8);
    EXPECT_NEAR(frequencyOf(r.left, 6000.0), 1000.0, 10.0);
    EXPECT_EQ(r.left, r.right);
    // Hidden files are listed too, so this also shows that Save moved the capture and left no
    // second copy.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"K1ABC-2024-05-01-13-45-07.wav"}));

    // Abandoned: the folder is left as it was.
    ASSERT_EQ(audio.OpenNew(kRecAlias), 0);
    ASSERT_EQ(audio.Set(kRecAlias, qint16(input)), 0);
    ASSERT_EQ(audio.Record(kRecAlias), 0);
    ASSERT_TRUE(clock.runFor(1500));
    ASSERT_EQ(audio.Stop(kRecAlias), 0);
    ASSERT_EQ(audio.Close(kRecAlias), 0);
    // The one file left is the saved recording from above; Close removed the unsaved one.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Standing by, the input runs between recordings: each one starts with the
// quarter second before its command, however late a card's first samples
// would come; let go, a recording is as long as its capture again.
TEST_F(SoundWaveAudioTest, StandingByARecordingKeepsTheMomentBeforeItsCommand)
{
    // Ten seconds of tone, well beyond the 24000 samples, or four seconds, that the clock runs in
    // this test.
    ASSERT_TRUE(platform::writeWavMono(dir.filePath("in.wav"), 48000, tone(1000.0, 48000.0, 480000, 0.5)));
    platform::AudioDevices devices(nullptr);
    const int input = devices.addVirtualDevice("file:" + dir.filePath("in.wav")).input;
    platform::VirtualSampleClock clock(true);
    SoundWaveAudio audio(devices);
    audio.setClock(&clock);
    audio.SetFolder(folder());
    // The length is a number of samples at 6000 Hz, so 6000 is one second. EXPECT is used
    // throughout because a fatal ASSERT cannot stand in a lambda that returns a value.
    const auto record = [&](qint64 seconds6k, const QString &name) {
        EXPECT_EQ(audio.OpenNew(kRecAlias), 0);
        EXPECT_EQ(audio.Set(kRecAlias, qint16(input)), 0);
        EXPECT_EQ(audio.Record(kRecAlias), 0);
        EXPECT_TRUE(clock.runFor(seconds6k));
        EXPECT_EQ(audio.Stop(kRecAlias), 0);
        EXPECT_EQ(audio.Save(kRecAlias, folder() + "/" + name), 0);
        EXPECT_EQ(audio.Close(kRecAlias), 0);
        return readBoth(folder() + "/" + name);
    };

    audio.StandBy(qint16(input));
    // 3000 samples are twice what is kept, so the buffer is full and has already dropped its
    // oldest part when the command comes.
    ASSERT_TRUE(clock.runUntil(3000));
    const Recording first = record(6000, "a.wav");
    // 1500 kept samples and 6000 captured ones make 7500, give or take one block.
    EXPECT_NEAR(double(first.info.frames), 7500.0, 128.0);
    EXPECT_NEAR(frequencyOf(first.left, 6000.0), 1000.0, 10.0);
    // Still standing by: the next recording has its moment too.
    ASSERT_TRUE(clock.runFor(3000));
    EXPECT_NEAR(double(record(6000, "b.wav").info.frames), 7500.0, 128.0);

    // With no recording running this ends the capture at once and empties the kept buffer, so the
    // next file has its 6000 frames alone.
    audio.StandBy(-1);
    EXPECT_NEAR(double(record(6000, "c.wav").info.frames), 6000.0, 128.0);
}

TEST_F(SoundWaveAudioTest, InputsThatCannotRecordAndAnUnpluggedOne)
{
    auto owned = std::make_unique<platform::FakeAudioHost>();
    platform::FakeAudioHost &host = *owned;
    platform::AudioDevices devices(std::move(owned));
    SoundWaveAudio audio(devices);
    audio.SetFolder(folder());
    QStringList logged;
    audio.setLogSink([&logged](const QString &line) { logged << line; });
    ASSERT_EQ(audio.OpenNew(kRecAlias), 0);

    struct Case
    {
        qint16 input;
        platform::AudioError error;
        int result;
    };
    // Input 7 fails without an injected error because the host has no such device. Each refusal
    // comes before a file is made and leaves the alias open, so the next round can go on with it.
    for (const Case c : {Case{7, platform::AudioError::None, phone::WaveError::InvalidDeviceName},
                         Case{1, platform::AudioError::DeviceBusy, phone::WaveError::InputsUnsuitable},
                         Case{1, platform::AudioError::NoUsableFormat, phone::WaveError::InputsUnsuitable},
                         Case{1, platform::AudioError::Other, phone::WaveError::Hardware}}) {
        host.failWith = c.error;
        ASSERT_EQ(audio.Set(kRecAlias, c.input), 0); // stored unchecked
        EXPECT_EQ(audio.Record(kRecAlias), c.result);
    }
    host.failWith = platform::AudioError::None;

    // One second heard, then the card goes: what was captured stays.
    ASSERT_EQ(audio.Set(kRecAlias, 1), 0);
    ASSERT_EQ(audio.Record(kRecAlias), 0);
    EXPECT_EQ(host.lastInputRateHz, 48000.0) << "the card stays wide for the engine";
    host.lastInput->capture(tone(1000.0, 48000.0, 48000, 0.5));
    const QDeadlineTimer safety(platform::testing::kEventLimitMs);
    // Waits for the worker to write nearly everything before the card goes. Full blocks of 128 out
    // of 6000 samples end at 46 * 128 = 5888, so waiting for all 6000 could run into the deadline.
    while (audio.capturedFrames() < 5700 && !safety.hasExpired())
        std::this_thread::yield();
    host.drop("Mic B");
    ASSERT_EQ(audio.Stop(kRecAlias), 0);
    // The line is queued from the worker, which Stop has joined by now, so one pass of the event
    // loop delivers it.
    QCoreApplication::processEvents();
    EXPECT_EQ(logged.size(), 1);
    ASSERT_EQ(audio.Save(kRecAlias, folder() + "/Audio.wav"), 0);
    EXPECT_EQ(audio.Close(kRecAlias), 0);
    EXPECT_NEAR(double(readBoth(folder() + "/Audio.wav").info.frames), 6000.0, 200.0);
    // The first Close cleared the alias, so the same name is now unknown.
    EXPECT_EQ(audio.Close(kRecAlias), phone::WaveError::InvalidDeviceName);
}

TEST_F(SoundWaveAudioTest, TheCardTheEngineHoldsIsRecordedFromItsSamples)
{
    auto owned = std::make_unique<platform::FakeAudioHost>();
    platform::FakeAudioHost &host = *owned;
    platform::AudioDevices devices(std::move(owned));
    platform::VirtualSampleClock engineClock;
    auto engine = devices.openDuplex(0, 0, platform::AudioFormat{}, engineClock, nullptr);
    ASSERT_NE(engine, nullptr);
    // Taken while the engine's stream is the latest opened; the samples fed to it below are the
    // only source for both readers.
    platform::FakeHostStream *mic = host.lastInput;
    // As a card in use is: a second opening is refused.
    host.failWith = platform::AudioError::DeviceBusy;

    SoundWaveAudio audio(devices);
    audio.SetFolder(folder());
    ASSERT_EQ(audio.OpenNew(kRecAlias), 0);
    ASSERT_EQ(audio.Set(kRecAlias, 0), 0);
    // The host now refuses every opening, so success here means the recorder joined the stream the
    // engine already holds.
    ASSERT_EQ(audio.Record(kRecAlias), 0);
    mic->capture(tone(1000.0, 48000.0, 48000, 0.5));
    std::vector<float> block(512);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(engine->read(block), platform::AudioRead::Ok);
    // Only the last block is measured. In 512 samples a single sign change more or less shifts the
    // result by 8000 / 1024, about 8 Hz, hence the wider tolerance than for the whole recording.
    EXPECT_NEAR(frequencyOf(block, 8000.0), 1000.0, 20.0) << "the engine hears it too";
    const QDeadlineTimer safety(platform::testing::kEventLimitMs);
    while (audio.capturedFrames() < 5700 && !safety.hasExpired())
        std::this_thread::yield();
    ASSERT_EQ(audio.Stop(kRecAlias), 0);
    ASSERT_EQ(audio.Save(kRecAlias, folder() + "/Shared.wav"), 0);
    ASSERT_EQ(audio.Close(kRecAlias), 0);
    const Recording r = readBoth(folder() + "/Shared.wav");
    ASSERT_GE(r.left.size(), 5700u);
    EXPECT_NEAR(frequencyOf(r.left, 6000.0), 1000.0, 10.0);
    EXPECT_NEAR(frequencyOf(r.right, 6000.0), 1000.0, 10.0);
}

} // namespace
