#include "EngineTestSupport.h"
#include "platform/FakeAudioHost.h"
#include "platform/WavFile.h"
#include "platform/WindowMessages.h"
#include "pskengine/EngineCalls.h"
#include "pskengine/FakePskEngine.h"
#include "pskengine/Transmitter.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sndfile.h>
#include <thread>

using namespace pskengine;
using namespace pskengine::testing;

namespace {

// A window counting the engine's messages it is sent.
class CountingWindow : public QObject
{
public:
    int received = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != platform::WindowMessageEvent::eventType())
            return QObject::event(event);
        ++received;
        return true;
    }
};

int threadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

void writeTone(const QString &path, int rateHz, int channels, double frequencyHz, double amplitude,
               double seconds)
{
    SF_INFO info{};
    info.samplerate = rateHz;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto frames = static_cast<size_t>(rateHz * seconds);
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
            samples[n * channels + c] =
                static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequencyHz * n / rateHz));
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

// A clock that runs free but reports, once, that its reader fell behind.
class LaggingClock final : public platform::SampleClock
{
public:
    void start(double) override { m_interrupted = false; }
    bool waitUntil(qint64 sample) override
    {
        m_reached.store(sample);
        return !m_interrupted.load();
    }
    qint64 lagSamples(qint64 sample) const override
    {
        return sample >= 4096 && !m_lagged.exchange(true) ? 20000 : 0;
    }
    void restartAt(qint64) override {}
    void interrupt() override { m_interrupted = true; }
    qint64 reached() const { return m_reached.load(); }

private:
    std::atomic<bool> m_interrupted{false};
    mutable std::atomic<bool> m_lagged{false};
    std::atomic<qint64> m_reached{0};
};

} // namespace

TEST_F(EngineTest, LifecycleStartsStopsAndRefusesWhatIsNotThere)
{
    EXPECT_GE(engine->fnGetDLLVersion(), 106);
    EXPECT_EQ(engine->fnStopSoundCard(), 0) << "harmless before any start";

    EXPECT_EQ(engine->fnStartRXTXSoundCard(77, -1, -1, 50), 0);
    EXPECT_EQ(sink.window(), 77);
    EXPECT_EQ(engine->fnStartRXTXSoundCard(77, -1, -1, 50), StartError::Busy);
    runSeconds(0.5);
    EXPECT_EQ(sink.count(Msg::DataReady, 0), 7) << "one per 512-sample block";
    EXPECT_EQ(engine->fnStopSoundCard(), 0);
    EXPECT_EQ(engine->fnStopSoundCard(), 0);

    EXPECT_EQ(engine->fnStartRXTXSoundCard(77, 15, -1, 50), StartError::NoDevice);
    EXPECT_EQ(engine->fnStopSoundCard(), 0);
    EXPECT_EQ(engine->fnStartRXTXSoundCard(77, -1, 15, 3), StartError::NoDevice);
    EXPECT_EQ(engine->fnStartRXTXSoundCard(77, -1, -1, 0), kBadArgument);
    EXPECT_EQ(engine->fnStartRXTXSoundCard(77, -1, -1, 51), kBadArgument);
    EXPECT_FALSE(engine->started());

    const int missing = devices.addVirtualDevice("file:" + dir.filePath("none.wav")).input;
    EXPECT_EQ(engine->fnStartRXTXSoundCard(77, missing, -1, 3), StartError::NoDevice);
    const int unwritable = devices.addVirtualDevice("file:/nonexistent/dir/out.wav").output;
    EXPECT_EQ(engine->fnStartRXTXSoundCard(77, -1, unwritable, 3), StartError::Unknown);
}

TEST_F(EngineTest, RepeatedRunsLeaveNoThreadBehind)
{
    const int before = threadCount();
    for (int run = 0; run < 10; ++run) {
        ASSERT_EQ(engine->fnStartRXTXSoundCard(1, -1, -1, 50), 0);
        engine->fnStartTX(run % 2 ? 16 : 3);
        engine->fnSendTXCharacter('e', 0);
        runSeconds(0.1 * run);
        ASSERT_EQ(engine->fnStopSoundCard(), 0);
    }
    EXPECT_EQ(threadCount(), before);
}

TEST(EngineWindowMessages, NothingOfARunReachesTheWindowAfterStopReturns)
{
    platform::AudioDevices devices(nullptr);
    const auto loop = devices.addVirtualDevice(QStringLiteral("loopback"));
    platform::VirtualSampleClock clock(true);
    platform::LocalWindowMessages layer;
    WindowMessageSink sink(layer);
    FakePttLine ptt;
    SoundCardEngine engine({&devices, &clock, &sink, &ptt});
    CountingWindow window;
    const platform::WindowHandle handle = layer.registerWindow(&window);

    ASSERT_EQ(engine.fnStartRXTXSoundCard(handle, loop.input, loop.output, 50), 0);
    ASSERT_TRUE(clock.runUntil(8192));
    EXPECT_EQ(window.received, 0) << "posted, never delivered synchronously";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.received, 16);

    ASSERT_TRUE(clock.runUntil(16384)); // sixteen more, still queued
    engine.fnStopSoundCard();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.received, 16);

    // A probe's window that ignores them: harmless.
    QObject probe;
    ASSERT_EQ(engine.fnStartRXTXSoundCard(layer.registerWindow(&probe), loop.input, loop.output, 3),
              0);
    ASSERT_TRUE(clock.runUntil(4096));
    QCoreApplication::sendPostedEvents();
    engine.fnStopSoundCard();
}

TEST_F(EngineTest, SpectrumOfAFileShowsTheToneAndCountsOverload)
{
    writeTone(dir.filePath("tone.wav"), 44100, 2, 1500.0, 0.5, 2.0);
    const int tone = devices.addVirtualDevice("file:" + dir.filePath("tone.wav")).input;
    ASSERT_EQ(engine->fnStartRXTXSoundCard(1, tone, -1, 50), 0);
    EXPECT_EQ(engine->fnEnableRXChannel(0, 1), 0); // a file is read once a receiver listens
    EXPECT_EQ(engine->fnSetFFTMode(1, 64, 10), 0);
    runSeconds(1.0);
    ASSERT_GT(sink.count(Msg::DataReady, 0), 0);
    std::vector<qint32> bins(1024, -7);
    EXPECT_EQ(engine->fnGetFFTData(bins.data(), 0, 1023), 0);
    const auto peak = std::max_element(bins.begin(), bins.end()) - bins.begin();
    EXPECT_NEAR(static_cast<double>(peak), 384.0, 1.0);
    EXPECT_GT(bins[static_cast<size_t>(peak)], 80); // -6 dB: 94 less 10 clipping

    // A part of the spectrum, and the calls that change nothing.
    std::vector<qint32> part(3, -7);
    EXPECT_EQ(engine->fnGetFFTData(part.data(), 383, 385), 0);
    EXPECT_EQ(part[1], bins[384]);
    EXPECT_EQ(engine->fnGetFFTData(nullptr, 0, 1023), kBadArgument);
    EXPECT_EQ(engine->fnGetFFTData(part.data(), 5, 4), kBadArgument);
    EXPECT_EQ(engine->fnGetFFTData(part.data(), -1, 1), kBadArgument);
    EXPECT_EQ(engine->fnGetFFTData(part.data(), 1022, 1024), kBadArgument);

    runUntil([&] { return engine->inputEnded(); }, 5.0);
    EXPECT_TRUE(engine->inputEnded());
    engine->fnStopSoundCard();

    // Samples at full scale: counted as overload once, then the count restarts.
    writeTone(dir.filePath("clipped.wav"), 8000, 1, 1000.0, 1.5, 1.0);
    const int clipped = devices.addVirtualDevice("file:" + dir.filePath("clipped.wav")).input;
    ASSERT_EQ(engine->fnStartRXTXSoundCard(1, clipped, -1, 50), 0);
    EXPECT_EQ(engine->fnEnableRXChannel(0, 1), 0);
    runSeconds(0.5);
    EXPECT_GT(engine->fnGetFFTData(bins.data(), 0, 1023), 0);
    EXPECT_EQ(engine->fnGetFFTData(bins.data(), 0, 1023), 0);
}

TEST(EngineStatus, FallingBehindDropsTheBacklogAndSaysSo)
{
    platform::AudioDevices devices(nullptr);
    const auto loop = devices.addVirtualDevice(QStringLiteral("loopback"));
    LaggingClock clock;
    RecordingSink sink;
    SoundCardEngine engine({&devices, &clock, &sink, nullptr});
    ASSERT_EQ(engine.fnStartRXTXSoundCard(1, loop.input, loop.output, 3), 0);
    while (sink.count(Msg::Status, Status::CpuTooSlow) == 0)
        std::this_thread::yield();
    engine.fnStopSoundCard();
    EXPECT_EQ(sink.count(Msg::Status, Status::CpuTooSlow), 1);
}

TEST(EngineStatus, OverflowAtMostOncePerSecondAndUnderflowOncePerTransmission)
{
    auto owned = std::make_unique<platform::FakeAudioHost>();
    platform::FakeAudioHost &host = *owned;
    host.deviceRateHz = 8000.0;
    platform::AudioDevices devices(std::move(owned));
    platform::VirtualSampleClock unused;
    RecordingSink sink;
    SoundCardEngine engine({&devices, &unused, &sink, nullptr});
    ASSERT_EQ(engine.fnStartRXTXSoundCard(1, 0, 0, 3), 0);
    platform::FakeHostStream &mic = *host.lastInput;
    platform::FakeHostStream &speaker = *host.lastOutput;
    int blocks = 0;
    const auto troubledBlock = [&] {
        mic.addOverflows(1);
        speaker.addUnderflows(1);
        mic.capture(std::vector<float>(SoundCardEngine::kBlockSamples, 0.0f));
        ++blocks;
        while (sink.count(Msg::DataReady, 0) < blocks)
            std::this_thread::yield();
        speaker.play(SoundCardEngine::kBlockSamples);
    };
    // Three seconds with trouble at every block: overflows said at 0, 1.024 and 2.048 s.
    const auto troubledSeconds = [&] {
        for (int block = 1; block <= 48; ++block)
            troubledBlock();
    };
    // Receiving, the output plays silence: running dry loses nothing.
    troubledSeconds();
    EXPECT_EQ(sink.count(Msg::Status, Status::InputOverflow), 3);
    EXPECT_EQ(sink.count(Msg::Status, Status::OutputUnderflow), 0);
    ASSERT_EQ(engine.fnStartTX(0), 0);
    troubledSeconds();
    EXPECT_EQ(sink.count(Msg::Status, Status::InputOverflow), 6);
    EXPECT_EQ(sink.count(Msg::Status, Status::OutputUnderflow), 1);
    // The next transmission may report its own.
    const int receives = sink.count(Msg::Status, Status::Receive);
    ASSERT_EQ(engine.fnAbortTX(), 0);
    while (sink.count(Msg::Status, Status::Receive) == receives)
        troubledBlock();
    ASSERT_EQ(engine.fnStartTX(0), 0);
    troubledSeconds();
    engine.fnStopSoundCard();
    EXPECT_EQ(sink.count(Msg::Status, Status::OutputUnderflow), 2);
}

// The card plays a block every tick on its own clock; the capture comes in
// bursts of two blocks, and once the transmission runs every third burst
// comes a burst late, as from a worker held up on a machine that just got
// busy. Each burst is handed over before the card plays on, so the verdict
// does not depend on the machine's speed.
TEST(EngineFeed, ALateCaptureLosesNoTransmittedSample)
{
    constexpr int kBlock = SoundCardEngine::kBlockSamples;
    auto owned = std::make_unique<platform::FakeAudioHost>();
    platform::FakeAudioHost &host = *owned;
    host.deviceRateHz = 8000.0;
    platform::AudioDevices devices(std::move(owned));
    platform::VirtualSampleClock unused;
    RecordingSink sink;
    SoundCardEngine engine({&devices, &unused, &sink, nullptr});
    ASSERT_EQ(engine.fnStartRXTXSoundCard(1, 0, 0, 3), 0);
    platform::FakeHostStream &mic = *host.lastInput;
    platform::FakeHostStream &speaker = *host.lastOutput;

    std::vector<float> played;
    int ticks = 0;
    int captured = 0;
    bool busy = false;
    const auto tick = [&] {
        std::vector<float> samples = speaker.play(kBlock);
        samples.resize(kBlock, 0.0f); // the card plays silence when the ring runs dry
        played.insert(played.end(), samples.begin(), samples.end());
        ++ticks;
        const int burst = ticks / 2;
        if (ticks % 2 != 0 || (busy && burst % 3 == 0))
            return;
        const int due = ticks - captured;
        mic.capture(std::vector<float>(size_t(due) * kBlock, 0.0f));
        captured += due;
        while (speaker.puts() < captured)
            std::this_thread::yield();
    };
    while (ticks < 32)
        tick();

    const std::string text = "CQ CQ DE K1ABC K1ABC PSE K";
    const int receives = sink.count(Msg::Status, Status::Receive);
    ASSERT_EQ(engine.fnStartTX(0), 0);
    for (const char c : text)
        ASSERT_EQ(engine.fnSendTXCharacter(static_cast<unsigned char>(c), 0), 0);
    ASSERT_EQ(engine.fnStopTX(), 0);
    busy = true;
    const qint64 endTicks = ticks + 60 * 8000 / kBlock;
    while (sink.count(Msg::Status, Status::Receive) == receives && ticks < endTicks)
        tick();
    engine.fnStopSoundCard();
    ASSERT_GT(sink.count(Msg::Status, Status::Receive), receives) << "the transmission never ended";

    // What the transmitter made of the same calls, whole.
    Transmitter transmitter(8000.0);
    transmitter.setFrequencyHz(1000.0);
    transmitter.setCwId("", 1);
    transmitter.start(0);
    for (const char c : text)
        transmitter.sendCharacter(static_cast<std::uint8_t>(c));
    transmitter.sendAutoStop();
    std::vector<float> sent;
    std::vector<TxEvent> events;
    for (long long at = 0; transmitter.active(); at += kBlock) {
        sent.resize(sent.size() + kBlock);
        transmitter.render(std::span<float>(sent).last(kBlock), at, events);
        ASSERT_LT(at, 60 * 8000);
    }
    const auto firstSound = [](const std::vector<float> &x) {
        return std::find_if(x.begin(), x.end(), [](float v) { return v != 0.0f; }) - x.begin();
    };
    const auto from = firstSound(played);
    const auto skip = firstSound(sent);
    ASSERT_LT(from, static_cast<std::ptrdiff_t>(played.size()));
    ASSERT_GE(played.size() - size_t(from), sent.size() - size_t(skip));
    size_t differing = 0;
    for (size_t n = size_t(skip); n < sent.size(); ++n)
        differing += played[size_t(from) + n - size_t(skip)] != sent[n];
    EXPECT_EQ(differing, 0u) << "of " << sent.size() << " samples sent";
}

TEST_F(EngineTest, BadArgumentsChangeNothing)
{
    // Before a start there are no channels.
    EXPECT_EQ(engine->fnSetRXFrequency(1500, 50, 0), kBadArgument);
    ASSERT_EQ(engine->fnStartRXTXSoundCard(1, -1, -1, 3), 0);

    struct Case
    {
        const char *call;
        qint32 result;
    };
    qint32 pairs[16];
    const Case cases[] = {
        {"channel beyond the count", engine->fnEnableRXChannel(3, 1)},
        {"negative channel", engine->fnSetRXFrequency(1500, 50, -1)},
        {"channel 50", engine->fnGetRXFrequency(50)},
        {"unknown receive code", engine->fnSetRXPSKMode(3, 0)},
        {"receive code 24", engine->fnSetRXPSKMode(24, 0)},
        {"vector to null", engine->fnGetVectorData(nullptr, 0)},
        {"vector beyond the count", engine->fnGetVectorData(pairs, 3)},
        {"afc beyond the count", engine->fnSetAFCLimit(50, 7)},
        {"squelch beyond the count", engine->fnSetSquelchThreshold(50, 0, 3)},
        {"level beyond the count", engine->fnGetSignalLevel(3)},
        {"unknown transmit code", engine->fnStartTX(5)},
        {"transmit code 19", engine->fnStartTX(19)},
        {"character 256", engine->fnSendTXCharacter(256, 0)},
        {"control 3", engine->fnSendTXCharacter(3, 1)},
        {"control 2", engine->fnSendTXCharacter(1, 2)},
        {"frequency 0", engine->fnSetTXFrequency(0)},
        {"frequency 4000", engine->fnSetTXFrequency(4000)},
        {"CW ID of null", engine->fnSetCWIDString(nullptr)},
        {"CW ID speed 0", engine->fnSetCWIDSpeed(0)},
        {"CW ID speed 5", engine->fnSetCWIDSpeed(5)},
        {"clock 10 %", engine->fnSetClockErrorAdjustment(100000)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, kBadArgument) << c.call;
    // A caller reads a nonzero PTT result as an open port: bad arguments give 0.
    EXPECT_EQ(engine->fnSetComPort(3, 4), 0);
    EXPECT_EQ(engine->fnSetComPort(-1, 1), 0);
    EXPECT_EQ(ptt.openPort(), 0);
}

TEST_F(EngineTest, ReceiveCallsStoreTheirArgumentsForTheReceivers)
{
    ASSERT_EQ(engine->fnStartRXTXSoundCard(1, -1, -1, 50), 0);
    EXPECT_EQ(engine->fnEnableRXChannel(49, 1), 0);
    EXPECT_EQ(engine->fnSetRXFrequency(1234, 50, 49), 0);
    EXPECT_EQ(engine->fnSetRXPSKMode(18, 49), 0);
    EXPECT_EQ(engine->fnSetAFCLimit(3000, 49), 0);
    EXPECT_EQ(engine->fnSetSquelchThreshold(99, 0, 49), 0);
    EXPECT_EQ(engine->fnRewindInput(99), 0);
    EXPECT_EQ(engine->fnGetRXFrequency(49), 1234);
    const SoundCardEngine::ReceiveChannel channel = engine->receiveChannel(49);
    EXPECT_TRUE(channel.enabled);
    EXPECT_EQ(channel.searchRangeHz, 50);
    EXPECT_EQ(channel.code, 18);
    EXPECT_EQ(channel.afcLimitHz, 3000);
    EXPECT_EQ(channel.squelchThreshold, 99);
    EXPECT_EQ(channel.squelchSpeed, 0);
    EXPECT_EQ(engine->rewindSeconds(), 99);
    EXPECT_EQ(engine->fnGetClosestPeak(1500, 3500), 1500) << "no peak: where it started";
    qint32 pairs[16];
    std::fill(std::begin(pairs), std::end(pairs), 5);
    EXPECT_EQ(engine->fnGetVectorData(pairs, 0), 0);
    EXPECT_EQ(pairs[15], 0);
    EXPECT_EQ(engine->fnGetSignalLevel(0), 0);

    // A new run starts from fresh channels.
    engine->fnStopSoundCard();
    ASSERT_EQ(engine->fnStartRXTXSoundCard(1, -1, -1, 50), 0);
    EXPECT_FALSE(engine->receiveChannel(49).enabled);
    EXPECT_EQ(engine->fnGetRXFrequency(49), 1500);
    EXPECT_EQ(engine->fnRewindInput(-1), kBadArgument);
}

TEST(EngineCalls, FreeFunctionsReachTheInstalledEngine)
{
    FakePskEngine fake;
    fake.startResult = 23;
    setProcessEngine(&fake);
    EXPECT_EQ(fnStartRXTXSoundCard(5, -1, 2, 3), 23);
    fnStartTX(16);
    fnSendTXCharacter(2, 1);
    fnSetCWIDString("de W1AW  ");
    EXPECT_EQ(fnSetComPort(4, 3), 1);
    EXPECT_EQ(fnGetClosestPeak(900, 100), 900);
    setProcessEngine(nullptr);
    EXPECT_EQ(fake.calls, QStringList({"fnStartRXTXSoundCard 5 -1 2 3", "fnStartTX 16",
                                       "fnSendTXCharacter 2 1", "fnSetCWIDString de W1AW  ",
                                       "fnSetComPort 4 3", "fnGetClosestPeak 900 100"}));
}
