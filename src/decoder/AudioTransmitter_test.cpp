// The sound-card transmitter on a virtual output, a fake PTT port and the
// virtual clock.
#include "decoder/AudioTransmitter.h"
#include "decoder/ComPorts.h"
#include "decoder/DecoderSettings.h"
#include "decoder/FakeDecoderOutput.h"
#include "decoder/HostLink.h"
#include "decoder/TxKeyboard.h"

#include "platform/AudioDevices.h"
#include "platform/FakeAudioHost.h"
#include "platform/FakeSerialPort.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"
#include "platform/WaveOut.h"
#include "platform/testing/EventWait.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <mutex>
#include <numbers>
#include <thread>

namespace decoder {
namespace {

// What one played buffer holds, told from its left channel.
QString describe(const std::vector<std::int16_t> &left, int rate)
{
    const auto power = [&](int first, int count, double hz) {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < count; ++i) {
            const double w = 2.0 * std::numbers::pi * hz * (first + i) / rate;
            re += left[std::size_t(first + i)] * std::cos(w);
            im += left[std::size_t(first + i)] * std::sin(w);
        }
        return re * re + im * im;
    };
    const auto isSpace = [&](int first, int count) {
        return power(first, count, 2295.0) > power(first, count, 2125.0);
    };
    double tail = 0.0;
    for (std::size_t i = 264; i < left.size(); ++i)
        tail += std::abs(left[i]);
    if (tail == 0.0)
        return QStringLiteral("end");
    if (std::abs(left[1]) < 200 && isSpace(400, 1500))
        return QStringLiteral("space rising");
    // Slots 1 to 5 after the glide's 80 samples.
    int code = 0;
    for (int bit = 0; bit < 5; ++bit)
        code |= isSpace(264 * (bit + 1) + 80, 184) ? 1 << bit : 0;
    if (!isSpace(100, 164))
        return QStringLiteral("mark");
    // Codes count a space bit as 1: the letters shift is 0.
    switch (code) {
    case 0: return QStringLiteral("LTRS");
    case 21: return QStringLiteral("R");
    case 10: return QStringLiteral("Y");
    default: return QString::number(code);
    }
}

class AudioTx : public ::testing::Test
{
protected:
    void SetUp() override
    {
        me.bind();
        platform::installSerialBackendFactory([this] {
            auto fake = std::make_unique<platform::FakeSerialPort>();
            fakes.push_back(fake.get());
            return fake;
        });
        output.setStampSource([this] { return clock.nowNs(); });
        state.settings.PttLine = 1;
        state.settings.TxMode = TxModes::Afsk;
        devices.addVirtualDevice(QStringLiteral("loopback"));
        state.settings.OutputDevice = int(devices.outputNames().indexOf("loopback"));
        ports.attach(output, keyboard.ring());
        ports.attachAudio(devices, [this] { startRelease(); });
        ASSERT_EQ(ports.openPttPort(QStringLiteral("COM1"), 1), 1);
        ports.audio()->waveOut().setPlayHook(
            [this](const std::int16_t *frames, int count, std::int64_t ns) {
                std::vector<std::int16_t> left(static_cast<std::size_t>(count));
                for (int i = 0; i < count; ++i)
                    left[std::size_t(i)] = frames[2 * i];
                std::lock_guard lock(m_mutex);
                played.push_back({describe(left, state.settings.SampleRate.load()), ns});
            });
    }
    void TearDown() override
    {
        ports.shutdown();
        for (std::thread &t : releases)
            t.join();
        platform::installSerialBackendFactory({});
    }

    // The host link's release, on this clock.
    void startRelease()
    {
        platform::ClockParticipation part(clock);
        const std::int64_t start = clock.nowNs();
        const int done = ports.DoneBuffers();
        std::lock_guard lock(m_mutex);
        releaseStarts.push_back(start);
        releases.emplace_back([this, done, part = std::move(part)]() mutable {
            part.bind();
            clock.sleepMs(PttReleaseDelayMs(state.settings.BaudIndex.load(), done));
            output.PostToHost(HostCode::MMTTY_TX_STATE, 0);
            ports.PttOff();
        });
    }
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            keyboard.WndTXProc(*c);
    }
    struct Played
    {
        QString what;
        std::int64_t ns;
    };
    std::vector<Played> playedNow()
    {
        std::lock_guard lock(m_mutex);
        return played;
    }
    QStringList kinds()
    {
        QStringList out;
        for (const Played &p : playedNow())
            out << p.what;
        return out;
    }
    std::vector<platform::FakeSerialPort::LineWrite> dtr() const
    {
        std::vector<platform::FakeSerialPort::LineWrite> out;
        for (const auto &w : fakes.back()->lineWrites())
            if (w.line == platform::ModemLine::DTR)
                out.push_back(w);
        return out;
    }
    std::int64_t lastTxStateStamp(int value) const
    {
        std::int64_t stamp = -1;
        for (const auto &p : output.posts(HostCode::MMTTY_TX_STATE))
            if (p.value == value)
                stamp = p.stamp;
        return stamp;
    }

    platform::FakeAudioHost *host = new platform::FakeAudioHost;
    platform::AudioDevices audio{std::unique_ptr<platform::AudioHost>(host)};
    platform::VirtualWaveInClock clock;
    platform::ClockParticipation me{clock};
    platform::WaveInDevices devices{audio, clock};
    DecoderState state;
    FakeDecoderOutput output;
    ComPortTransmitters ports{state};
    TxKeyboard keyboard{state, output, ports};
    std::vector<platform::FakeSerialPort *> fakes;
    std::mutex m_mutex;
    std::vector<Played> played;
    std::vector<std::int64_t> releaseStarts;
    std::list<std::thread> releases;
};

TEST_F(AudioTx, RyThenStopPlaysTheWholeSequenceAndReleasesAfterTheLastBuffer)
{
    ASSERT_EQ(ports.audio()->OpenWaveOut(), 1);
    type("RY");
    keyboard.WndTXProc(Key::CtrlT);
    const std::int64_t toggled = clock.nowNs();
    ASSERT_EQ(lastTxStateStamp(1), toggled);
    ASSERT_FALSE(dtr().empty());
    EXPECT_TRUE(dtr().back().on); // PTT at the first buffer
    keyboard.WndTXProc(Key::CtrlT); // the stop
    clock.sleepMs(3000);

    EXPECT_EQ(kinds(), (QStringList{"space rising", "mark", "LTRS", "LTRS", "R", "Y", "LTRS", "end"}));
    EXPECT_EQ(output.text(), QStringLiteral("RY"));
    ASSERT_EQ(releaseStarts.size(), 1u);
    EXPECT_EQ(ports.DoneBuffers(), 0); // the buffers stay prepared
    const std::int64_t released = lastTxStateStamp(0);
    EXPECT_EQ(released - releaseStarts.front(), 530'000'000);
    EXPECT_FALSE(dtr().back().on);
    // Buffers follow one another without a gap: 165 ms each.
    const auto p = playedNow();
    for (std::size_t i = 1; i < p.size(); ++i)
        EXPECT_EQ(p[i].ns - p[i - 1].ns, 165'000'000) << i;
    EXPECT_EQ(state.run.Transmitting.load(), 0);
}

TEST_F(AudioTx, AbortDuringACharacterResetsTheOutputAndRefillsNothing)
{
    ASSERT_EQ(ports.audio()->OpenWaveOut(), 1);
    type("RY");
    keyboard.WndTXProc(Key::CtrlT);
    while (!kinds().contains("Y"))
        clock.sleepMs(5);
    // The card may be playing a queued buffer at this very instant, beside
    // this thread: what counts is that nothing plays after it.
    const std::int64_t abortedAt = clock.nowNs();
    keyboard.WndTXProc(Key::Escape);
    EXPECT_FALSE(dtr().back().on); // at once
    EXPECT_EQ(lastTxStateStamp(0), abortedAt);
    clock.sleepMs(2000);
    for (const Played &p : playedNow())
        EXPECT_LE(p.ns, abortedAt) << p.what.toStdString();
    EXPECT_TRUE(releaseStarts.empty());
    EXPECT_EQ(state.run.Transmitting.load(), 0);
}

TEST_F(AudioTx, AnOutputThatFailsToOpenRefusesEachPrimedBuffer)
{
    devices.setRefuseOutputOpen(state.settings.OutputDevice.load(), platform::WaveErr::Allocated);
    EXPECT_EQ(ports.audio()->OpenWaveOut(), platform::WaveErr::Allocated);
    EXPECT_EQ(state.run.OutputState.load(), 0);
    ASSERT_EQ(output.messages().size(), 1);
    EXPECT_EQ(output.messages()[0].text,
              QStringLiteral("TX sound card unavailable or lead unplugged\nTransmit will not work"));
    keyboard.WndTXProc(Key::CtrlT);
    const auto messages = output.messages();
    ASSERT_EQ(messages.size(), 5);
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(messages[i].text.endsWith("\nWndTXProc.cpp waveoutWrite error line 159:"))
            << messages[i].text.toStdString();
    EXPECT_EQ(lastTxStateStamp(1), clock.nowNs());
}

TEST_F(AudioTx, ARestartRequestReopensAtTheNewRateAndModeThreeEndsTheThread)
{
    ASSERT_EQ(ports.audio()->OpenWaveOut(), 1);
    ports.StartTXOutputRestartThread();
    state.settings.BaudIndex = 1;
    state.settings.SampleRate = 13200;
    state.run.OutputState = 3;
    clock.sleepMs(1000);
    EXPECT_EQ(state.run.OutputState.load(), 1);
    type("R");
    keyboard.WndTXProc(Key::CtrlT);
    clock.sleepMs(400);
    const auto p = playedNow();
    ASSERT_GE(p.size(), 2u);
    EXPECT_EQ(p[1].ns - p[0].ns, 150'000'000); // 1980 frames at 13200 a second
    keyboard.WndTXProc(Key::Escape);

    EXPECT_TRUE(ports.audio()->restartThreadRunning());
    state.settings.TxMode = TxModes::Fsk;
    state.run.OutputState = 3;
    clock.sleepMs(500);
    EXPECT_FALSE(ports.audio()->restartThreadRunning());
}

TEST_F(AudioTx, AnOutputCardUnpluggedMidTransmissionEndsIt)
{
    state.settings.OutputDevice = int(devices.outputNames().indexOf("Out A"));
    ASSERT_EQ(ports.audio()->OpenWaveOut(), 1);
    type("RYRYRY");
    keyboard.WndTXProc(Key::CtrlT);
    // The card takes the first blocks and is then full: it plays nothing here,
    // so the clock could not move on while its writer waits for room.
    const QDeadlineTimer limit(platform::testing::kEventLimitMs);
    while ((!host->lastOutput || host->lastOutput->puts() == 0) && !limit.hasExpired())
        std::this_thread::yield();
    ASSERT_TRUE(host->lastOutput && host->lastOutput->puts() > 0);
    testing::internal::CaptureStderr();
    host->drop(QStringLiteral("Out A"));
    clock.sleepMs(500);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(state.run.Transmitting.load(), 0);
    EXPECT_FALSE(dtr().back().on);
    EXPECT_EQ(lastTxStateStamp(0) >= 0, true);
}

} // namespace
} // namespace decoder
