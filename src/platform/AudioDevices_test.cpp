/*
 * Checks how AudioDevices lists and opens real and virtual sound devices without needing a sound
 * card: a fake host stands in for the hardware, a virtual clock for time, and WAV files live in a
 * temporary folder. The tests open a pair of ends, or one direction alone, push tones, ramps or
 * silence through it and compare sample counts, frequencies and error codes. AudioDevices and the
 * opened ends own the fake host and its streams, while the tests hold plain pointers or references
 * to them, so those may be used only while their owners live.
 */
#include "platform/AudioDevices.h"
#include "platform/FakeAudioHost.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include "platform/testing/TestTone.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <thread>

using namespace platform;

namespace {

// Zero crossings per second, halved: the frequency of a clean tone.
double frequencyOf(const std::vector<float> &samples, double rateHz)
{
    // A crossing is a change of sign between neighbours, with zero counted as positive, so a tone
    // gives two per period.
    int crossings = 0;
    for (size_t n = 1; n < samples.size(); ++n)
        crossings += (samples[n - 1] < 0) != (samples[n] < 0);
    // One crossing is worth rateHz / (2 x size): about 1.1 Hz for 3584 samples at 8 kHz but 3 Hz
    // for 1000 samples at 6 kHz. The tolerances in the tests grow as the blocks get shorter. The
    // samples must not be empty, or this is 0 / 0.
    return crossings * rateHz / (2.0 * static_cast<double>(samples.size()));
}

// Built anew for each test, so files of the same name in two tests do not meet. The clock is a
// member because the ends opened in a test body refer to it and are destroyed before the fixture
// is.
struct Fixture : testing::Test
{
    QTemporaryDir dir;
    VirtualSampleClock clock;
    AudioFormat format;
    QString path(const QString &name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(Fixture, VirtualDevicesAreNumberedAfterTheRealOnes)
{
    // Without a host there are no real devices, so the first virtual one gets number 0.
    AudioDevices none(nullptr);
    EXPECT_EQ(none.addVirtualDevice("loopback").input, 0);
    const auto file = none.addVirtualDevice("file:" + path("a.wav"));
    EXPECT_EQ(file.input, 1);
    EXPECT_EQ(file.output, 1);
    // A file device needs a path after its prefix, and an unknown name is refused too. Both give
    // -1 and leave the list as it was, which the name check below confirms.
    EXPECT_EQ(none.addVirtualDevice("file:").input, -1);
    EXPECT_EQ(none.addVirtualDevice("speaker").output, -1);
    EXPECT_EQ(none.inputNames(), QStringList({"loopback", "file:" + path("a.wav")}));

    // The fake host brings two inputs and three outputs, so one virtual device can have different
    // numbers in the two directions: 2 as input, 3 as output.
    AudioDevices real(std::make_unique<FakeAudioHost>());
    const auto loop = real.addVirtualDevice("loopback");
    EXPECT_EQ(loop.input, 2);
    EXPECT_EQ(loop.output, 3);
    EXPECT_EQ(real.outputNames().size(), 4);
}

TEST_F(Fixture, OpeningReportsWhyNot)
{
    AudioDevices devices(nullptr);
    devices.addVirtualDevice("loopback");
    AudioError error = AudioError::None;
    // Index -1 asks for the default device, which here has neither been set nor can come from a
    // host. Other numbers outside the list, above or below, give the same error.
    EXPECT_EQ(devices.openDuplex(-1, 0, format, clock, &error), nullptr);
    EXPECT_EQ(error, AudioError::DeviceAbsent) << "no default without a host";
    EXPECT_EQ(devices.openDuplex(15, 0, format, clock, &error), nullptr);
    EXPECT_EQ(error, AudioError::DeviceAbsent);
    EXPECT_EQ(devices.openDuplex(0, -7, format, clock, &error), nullptr);
    EXPECT_EQ(error, AudioError::DeviceAbsent);

    // Adding a file device does not require the file to exist, since the same name may serve as an
    // output. The lack of it shows when it is opened as input.
    const int missing = devices.addVirtualDevice("file:" + path("missing.wav")).input;
    EXPECT_EQ(devices.openDuplex(missing, 0, format, clock, &error), nullptr);
    EXPECT_EQ(error, AudioError::DeviceAbsent);
    QFile text(path("text.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a sound file");
    // Closed before the open below, so that the text has reached the disk and the failure is about
    // the content, not about an empty or absent file.
    text.close();
    const int bad = devices.addVirtualDevice("file:" + path("text.wav")).input;
    EXPECT_EQ(devices.openDuplex(bad, 0, format, clock, &error), nullptr);
    EXPECT_EQ(error, AudioError::NoUsableFormat);

    // Once defaults are set, -1 resolves to them. The error still holds NoUsableFormat from the
    // step before, so the check for None also proves that a successful opening clears it.
    devices.setDefaultInput(0);
    devices.setDefaultOutput(0);
    EXPECT_NE(devices.openDuplex(-1, -1, format, clock, &error), nullptr);
    EXPECT_EQ(error, AudioError::None);

    FakeAudioHost *host = nullptr;
    {
        auto owned = std::make_unique<FakeAudioHost>();
        // Taken before the move, as AudioDevices owns the host from then on; the pointer is good
        // until the end of this block.
        host = owned.get();
        AudioDevices real(std::move(owned));
        host->failWith = AudioError::DeviceBusy;
        EXPECT_EQ(real.openDuplex(0, 0, format, clock, &error), nullptr);
        EXPECT_EQ(error, AudioError::DeviceBusy);
        host->failWith = AudioError::None;
        EXPECT_NE(real.openDuplex(-1, -1, format, clock, &error), nullptr);
        EXPECT_EQ(host->lastIndex, 0) << "the host's default output";
    }
}

TEST_F(Fixture, FileInputIsConvertedThenSilenceAndEnds)
{
    // One second of a 1000 Hz tone in 44.1 kHz stereo.
    const std::vector<float> mono = tone(1000.0, 44100.0, 44100, 0.5);
    // Both channels carry the same tone, so any choice or mix of channels leaves its frequency
    // unchanged.
    std::vector<float> stereo;
    for (const float s : mono) {
        stereo.push_back(s);
        stereo.push_back(s);
    }
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path("stereo.wav")).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    // The count is in frames, not values: 44100 frames are 88200 interleaved floats.
    sf_writef_float(file, stereo.data(), static_cast<sf_count_t>(mono.size()));
    // Closing completes the file, which must happen before the device opens it.
    sf_close(file);

    AudioDevices devices(nullptr);
    const int input = devices.addVirtualDevice("file:" + path("stereo.wav")).input;
    const int output = devices.addVirtualDevice("loopback").output;
    auto duplex = devices.openDuplex(input, output, format, clock, nullptr);
    ASSERT_NE(duplex, nullptr);

    std::vector<float> received;
    std::vector<float> block(512);
    // 20 x 512 is 10240 samples at 8 kHz while the file lasts about 8000, so the last reads run
    // past its end. They still return Ok, with silence.
    for (int i = 0; i < 20; ++i) { // 1.28 s
        ASSERT_EQ(duplex->read(block), AudioRead::Ok);
        received.insert(received.end(), block.begin(), block.end());
    }
    EXPECT_TRUE(duplex->inputEnded());
    // The edges are cut off because the filter rings where the tone starts and stops. The 7200
    // samples left are 0.9 s, or about 1800 crossings.
    const std::vector<float> tonePart(received.begin() + 400, received.begin() + 7600);
    EXPECT_NEAR(frequencyOf(tonePart, 8000.0), 1000.0, 2.0);
    // The first 100 samples after the nominal end are left out for the filter's tail. After that
    // the silence is filled in, not filtered, so it can be compared exactly.
    for (size_t n = 8100; n < received.size(); ++n)
        ASSERT_EQ(received[n], 0.0f) << n;
}

TEST_F(Fixture, FileInputGivesTheChosenChannelFromTheStartSample)
{
    // Left a ramp 0, 1, 2 ... (in 1/32768), right its negative; 8 kHz.
    std::vector<qint16> stereo;
    // Opposite ramps make both the channel and the position readable from a single sample: the
    // value is the frame number, the sign tells the side.
    for (int n = 0; n < 4000; ++n) {
        stereo.push_back(qint16(n));
        stereo.push_back(qint16(-n));
    }
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path("ramp.wav")).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    sf_writef_short(file, stereo.data(), 4000);
    sf_close(file);

    struct Case
    {
        InputChannel channel;
        qint64 start;
        float first; // times 32768
    };
    // Mono expects 0 because n and -n cancel in the mix. A start of 1000 must land on frame 1000
    // exactly.
    const Case cases[] = {{InputChannel::Mono, 0, 0.0f},
                          {InputChannel::Left, 0, 0.0f},
                          {InputChannel::Left, 1000, 1000.0f},
                          {InputChannel::Right, 1000, -1000.0f},
                          {InputChannel::Right, 9000, 0.0f}}; // beyond the end: silence
    for (const Case &c : cases) {
        // Names the failing case in one number, the channel in the hundred thousands and the start
        // below it.
        SCOPED_TRACE(int(c.channel) * 100000 + c.start);
        AudioDevices devices(nullptr);
        const int input = devices.addVirtualDevice("file:" + path("ramp.wav")).input;
        const int output = devices.addVirtualDevice("loopback").output;
        AudioFormat f;
        // The file's own rate, so that one sample read is one frame of the ramp and the step
        // between neighbours stays 1/32768.
        f.rateHz = 8000.0;
        f.inputChannel = c.channel;
        f.inputStartSample = c.start;
        auto duplex = devices.openDuplex(input, output, f, clock, nullptr);
        ASSERT_NE(duplex, nullptr);
        std::vector<float> block(16);
        ASSERT_EQ(duplex->read(block), AudioRead::Ok);
        EXPECT_NEAR(block[0] * 32768.0f, c.first, 0.01f);
        const float step = c.channel == InputChannel::Mono || c.start >= 4000 ? 0.0f
                           : c.channel == InputChannel::Left                 ? 1.0f
                                                                             : -1.0f;
        // The slope tells apart what the first sample cannot: Left and Mono from 0 both begin with
        // 0, but only Left rises.
        EXPECT_NEAR((block[5] - block[4]) * 32768.0f, step, 0.01f);
    }
}

TEST_F(Fixture, RealInputIsAskedForTheFormatsChannel)
{
    auto host = std::make_unique<FakeAudioHost>();
    FakeAudioHost *fake = host.get();
    AudioDevices devices(std::move(host));
    AudioFormat f;
    f.inputChannel = InputChannel::Right;
    auto duplex = devices.openDuplex(0, 0, f, clock, nullptr);
    ASSERT_NE(duplex, nullptr);
    // For a real device the channel is chosen by the host at opening, not picked out of the
    // samples afterwards as for a file.
    EXPECT_EQ(fake->lastInputChannel, InputChannel::Right);
}

TEST_F(Fixture, FileOutputRecordsWhatIsPlayedAndLoopbackHearsIt)
{
    AudioDevices devices(nullptr);
    const int loop = devices.addVirtualDevice("loopback").input;
    const int file = devices.addVirtualDevice("file:" + path("out.wav")).output;
    auto duplex = devices.openDuplex(loop, file, format, clock, nullptr);
    ASSERT_NE(duplex, nullptr);

    const std::vector<float> played = tone(1500.0, 8000.0, 512, 0.5);
    std::vector<float> block(512);
    // Read before the first write, so the loopback has nothing stored and must fill the block with
    // zeros instead of failing or waiting for sound.
    ASSERT_EQ(duplex->read(block), AudioRead::Ok);
    EXPECT_EQ(block, std::vector<float>(512, 0.0f)) << "silence before anything is played";
    duplex->write(played);
    // A file end has no queue to play out: a block counts as played as soon as it is written.
    EXPECT_EQ(duplex->playedSamples(), 512);
    ASSERT_EQ(duplex->read(block), AudioRead::Ok);
    EXPECT_EQ(block, played);
    duplex.reset(); // closes the file

    double rate = 0;
    const std::vector<float> recorded = readWavMono(path("out.wav"), &rate);
    EXPECT_EQ(rate, 8000.0);
    ASSERT_EQ(recorded.size(), 512u);
    // The file holds 16-bit samples, so a value may come back off by up to one step of 1/32768.
    for (size_t n = 0; n < 512; ++n)
        ASSERT_NEAR(recorded[n], played[n], 1.0 / 32768) << n;
}

TEST_F(Fixture, TwoVirtualEndsFollowTheClock)
{
    // A gated clock moves no further than the test lets it, which makes the number of blocks read
    // by the worker exact.
    VirtualSampleClock gated(true);
    AudioDevices devices(nullptr);
    const auto loop = devices.addVirtualDevice("loopback");
    auto duplex = devices.openDuplex(loop.input, loop.output, format, gated, nullptr);
    ASSERT_NE(duplex, nullptr);
    std::atomic<int> blocks{0};
    std::thread worker([&] {
        std::vector<float> block(512);
        while (duplex->read(block) == AudioRead::Ok)
            blocks.fetch_add(1);
    });
    ASSERT_TRUE(gated.runUntil(8000));
    EXPECT_EQ(blocks.load(), 15); // 15 x 512 = 7680; the 16th ends at 8192
    // The worker is held in its 16th read at this point. The interrupt makes that read return
    // something other than Ok and ends the loop; without it the join would not return.
    duplex->interrupt();
    worker.join();
}

TEST_F(Fixture, RealEndsAreConvertedPacedAndInterruptible)
{
    auto owned = std::make_unique<FakeAudioHost>();
    FakeAudioHost &host = *owned;
    AudioDevices devices(std::move(owned));
    auto duplex = devices.openDuplex(0, 0, format, clock, nullptr);
    ASSERT_NE(duplex, nullptr);
    // These streams belong to the open pair, so the references hold as long as duplex does.
    FakeHostStream &mic = *host.lastInput;
    FakeHostStream &speaker = *host.lastOutput;

    // 48 kHz in, 8 kHz to the reader.
    mic.capture(tone(1000.0, 48000.0, 48000 / 2, 0.5));
    std::vector<float> block(512);
    std::vector<float> received;
    // The 24000 samples captured make about 4000 at 8 kHz, and seven blocks need 3584, so no read
    // has to wait for the device. Half a second also stays under the one-second backlog limit.
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(duplex->read(block), AudioRead::Ok);
        received.insert(received.end(), block.begin(), block.end());
    }
    EXPECT_NEAR(frequencyOf(received, 8000.0), 1000.0, 5.0);

    // 8 kHz out, 48 kHz to the device; played counts in 8 kHz samples.
    duplex->write(tone(1000.0, 8000.0, 512, 0.5));
    // Asks for more than is queued and gets what there is: at most 512 x 6 = 3072 samples.
    const std::vector<float> atDevice = speaker.play(48000);
    EXPECT_GT(atDevice.size(), 2500u); // less the filter's look-ahead
    EXPECT_NEAR(static_cast<double>(duplex->playedSamples()), atDevice.size() / 6.0, 1.0);

    // More than a second waiting: dropped, and said so.
    mic.capture(std::vector<float>(60000, 0.1f));
    // The 60000 samples exceed the limit of 48000, one second at the device's rate. The block is
    // still filled, but the result tells of the gap.
    EXPECT_EQ(duplex->read(block), AudioRead::Restarted);

    // A reader waiting for the device is released by interrupt().
    std::atomic<int> last{-1};
    std::thread reader([&] {
        std::vector<float> more(512);
        AudioRead result;
        // Uses up what the restart kept, then waits on the device until the interrupt. Anything
        // but Ok ends the loop and is kept for the check.
        while ((result = duplex->read(more)) == AudioRead::Ok) {
        }
        last.store(static_cast<int>(result));
    });
    duplex->interrupt();
    reader.join();
    EXPECT_EQ(last.load(), static_cast<int>(AudioRead::Interrupted));

    mic.addOverflows(2);
    speaker.addUnderflows(1);
    EXPECT_EQ(duplex->takeOverflows(), 2);
    // Taking the count also clears it, so each overflow is reported once.
    EXPECT_EQ(duplex->takeOverflows(), 0);
    EXPECT_EQ(duplex->takeUnderflows(), 1);
}

// Between transmissions the writer keeps 0.4 s queued at the card, trimming
// or padding its silence; what counts as played is still what was written.
TEST_F(Fixture, IdleWritesKeepTheCushionAndPlayedCountsWhatWasWritten)
{
    auto owned = std::make_unique<FakeAudioHost>();
    FakeAudioHost &host = *owned;
    // Device and format at the same rate, so that the counts below need no conversion: the cushion
    // is 0.4 x 8000 = 3200 samples.
    host.deviceRateHz = 8000.0;
    AudioDevices devices(std::move(owned));
    auto duplex = devices.openDuplex(0, 0, format, clock, nullptr);
    ASSERT_NE(duplex, nullptr);
    FakeHostStream &speaker = *host.lastOutput;
    const std::vector<float> silence(512, 0.0f);

    // With an empty queue, the 512 samples of silence are stretched to 3200. The next call finds
    // the cushion full and adds nothing; the third makes up the 3000 played in between.
    duplex->writeIdle(silence);
    EXPECT_EQ(speaker.queued(), 3200u);
    duplex->writeIdle(silence);
    EXPECT_EQ(speaker.queued(), 3200u) << "trimmed";
    speaker.play(3000);
    duplex->writeIdle(silence);
    EXPECT_EQ(speaker.queued(), 3200u) << "padded";

    const std::vector<float> sent = tone(1000.0, 8000.0, 512, 0.5);
    duplex->write(sent);
    // Real sound is not trimmed to the cushion: 3200 + 512. With a real input setting the pace,
    // the write does not wait for room either.
    EXPECT_EQ(speaker.queued(), 3712u);
    const std::vector<float> heard = speaker.play(4000);
    ASSERT_EQ(heard.size(), 3712u);
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), heard.end() - 512));
    // The device consumed 3000 + 3712 = 6712 samples. The idle writes queued 3200 + 0 + 3000 for 3
    // x 512 written, 4664 too many, and 6712 - 4664 = 2048.
    EXPECT_EQ(duplex->playedSamples(), 4 * 512);
}

TEST_F(Fixture, OneDirectionEndsPlayAndRecordAlone)
{
    AudioDevices devices(nullptr);
    const auto file = devices.addVirtualDevice("file:" + path("out.wav"));
    auto output = devices.openOutput(file.output, format, clock, nullptr);
    ASSERT_NE(output, nullptr);
    const std::vector<float> played = tone(1500.0, 8000.0, 1024, 0.5);
    EXPECT_TRUE(output->write(std::span<const float>(played).first(512)));
    EXPECT_TRUE(output->write(std::span<const float>(played).subspan(512)));
    EXPECT_EQ(output->playedSamples(), 1024);
    EXPECT_TRUE(output->waitPlayed(1024));
    EXPECT_EQ(devices.openStreams(), 1);
    // Closes the file, which the read-back needs, and takes the stream out of the count.
    output.reset();
    EXPECT_EQ(devices.openStreams(), 0);
    EXPECT_EQ(readWavMono(path("out.wav")).size(), 1024u);

    // The file just written, read back alone.
    const int back = devices.addVirtualDevice("file:" + path("out.wav")).input;
    auto input = devices.openInput(back, format, clock, nullptr);
    ASSERT_NE(input, nullptr);
    std::vector<float> block(1024);
    ASSERT_EQ(input->read(block), AudioRead::Ok);
    // 1024 samples resolve no better than 3.9 Hz per crossing, hence the wider tolerance.
    EXPECT_NEAR(frequencyOf(block, 8000.0), 1500.0, 10.0);

    AudioError error = AudioError::None;
    EXPECT_EQ(devices.openOutput(9, format, clock, &error), nullptr);
    EXPECT_EQ(error, AudioError::DeviceAbsent);
    EXPECT_EQ(devices.openInput(-1, format, clock, &error), nullptr);
    EXPECT_EQ(error, AudioError::DeviceAbsent);
    for (AudioError e : {AudioError::DeviceAbsent, AudioError::DeviceBusy,
                         AudioError::NoUsableFormat, AudioError::OutOfMemory, AudioError::Other})
        EXPECT_FALSE(audioErrorText(e).isEmpty());
}

TEST_F(Fixture, AnUnpluggedDeviceEndsItsStreamsAndLeavesTheLists)
{
    auto owned = std::make_unique<FakeAudioHost>();
    FakeAudioHost &host = *owned;
    AudioDevices devices(std::move(owned));
    // Index 2 is "Out C" and index 1 is "Mic B", the two that are dropped below.
    auto output = devices.openOutput(2, format, clock, nullptr);
    auto input = devices.openInput(1, format, clock, nullptr);
    ASSERT_NE(output, nullptr);
    ASSERT_NE(input, nullptr);

    // Both wait on their devices when the cards go.
    std::thread player([&] { EXPECT_FALSE(output->waitPlayed(48000)); });
    std::thread recorder([&] {
        std::vector<float> block(512);
        EXPECT_EQ(input->read(block), AudioRead::Interrupted);
    });
    // The drop may come before or after the threads begin to wait. Either way both calls must end,
    // as each looks for the loss before it sleeps.
    host.drop("Out C");
    host.drop("Mic B");
    player.join();
    recorder.join();
    EXPECT_TRUE(output->lost());
    EXPECT_TRUE(input->lost());
    EXPECT_FALSE(output->write(std::vector<float>(512)));

    // The lists read at the opening answer while the streams live.
    EXPECT_EQ(devices.outputNames().size(), 3);
    // Both ends must be closed before the host is asked again, so that no index shifts under an
    // open stream.
    output.reset();
    input.reset();
    EXPECT_EQ(devices.outputNames(), QStringList({"Out A", "Out B"}));
    AudioError error = AudioError::None;
    EXPECT_EQ(devices.openOutput(2, format, clock, &error), nullptr);
    EXPECT_EQ(error, AudioError::DeviceAbsent);

    // A card plugged in while nothing is open is seen at the next look-up.
    host.outputs.append("Out D");
    // value() gives an empty string for a missing index, so a failure shows as a mismatch, not a
    // crash.
    EXPECT_EQ(devices.outputNames().value(2), "Out D");
    host.failWith = AudioError::DeviceBusy;
    EXPECT_EQ(devices.openOutput(2, format, clock, &error), nullptr);
    // The device is in the list this time, so the host's own error must come through instead of
    // DeviceAbsent.
    EXPECT_EQ(error, AudioError::DeviceBusy);
}

TEST_F(Fixture, AnInputAlreadyOpenIsSharedAndClosesWithItsLastReader)
{
    auto owned = std::make_unique<FakeAudioHost>();
    FakeAudioHost &host = *owned;
    AudioDevices devices(std::move(owned));
    // The engine's pair at 8 kHz, then a recorder of the same card at 6 kHz.
    auto duplex = devices.openDuplex(0, 0, format, clock, nullptr);
    ASSERT_NE(duplex, nullptr);
    // Stays valid after the pair is closed, because the recorder still holds the same capture.
    FakeHostStream *mic = host.lastInput;
    AudioFormat recording;
    recording.rateHz = 6000;
    AudioError error = AudioError::None;
    auto input = devices.openInput(0, recording, clock, &error);
    ASSERT_NE(input, nullptr) << audioErrorText(error).toStdString();
    EXPECT_EQ(host.lastInput, mic) << "the card is not opened twice";
    EXPECT_EQ(*host.openStreams, 2); // its capture and the pair's output

    // Each gets every sample, whoever takes them from the card.
    mic->capture(tone(1000.0, 48000.0, 48000 / 2, 0.5));
    std::vector<float> engineBlock(512);
    std::vector<float> engineHeard;
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(duplex->read(engineBlock), AudioRead::Ok);
        engineHeard.insert(engineHeard.end(), engineBlock.begin(), engineBlock.end());
    }
    std::vector<float> recorded(2400);
    // The engine's reads have already emptied the device, so this comes from the recorder's own
    // ring. The 24000 samples make about 3000 at 6 kHz, of which 600 remain.
    ASSERT_EQ(input->read(recorded), AudioRead::Ok);
    EXPECT_NEAR(frequencyOf(engineHeard, 8000.0), 1000.0, 5.0);
    EXPECT_NEAR(frequencyOf(recorded, 6000.0), 1000.0, 5.0);

    // The engine stops: the recorder goes on hearing the card.
    duplex.reset();
    EXPECT_EQ(*host.openStreams, 1);
    mic->capture(tone(700.0, 48000.0, 48000 / 4, 0.5));
    std::vector<float> more(1000);
    // The first read takes those 600 samples of the old tone along with the start of the new one.
    // The second overwrites it and holds 700 Hz alone, which is what gets measured.
    ASSERT_EQ(input->read(more), AudioRead::Ok);
    ASSERT_EQ(input->read(more), AudioRead::Ok);
    EXPECT_NEAR(frequencyOf(more, 6000.0), 700.0, 10.0);

    // Unplugged, it ends; the last reader gone, the card is closed, and the
    // next opening opens it afresh.
    host.drop("Mic A");
    EXPECT_EQ(input->read(more), AudioRead::Interrupted);
    input.reset();
    EXPECT_EQ(*host.openStreams, 0);
    // Put back at the front, so the card has index 0 again.
    host.inputs.prepend("Mic A");
    recording.deviceRateHz = 48000; // the card at its own rate for whoever comes next
    auto again = devices.openInput(0, recording, clock, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(*host.openStreams, 1);
    EXPECT_EQ(host.lastInputRateHz, 48000.0);
    EXPECT_FALSE(again->lost());
}
