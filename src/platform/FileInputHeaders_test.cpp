// WAV headers that lie, through both "file:" inputs: the audio layer's (the
// PSK engine's) and the wave-input layer's (Sorrelin's).
#include "platform/AudioDevices.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform {
namespace {

// A canonical 44-byte PCM header with the given claims, then `frames` frames
// of 16-bit samples (at least one channel's worth each).
struct Header
{
    std::uint32_t rateHz = 8000;
    std::uint16_t channels = 1;
    std::uint16_t blockAlign = 2;
    std::uint32_t claimedDataBytes = 0; // 0: the bytes that follow
    int frames = 480;
};

QByteArray wavBytes(const Header &h)
{
    QByteArray data(h.frames * std::max<int>(h.channels, 1) * 2, '\0');
    for (int i = 0; i + 1 < data.size(); i += 2)
        data[i + 1] = char(0x10); // 4096 in every sample: audible, not silence
    QByteArray out;
    const auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&out](std::uint16_t v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    out.append("RIFF");
    put32(std::uint32_t(36 + data.size()));
    out.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(h.channels);
    put32(h.rateHz);
    put32(h.rateHz * h.blockAlign);
    put16(h.blockAlign);
    put16(16);
    out.append("data");
    put32(h.claimedDataBytes ? h.claimedDataBytes : std::uint32_t(data.size()));
    out.append(data);
    return out;
}

struct Case
{
    const char *name;
    Header header;
    bool played;
};

const Case kCases[] = {
    {"rate 0", {0}, false},
    {"rate 1 Hz", {1}, false},
    {"rate 999 Hz", {999}, false},
    {"rate 1000 Hz, the lowest", {1000}, true},
    {"rate 384000 Hz, the highest", {384000}, true},
    {"rate 384001 Hz", {384001}, false},
    {"rate 2147483647 Hz", {std::numeric_limits<std::int32_t>::max()}, false},
    {"no channels", {8000, 0, 2}, false},
    {"65535 channels", {8000, 65535, 2, 0, 1}, false},
    {"block align 0", {8000, 1, 0}, true},
    {"data size past the end", {8000, 1, 2, 1u << 30}, true},
};

QString writeCase(const QTemporaryDir &dir, const Case &c)
{
    const QString path = dir.filePath("lying.wav");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wavBytes(c.header));
    return path;
}

TEST(FileInputHeaders, TheEngineInputRefusesOrPlaysEachLyingHeader)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = writeCase(dir, c);
        AudioDevices devices(nullptr);
        const int input = devices.addVirtualDevice("file:" + path).input;
        const int output = devices.addVirtualDevice("loopback").output;
        VirtualSampleClock clock;
        AudioError error = AudioError::None;
        auto duplex = devices.openDuplex(input, output, AudioFormat{}, clock, &error);
        if (!c.played) {
            EXPECT_EQ(duplex, nullptr);
            EXPECT_EQ(error, AudioError::NoUsableFormat);
            continue;
        }
        ASSERT_NE(duplex, nullptr);
        // Every file here lasts under half a second; it ends within a second.
        std::vector<float> block(512);
        bool heard = false;
        for (int i = 0; i < 16 && !duplex->inputEnded(); ++i) {
            ASSERT_EQ(duplex->read(block), AudioRead::Ok);
            for (const float s : block)
                heard = heard || std::abs(s) > 0.1f;
        }
        EXPECT_TRUE(duplex->inputEnded());
        EXPECT_TRUE(heard);
    }
}

TEST(FileInputHeaders, TheWaveInputRefusesOrPlaysEachLyingHeader)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = writeCase(dir, c);
        AudioDevices audio(nullptr);
        VirtualWaveInClock clock;
        WaveInDevices devices(audio, clock);
        WaveIn waveIn(devices);
        const int device = devices.addVirtualDevice("file:" + path);
        std::array<std::int16_t, 2048> buffer{};
        WaveInHeader header;
        header.data = buffer.data();
        header.bufferLength = sizeof buffer;
        std::atomic<bool> heard{false};
        std::atomic<bool> recycle{true};
        ClockParticipation me(clock);
        me.bind();
        const int opened = waveIn.open(device, 48000, 1, [&](WaveInMessage m, WaveInHeader *h) {
            if (m != WaveInMessage::Data)
                return;
            for (std::uint32_t i = 0; i < h->bytesRecorded / 2; ++i)
                heard = heard || std::abs(h->data[i]) > 3000;
            if (recycle)
                waveIn.addBuffer(*h);
        });
        if (!c.played) {
            EXPECT_EQ(opened, WaveErr::BadFormat);
            continue;
        }
        ASSERT_EQ(opened, WaveErr::NoError);
        ASSERT_EQ(waveIn.prepareHeader(header), WaveErr::NoError);
        ASSERT_EQ(waveIn.addBuffer(header), WaveErr::NoError);
        ASSERT_EQ(waveIn.start(), WaveErr::NoError);
        clock.sleepMs(1000.0);
        EXPECT_TRUE(devices.inputEnded(device));
        EXPECT_TRUE(heard.load());
        recycle = false;
        waveIn.stop();
        waveIn.reset();
        waveIn.unprepareHeader(header);
        EXPECT_EQ(waveIn.close(), WaveErr::NoError);
    }
}

TEST(FileInputHeaders, TheReaderSaysWhyItRefuses)
{
    QTemporaryDir dir;
    const struct
    {
        Case file;
        const char *why;
    } cases[] = {
        {kCases[1], "sample rate 1 Hz is outside 1000 to 384000 Hz"},
        {kCases[6], "sample rate 2147483647 Hz is outside 1000 to 384000 Hz"},
        {kCases[7], "not a sound file (Channel count is zero.)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.name);
        QString error;
        double rateHz = -1.0;
        EXPECT_TRUE(readWavMono(writeCase(dir, c.file), &rateHz, &error).empty());
        EXPECT_EQ(error, c.why);
        EXPECT_EQ(rateHz, -1.0);
    }
    QString error = "unset";
    EXPECT_TRUE(readWavMono(dir.filePath("none.wav"), nullptr, &error).empty());
    EXPECT_EQ(error, "no such file");
    EXPECT_EQ(readWavMono(writeCase(dir, kCases[3]), nullptr, &error).size(), 480u);
    EXPECT_TRUE(error.isEmpty());
}

} // namespace
} // namespace platform
