// The wave output on virtual devices and the virtual clock, and on the test
// run's sound server when there is one.
#include "platform/AudioDevices.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"
#include "platform/WaveOut.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sndfile.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

namespace platform {
namespace {

constexpr int kFrames = 1980;

// Buffers of a 2125 Hz tone in both channels, continuous from one to the next.
struct ToneBuffers
{
    explicit ToneBuffers(int count, int rate)
        : frames(std::size_t(count), std::vector<std::int16_t>(2 * kFrames))
        , headers(std::size_t(count))
    {
        double phase = 0.0;
        for (std::size_t b = 0; b < frames.size(); ++b) {
            for (int i = 0; i < kFrames; ++i) {
                const auto v = std::int16_t(std::lround(16000.0 * std::sin(phase)));
                frames[b][std::size_t(2 * i)] = v;
                frames[b][std::size_t(2 * i + 1)] = v;
                phase += 2.0 * std::numbers::pi * 2125.0 / rate;
            }
            headers[b].data = frames[b].data();
            headers[b].bufferLength = 4 * kFrames;
        }
    }
    std::vector<std::vector<std::int16_t>> frames;
    std::vector<WaveOutHeader> headers;
};

// What the callback saw, in order, with the clock's time.
struct OutLog
{
    void add(WaveOutMessage m, WaveOutHeader *h, std::int64_t ns)
    {
        std::lock_guard lock(mutex);
        entries.push_back({m, h, ns});
    }
    int count(WaveOutMessage m)
    {
        std::lock_guard lock(mutex);
        return int(std::count_if(entries.begin(), entries.end(),
                                 [m](const Entry &e) { return e.message == m; }));
    }
    struct Entry
    {
        WaveOutMessage message;
        WaveOutHeader *header;
        std::int64_t ns;
    };
    std::mutex mutex;
    std::vector<Entry> entries;
};

class WaveOutVirtual : public ::testing::Test
{
protected:
    WaveOutCallback logTo(OutLog &log)
    {
        return [this, &log](WaveOutMessage m, WaveOutHeader *h) { log.add(m, h, clock.nowNs()); };
    }
    int outputNumber(const QString &name)
    {
        devices.addVirtualDevice(name);
        return int(devices.outputNames().indexOf(name));
    }

    AudioDevices audio{nullptr};
    VirtualWaveInClock clock;
    ClockParticipation me{clock};
    WaveInDevices devices{audio, clock};
    QTemporaryDir dir;
};

TEST_F(WaveOutVirtual, AFileOutputPlaysEachBufferInTurnAndWrites48kMono)
{
    me.bind();
    const QString path = dir.filePath("out.wav");
    const int device = outputNumber("file:" + path);
    OutLog log;
    ToneBuffers tone(4, 12000);
    {
        WaveOut out(devices);
        ASSERT_EQ(out.open(device, 12000, 2, logTo(log)), WaveErr::NoError);
        for (auto &h : tone.headers) {
            ASSERT_EQ(out.prepareHeader(h), WaveErr::NoError);
            ASSERT_EQ(out.write(h), WaveErr::NoError);
        }
        EXPECT_EQ(out.write(tone.headers[0]), WaveErr::StillPlaying);
        clock.sleepMs(1000);
        ASSERT_EQ(out.close(), WaveErr::NoError);
    }
    ASSERT_EQ(log.entries.size(), 6u);
    EXPECT_EQ(log.entries.front().message, WaveOutMessage::Open);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(log.entries[i + 1].header, &tone.headers[i]);
        // Done once its last frame has played: 165 ms a buffer.
        EXPECT_EQ(log.entries[i + 1].ns, std::int64_t(i + 1) * 165'000'000);
        EXPECT_EQ(tone.headers[i].flags.load(), WaveHdr::Done | WaveHdr::Prepared);
    }
    EXPECT_EQ(log.entries.back().message, WaveOutMessage::Close);

    SF_INFO info{};
    SNDFILE *f = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    sf_close(f);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_NEAR(double(info.frames), 4.0 * kFrames * 4, 400.0); // and the converter's tail
}

TEST_F(WaveOutVirtual, ResetReturnsEveryQueuedBufferAtOnce)
{
    me.bind();
    OutLog log;
    ToneBuffers tone(4, 12000);
    WaveOut out(devices);
    ASSERT_EQ(out.open(outputNumber("loopback"), 12000, 2, logTo(log)), WaveErr::NoError);
    for (auto &h : tone.headers) {
        out.prepareHeader(h);
        out.write(h);
    }
    clock.sleepMs(200); // the first is done, the second plays
    EXPECT_EQ(log.count(WaveOutMessage::Done), 1);
    const std::int64_t resetAt = clock.nowNs();
    ASSERT_EQ(out.reset(), WaveErr::NoError);
    EXPECT_EQ(log.count(WaveOutMessage::Done), 4);
    for (const auto &e : log.entries) {
        if (e.message == WaveOutMessage::Done && e.header != &tone.headers[0]) {
            EXPECT_EQ(e.ns, resetAt);
        }
    }
    clock.sleepMs(1000);
    EXPECT_EQ(log.count(WaveOutMessage::Done), 4);
    EXPECT_EQ(out.close(), WaveErr::NoError);
}

TEST_F(WaveOutVirtual, RefusalsAndUnpreparedBuffers)
{
    me.bind();
    OutLog log;
    WaveOut out(devices);
    EXPECT_EQ(out.open(99, 12000, 2, logTo(log)), WaveErr::BadDeviceId);
    const int device = outputNumber("loopback");
    devices.setRefuseOutputOpen(device, WaveErr::Allocated);
    EXPECT_EQ(out.open(device, 12000, 2, logTo(log)), WaveErr::Allocated);
    devices.setRefuseOutputOpen(device, 0);
    ToneBuffers tone(1, 12000);
    EXPECT_EQ(out.write(tone.headers[0]), WaveErr::InvalidHandle);
    ASSERT_EQ(out.open(device, 12000, 2, logTo(log)), WaveErr::NoError);
    EXPECT_EQ(out.open(device, 12000, 2, logTo(log)), WaveErr::Allocated);
    EXPECT_EQ(out.write(tone.headers[0]), WaveErr::Unprepared);
    EXPECT_EQ(WaveOutErrorText(WaveErr::Allocated), "The device is already in use.");
    EXPECT_EQ(out.close(), WaveErr::NoError);
}

// The power of a tone in a block, relative to the block's whole power.
double toneShare(const std::vector<std::int16_t> &x, int rate, double hz)
{
    double re = 0.0, im = 0.0, all = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double w = 2.0 * std::numbers::pi * hz * double(i) / rate;
        re += x[i] * std::cos(w);
        im += x[i] * std::sin(w);
        all += double(x[i]) * x[i];
    }
    return all == 0.0 ? 0.0 : (re * re + im * im) * 2.0 / (all * double(x.size()));
}

// Records `seconds` of one input, mono at 48 kHz.
struct OutputRecorder
{
    explicit OutputRecorder(WaveInDevices &devices) : in(devices) {}
    int start(int device)
    {
        const int error = in.open(device, 48000, 1, [this](WaveInMessage m, WaveInHeader *h) {
            if (m != WaveInMessage::Data)
                return;
            std::lock_guard lock(mutex);
            samples.insert(samples.end(), h->data, h->data + h->bytesRecorded / 2);
            if (!stopping)
                in.addBuffer(*h);
        });
        if (error != WaveErr::NoError)
            return error;
        for (std::size_t i = 0; i < headers.size(); ++i) {
            headers[i].data = buffers[i].data();
            headers[i].bufferLength = 4096;
            in.prepareHeader(headers[i]);
            in.addBuffer(headers[i]);
        }
        return in.start();
    }
    std::vector<std::int16_t> stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        in.reset();
        in.close();
        return samples;
    }
    WaveIn in;
    std::array<std::array<std::int16_t, 2048>, 8> buffers{};
    std::array<WaveInHeader, 8> headers;
    std::mutex mutex;
    std::vector<std::int16_t> samples;
    bool stopping = false;
};

TEST_F(WaveOutVirtual, TheLoopbackInputHearsTheLoopbackOutput)
{
    me.bind();
    const int output = outputNumber("loopback");
    const int input = int(devices.names().indexOf("loopback"));
    OutputRecorder recorder(devices);
    ASSERT_EQ(recorder.start(input), WaveErr::NoError);
    OutLog log;
    ToneBuffers tone(6, 12000);
    WaveOut out(devices);
    ASSERT_EQ(out.open(output, 12000, 2, logTo(log)), WaveErr::NoError);
    for (auto &h : tone.headers) {
        out.prepareHeader(h);
        out.write(h);
    }
    clock.sleepMs(1500);
    out.close();
    const std::vector<std::int16_t> heard = recorder.stop();
    // The tone, converted to 48 kHz, from the first sound heard to the last.
    const auto first = std::find_if(heard.begin(), heard.end(), [](std::int16_t v) { return v != 0; });
    const auto last = std::find_if(heard.rbegin(), heard.rend(), [](std::int16_t v) { return v != 0; });
    ASSERT_TRUE(first != heard.end());
    const std::vector<std::int16_t> middle(first + 1000, last.base() - 1000);
    EXPECT_NEAR(double(middle.size()) + 2000.0, 6.0 * kFrames * 4, 400.0);
    EXPECT_GT(toneShare(middle, 48000, 2125.0), 0.9);
}

// The sound-card path end to end: played on the server's sink, heard on its
// monitor.
TEST(WaveOutCard, ToneThroughTheSoundServer)
{
    if (qEnvironmentVariable("MORVANE_SOUND_SERVER").isEmpty())
        GTEST_SKIP() << "no sound server in this run (tools/sound-server.sh)";
#if defined(__SANITIZE_ADDRESS__)
    // ALSA's sound-server plugin keeps its configuration until it is
    // unloaded, where the leak checker can no longer name it.
    __lsan::ScopedDisabler systemLibraries;
#endif
    AudioDevices audio(makePortAudioHost());
    MonotonicWaveInClock clock;
    WaveInDevices devices(audio, clock);
    const auto find = [](const QStringList &names) {
        for (const char *name : {"pulse", "default"})
            if (const qsizetype i = names.indexOf(name); i >= 0)
                return int(i);
        return -1;
    };
    const int output = find(devices.outputNames());
    const int input = find(devices.names());
    if (output < 0 || input < 0)
        GTEST_SKIP() << "the sound server has no ALSA device here";
    OutputRecorder recorder(devices);
    ASSERT_EQ(recorder.start(input), WaveErr::NoError);
    OutLog log;
    ToneBuffers tone(8, 12000);
    WaveOut out(devices);
    ASSERT_EQ(out.open(output, 12000, 2, [&](WaveOutMessage m, WaveOutHeader *h) {
        log.add(m, h, clock.nowNs());
    }), WaveErr::NoError);
    const std::int64_t start = clock.nowNs();
    for (auto &h : tone.headers) {
        out.prepareHeader(h);
        out.write(h);
    }
    // Every buffer comes back played, and not before its time.
    while (log.count(WaveOutMessage::Done) < 8)
        clock.sleepMs(20);
    EXPECT_GE(log.entries.back().ns - start, 8 * 165'000'000LL - 20'000'000);
    ASSERT_EQ(out.close(), WaveErr::NoError);
    const std::vector<std::int16_t> heard = recorder.stop();
    // The loudest half second holds the tone.
    std::vector<std::int16_t> best;
    double bestPower = 0.0;
    for (std::size_t at = 0; at + 24000 <= heard.size(); at += 4800) {
        double power = 0.0;
        for (std::size_t i = at; i < at + 24000; ++i)
            power += double(heard[i]) * heard[i];
        if (power > bestPower) {
            bestPower = power;
            best.assign(heard.begin() + std::ptrdiff_t(at), heard.begin() + std::ptrdiff_t(at + 24000));
        }
    }
    ASSERT_FALSE(best.empty());
    EXPECT_GT(toneShare(best, 48000, 2125.0), 0.8);
}

} // namespace
} // namespace platform
