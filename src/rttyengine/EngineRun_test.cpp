// The engine in this process, on fake ports and audio devices.
#include "rttyengine/RttyEngine.h"

#include "decoder/testing/RttySignal.h"
#include "platform/FakeAudioHost.h"
#include "platform/SampleClock.h"
#include "platform/SharedMemory.h"
#include "platform/WavFile.h"
#include "pskengine/FakePttLine.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace rttyengine;

namespace {

// Plays the host's window: every window message sent to it is kept as a wParam and lParam pair in
// arrival order, whatever its message number, and other events go on to QObject. Tests read the
// engine's behaviour from this list and clear it between runs.
class RunHost : public QObject
{
public:
    std::vector<std::pair<int, qint32>> reports;
    // Looks through everything received since the last clear, so an old report still counts. A
    // wait for a state must not start with that same state left over in the list.
    bool has(int code, qint32 value) const
    {
        return std::find(reports.begin(), reports.end(), std::make_pair(code, value))
            != reports.end();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != platform::WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
        reports.push_back({m.wParam, m.lParam});
        return true;
    }
};

// Turns the event loop until the condition holds or the limit expires, then evaluates the
// condition once more for the result. A condition with side effects therefore runs one extra time.
template <typename Condition> bool runUntil(Condition condition)
{
    const QDeadlineTimer limit(60000); // only a hang reaches it
    while (!condition() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return condition();
}

class EngineRun : public ::testing::Test
{
protected:
    // The order matters: registering the host yields the handle that names the shared block, and
    // the block is initialised before any engine is started on it. The factories capture the
    // fixture, so they must not be called after it is gone.
    void SetUp() override
    {
        hostHandle = platform::windowMessages().registerEndpoint(&host);
        block = platform::SharedMemory::create(kBlockName, quint32(hostHandle), Block::kBytes);
        ASSERT_TRUE(block);
        initializeBlock(block->data());
        environment.iniPath = folder.filePath("mmtty.ini");
        environment.profilesPath = folder.filePath("mmtty-profiles.ini");
        environment.makePort = [this] {
            auto port = std::make_unique<pskengine::FakePttLine>();
            port->onChange = [this](const std::string &change) {
                // The pointer is null while the engine is being constructed and again while
                // reset() destroys it, so changes at those moments carry -1 instead of a sample
                // count.
                changes.push_back({change, engine ? engine->playedSamples() : -1});
            };
            ++portsMade;
            return port;
        };
        environment.makeAudioHost = [this] {
            auto host = std::make_unique<platform::FakeAudioHost>();
            // The count is shared with the fixture, so it can still be read after the audio host
            // has been destroyed.
            host->openStreams = liveStreams;
            // A borrowed pointer, taken before ownership moves to the engine. It is valid only as
            // long as the engine keeps this audio host.
            audioHost = host.get();
            return host;
        };
        writeIni(QStringLiteral("InputDevice=loopback\nOutputDevice=file:") + wavPath());
    }
    // The engine goes first: closing its port calls back into the fixture, and it was given the
    // handle and block that the next two lines withdraw.
    void TearDown() override
    {
        engine.reset();
        platform::windowMessages().unregisterWindow(hostHandle);
        platform::SharedMemory::remove(kBlockName, quint32(hostHandle));
    }
    QString wavPath() const { return folder.filePath("tx.wav"); }
    QString rxPath() const { return folder.filePath("rx.wav"); }
    // The receive side: a "file:" input on a clock the test gates.
    void receiveFromFile(const std::vector<double> &signal)
    {
        ASSERT_TRUE(decoder::signal::WriteWav(rxPath(), signal));
        environment.makeClock = [this] {
            auto c = std::make_unique<platform::VirtualSampleClock>(true);
            clock = c.get();
            return c;
        };
        writeIni("InputDevice=file:" + rxPath() + "\nOutputDevice=file:" + wavPath());
    }
    // Lets the clock run for a span of 48 kHz samples, 0.1 s being 4800, then delivers the reports
    // posted meanwhile so that the caller can check them at once. It needs a gated clock and a
    // started engine, as the clock pointer is null until then.
    void runAudio(double seconds)
    {
        ASSERT_TRUE(clock->runFor(qint64(seconds * 48000)));
        QCoreApplication::sendPostedEvents();
    }
    // Joins the character reports in arrival order. Echoes of sent text and decoded text use the
    // same code, so both would show up here.
    QString received() const
    {
        QString t;
        for (const auto &[code, value] : host.reports)
            if (code == Report::MMTTY_CHAR)
                t.append(QChar(char16_t(value)));
        return t;
    }
    // Replaces the whole file, so keys from an earlier call, SetUp's included, are gone. With an
    // empty argument no device is named under [Engine].
    void writeIni(const QString &engineKeys)
    {
        QFile ini(environment.iniPath);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(("[Define]\nSoundDevice=0\nSoundOutDevice=0\n[Engine]\nClock=free\n"
                   + engineKeys + "\n").toLatin1());
    }
    // The port name goes into the shared block before the engine is built, because that is where
    // the engine reads it. A test that starts twice resets the engine first; otherwise the new one
    // would be built while the old one still lives.
    void start(const QString &port)
    {
        writeText(block->data(), Block::PortName, Block::PortNameBytes, port);
        engine = std::make_unique<RttyEngine>(quint32(hostHandle), environment);
        ASSERT_TRUE(engine->start(nullptr));
    }
    // sendEvent delivers directly, so the engine's handler has returned when this does and the
    // effect can be checked on the next line.
    void command(int code, qint32 value)
    {
        platform::WindowMessageEvent message({platform::registerMessage(kMessageName), code, value});
        QCoreApplication::sendEvent(engine.get(), &message);
    }
    void transmit(const QString &text)
    {
        transmit(text, [&] { return host.has(Report::MMTTY_TX_STATE, 0); });
    }
    // Keys the transmitter, queues the text and asks for a stop once it is sent, then waits. The
    // wait ends at once if its condition is already met, so reports of an earlier transmission
    // have to be cleared first.
    template <typename Until> void transmit(const QString &text, Until until)
    {
        command(Command::RXM_PTT, Ptt::Transmit);
        for (QChar c : text)
            command(Command::RXM_CHAR, c.unicode());
        command(Command::RXM_PTT, Ptt::StopWhenEmpty);
        ASSERT_TRUE(runUntil(until));
    }
    // The tone of the transmission's first 150 ms (all mark).
    double firstToneHz()
    {
        // Ending the engine comes first so that the recording is complete before it is read.
        // Callers can't transmit with this engine afterwards.
        engine->end();
        const std::vector<float> audio = platform::readWavMono(wavPath());
        std::size_t start = 0;
        // Skips the silence ahead of the transmission, so that the window of 7000 samples, about
        // 146 ms at 48 kHz, starts with the tone.
        while (start < audio.size() && audio[start] == 0.0f)
            ++start;
        double first = -1.0, last = 0.0;
        int crossings = 0;
        // Counts upward zero crossings. A 2125 Hz tone has a period of about 22.6 samples, which
        // gives some 310 periods in the window, enough for the tests' tolerance of 1 Hz.
        for (std::size_t i = start + 1; i < start + 7000 && i < audio.size(); ++i)
            if (audio[i - 1] < 0.0f && audio[i] >= 0.0f) {
                // Places the crossing between two samples by linear interpolation: -0.25 at sample
                // 100 and 0.75 at 101 give 100 + 0.25 = 100.25.
                const double at = double(i - 1) + audio[i - 1] / double(audio[i - 1] - audio[i]);
                // The first crossing only marks the start and isn't counted, so the count equals
                // the number of whole periods between first and last.
                first < 0.0 ? void(first = at) : void(++crossings);
                last = at;
            }
        return crossings * 48000.0 / (last - first);
    }

    QTemporaryDir folder;
    RunHost host;
    platform::WindowHandle hostHandle = 0;
    std::unique_ptr<platform::SharedMemory> block;
    EngineEnvironment environment;
    std::unique_ptr<RttyEngine> engine;
    std::vector<std::pair<std::string, qint64>> changes; // with the samples played by then
    int portsMade = 0;
    std::shared_ptr<std::atomic<int>> liveStreams = std::make_shared<std::atomic<int>>(0);
    platform::VirtualSampleClock *clock = nullptr; // the engine's, while gated
    platform::FakeAudioHost *audioHost = nullptr;  // the engine's, once it opened one
};

const QString kCallText = QStringLiteral("CQ CQ DE N0CALL N0CALL PSE K");

// Text after half a second of mark, then markSeconds of mark: the receive
// chain's delay passes before the carrier ends.
std::vector<double> rttyText(const QString &text, decoder::signal::RttyTone tone = {},
                             double markSeconds = 1.5)
{
    // The lead-in is given in seconds but the tail in bit times, hence the product with the baud
    // rate: 1.5 s at 50 baud would be 75 bits.
    return decoder::signal::AfskModulate(decoder::signal::Ita2Encode(text), tone, 0.5,
                                         markSeconds * tone.baud);
}

} // namespace

TEST_F(EngineRun, ComPortKeysPttFromTheFirstSampleToTheLast)
{
    start(QStringLiteral("COM3"));
    ASSERT_TRUE(engine->portOpen());
    transmit(QStringLiteral("RY"));
    engine->end();
    const std::vector<float> audio = platform::readWavMono(wavPath());
    qint64 first = -1, last = -1;
    for (std::size_t i = 0; i < audio.size(); ++i)
        if (audio[i] != 0.0f) {
            if (first < 0)
                first = qint64(i);
            last = qint64(i);
        }
    // A silent recording would leave both indexes at -1 and make the comparisons below
    // meaningless.
    ASSERT_GE(first, 0);
    std::vector<std::pair<std::string, qint64>> keying;
    // Opening and closing the port are recorded in the same list, so only the line changes are
    // picked out.
    for (const auto &c : changes)
        if (c.first.rfind("RTS", 0) == 0)
            keying.push_back(c);
    ASSERT_GE(keying.size(), 2u);
    EXPECT_EQ(keying[0].first, "RTS on DTR on");
    // The index of the first sounding sample equals the number of samples before it. Equality
    // means PTT rose after exactly that much silence had played.
    EXPECT_EQ(keying[0].second, first) << "up before the first sample plays";
    EXPECT_EQ(keying[1].first, "RTS off DTR off");
    EXPECT_GT(keying[1].second, last) << "down once the last has played";
    // Once the last sounding sample has played the count is last + 1, and PTT may drop up to one
    // block later than that.
    EXPECT_LE(keying[1].second, last + 1 + RttyEngine::kBlockSamples);
    EXPECT_EQ(changes.back().first, "close");
}

TEST_F(EngineRun, APlugInNameWithNoPortKeysNothingAndAfskStillPlays)
{
    writeIni(QStringLiteral("InputDevice=loopback\nOutputDevice=file:") + wavPath()
             + QStringLiteral("\nTxLevel=25"));
    start(QStringLiteral("EXTFSK64"));
    // The name must still stand in the shared block after the start: the engine may not overwrite
    // a name for which it opens no port.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(block->data()) + Block::PortName, 8),
              "EXTFSK64");
    EXPECT_EQ(portsMade, 0);
    transmit(QStringLiteral("E"));
    EXPECT_TRUE(host.has(Report::MMTTY_CHAR, 'E'));
    EXPECT_NEAR(firstToneHz(), 2125.0, 1.0);
    float peak = 0.0f;
    // firstToneHz() has already ended the engine, so the recording can be read a second time here.
    for (float s : platform::readWavMono(wavPath()))
        peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.25f, 0.01f) << "TxLevel, percent of full scale";
}

TEST_F(EngineRun, TonesFollowCode27OrWithNetTheReceiveTones)
{
    const struct
    {
        qint32 switchWord;
        double markHz;
    } rows[] = {
        {0, 1500.0},                         // code 27's mark
        {1 << SwitchBit::Reverse, 1700.0},   // reversed: mark + shift
        {1 << SwitchBit::Net, 1275.0},       // the receive mark
        {(1 << SwitchBit::Net) | (1 << SwitchBit::Reverse), 1445.0},
    };
    for (const auto &row : rows) {
        // Reports still queued from the previous row's engine are delivered before the clear.
        // Otherwise its final transmit state could arrive later and end this row's wait too early.
        QCoreApplication::sendPostedEvents();
        host.reports.clear();
        start(QStringLiteral("NONE"));
        // The shift is in the high 16 bits and the mark in the low ones: 200 and 1500, so reversed
        // keying starts at 1500 + 200 = 1700 Hz. With Net set, the receive tones 1275 and 1445 are
        // used instead.
        command(Command::RXM_SET_DEFAULT_FREQ, 200 * 65536 + 1500);
        command(Command::RXM_SET_MARK, 1275);
        command(Command::RXM_SET_SPACE, 1445);
        command(Command::RXM_SET_SWITCH, row.switchWord);
        transmit(QStringLiteral("E"));
        EXPECT_NEAR(firstToneHz(), row.markHz, 1.0) << row.switchWord;
        engine.reset();
    }
}

TEST_F(EngineRun, SuspendLetsGoOfAudioAndPortAndResumeTakesThemBack)
{
    writeIni(QString()); // the fake host's devices
    start(QStringLiteral("COM3"));
    ASSERT_TRUE(engine->audioOpen());
    // One input and one output stream.
    EXPECT_EQ(liveStreams->load(), 2);
    command(Command::RXM_SUSPEND, 1);
    EXPECT_FALSE(engine->audioOpen());
    EXPECT_FALSE(engine->portOpen());
    EXPECT_EQ(liveStreams->load(), 0);
    EXPECT_EQ(changes.back().first, "close");
    command(Command::RXM_SUSPEND, 0);
    EXPECT_TRUE(engine->audioOpen());
    EXPECT_TRUE(engine->portOpen());
    EXPECT_EQ(liveStreams->load(), 2);
    // Resuming asks the factory for a new port instead of opening the first one again, which makes
    // two in total.
    EXPECT_EQ(portsMade, 2);
}

TEST_F(EngineRun, AStopCutsTheTransmissionShortAndDropsPtt)
{
    start(QStringLiteral("COM3"));
    command(Command::RXM_PTT, Ptt::Transmit);
    for (QChar c : QStringLiteral("CQ CQ CQ DE N0CALL N0CALL K"))
        command(Command::RXM_CHAR, c.unicode());
    // Waits until the transmitter is really on, so that the stop falls inside a transmission and
    // not before it.
    ASSERT_TRUE(runUntil([&] { return host.has(Report::MMTTY_TX_STATE, 1); }));
    engine->end(); // as a system close request does
    // The final state report is posted, not sent, so it reaches the host only when posted events
    // are delivered.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(host.has(Report::MMTTY_TX_STATE, 0));
    std::string lastLines;
    // Keeps the last line change and passes over the port's close, which is recorded in the same
    // list.
    for (const auto &c : changes)
        if (c.first.rfind("RTS", 0) == 0)
            lastLines = c.first;
    EXPECT_EQ(lastLines, "RTS off DTR off");
}

// The host's own first request goes out before it knows the engine's
// window: the engine's handle comes with its parameters, switch word last.
TEST_F(EngineRun, TheHandleComesWithTheParametersSwitchWordLast)
{
    start(QStringLiteral("NONE"));
    ASSERT_TRUE(runUntil([&] { return host.reports.size() >= 6; }));
    std::vector<int> codes;
    for (std::size_t i = 0; i < 6; ++i)
        codes.push_back(host.reports[i].first);
    EXPECT_EQ(codes, (std::vector<int>{Report::MMTTY_HANDLE, Report::MMTTY_SPEED,
                                       Report::MMTTY_MARK, Report::MMTTY_SPACE,
                                       Report::MMTTY_SHIFT, Report::MMTTY_SWITCH}));
    // On a fresh engine USOS is the only switch bit set.
    EXPECT_EQ(host.reports[5].second, 1 << SwitchBit::USOS);
}

TEST_F(EngineRun, APortUpdateReadsTheNameAgain)
{
    start(QStringLiteral("NONE"));
    EXPECT_EQ(portsMade, 0);
    writeText(block->data(), Block::PortName, Block::PortNameBytes, "COM5");
    command(Command::RXM_PORT_UPDATED, 0);
    EXPECT_TRUE(engine->portOpen());
    EXPECT_EQ(changes.front().first, "open 5");
    // One name above the range, one below it, one that is no COM name and one with a trailing
    // letter. The first of them must also close COM5, and the count below shows that none of them
    // reached the port factory.
    for (const char *name : {"COM65", "COM0", "/dev/tty", "COM5x"}) {
        writeText(block->data(), Block::PortName, Block::PortNameBytes, name);
        command(Command::RXM_PORT_UPDATED, 0);
        EXPECT_FALSE(engine->portOpen()) << name;
    }
    EXPECT_EQ(portsMade, 1);
}

TEST_F(EngineRun, ReceivesOnlyTheChosenChannel)
{
    // The text at +10 dB on the right, noise alone on the left.
    auto right = rttyText(QStringLiteral("RYRYRYRYRY ") + kCallText);
    decoder::signal::AddInto(right, decoder::signal::BandLimitedNoise(right.size(), 10.0, 8000.0, 4));
    const auto left = decoder::signal::BandLimitedNoise(right.size(), 0.0, 8000.0, 5);
    std::vector<double> both;
    // Stereo samples are interleaved with the left one first, so channel 1 is the noise and
    // channel 2 carries the text.
    for (std::size_t i = 0; i < right.size(); ++i) {
        both.push_back(left[i]);
        both.push_back(right[i]);
    }
    const auto pcm = decoder::signal::ToPcm16(both);
    ASSERT_TRUE(decoder::signal::WriteWav(rxPath(), pcm, 48000, 2));
    // Counts on one level report per 2400 samples, or 50 ms, less two for slack: a recording of
    // 480000 samples would give 198. Waiting for that many means nearly the whole file has been
    // heard.
    const int reports = int(double(right.size()) / 2400.0) - 2;
    for (const int channel : {2, 1}) {
        SCOPED_TRACE(channel);
        QFile ini(environment.iniPath);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Both paths are filled in by one arg() call, so a percent sign and digit inside the first
        // path can't be taken for the second placeholder.
        ini.write(QStringLiteral("[Define]\nSoundStereo=%1\n[Engine]\nClock=free\nInputDevice=file:%2\n"
                                 "OutputDevice=file:%3\n")
                      .arg(channel)
                      .arg(rxPath(), wavPath())
                      .toLatin1());
        // Closing writes out QFile's buffer, which must happen before the engine reads the file.
        ini.close();
        host.reports.clear();
        start(QStringLiteral("NONE"));
        ASSERT_TRUE(runUntil([&] {
            return std::count_if(host.reports.begin(), host.reports.end(),
                                 [](const auto &r) { return r.first == Report::MMTTY_LEVEL; })
                >= reports;
        }));
        // With the engine gone nothing more can be posted, and delivering what is queued completes
        // the text before it is checked.
        engine.reset();
        QCoreApplication::sendPostedEvents();
        if (channel == 2) {
            EXPECT_TRUE(received().endsWith(kCallText)) << received().toStdString();
        } else {
            EXPECT_FALSE(received().contains(QStringLiteral("N0CALL"))) << received().toStdString();
        }
    }
}

TEST_F(EngineRun, WhileTransmittingOnlyTheEchoesArePosted)
{
    // Gated, so that the spectra below are taken at known points of the transmission. The whole
    // text is queued before any audio time passes.
    environment.makeClock = [this] {
        auto c = std::make_unique<platform::VirtualSampleClock>(true);
        clock = c.get();
        return c;
    };
    start(QStringLiteral("NONE")); // the loopback hears the transmission
    const QString sent = QStringLiteral("CQ CQ DE N0CALL N0CALL K");
    command(Command::RXM_PTT, Ptt::Transmit);
    for (QChar c : sent)
        command(Command::RXM_CHAR, c.unicode());
    command(Command::RXM_PTT, Ptt::StopWhenEmpty);
    // The spectra of the text's first second and a half, added up.
    runAudio(2.0);
    std::vector<double> spectrum(1024, 0.0);
    for (int round = 0; round < 15; ++round) {
        // The flag is cleared before each step, so finding it set again proves that a new spectrum
        // was written within that tenth of a second.
        writeInt(block->data(), Block::SpectrumReady, 0);
        runAudio(0.1);
        ASSERT_EQ(readInt(block->data(), Block::SpectrumReady), 1);
        for (std::size_t i = 0; i < spectrum.size(); ++i)
            spectrum[i] += readInt(block->data(), Block::Spectrum + 4 * i);
    }
    std::vector<int> bins(spectrum.size());
    std::iota(bins.begin(), bins.end(), 0);
    // Brings the two strongest bins to the front, strongest first. The sort after it puts them in
    // order of frequency, since either tone may be the stronger one.
    std::partial_sort(bins.begin(), bins.begin() + 2, bins.end(),
                      [&](int a, int b) { return spectrum[std::size_t(a)] > spectrum[std::size_t(b)]; });
    std::sort(bins.begin(), bins.begin() + 2);
    // Keying spreads each tone's peak over a few bins.
    EXPECT_NEAR(bins[0], 2125.0 / 3.90625, 2.0);
    // With bins 3.90625 Hz wide, the mark at 2125 Hz falls on bin 544 and the space at 2295 Hz
    // near bin 587.5.
    EXPECT_NEAR(bins[1], 2295.0 / 3.90625, 2.0);
    // Gives the transmission at most 40 half-second steps, 20 s of audio, to finish.
    for (int i = 0; i < 40 && !host.has(Report::MMTTY_TX_STATE, 0); ++i)
        runAudio(0.5);
    ASSERT_TRUE(host.has(Report::MMTTY_TX_STATE, 0));
    runAudio(2.0); // the chain's delay, and then some
    // An exact match: had the receiver also posted what it decodes from the loopback, characters
    // would appear twice. The level check below shows that it did hear the signal.
    EXPECT_EQ(received(), sent);
    int top = 0;
    for (const auto &[code, value] : host.reports)
        if (code == Report::MMTTY_LEVEL)
            top = std::max(top, int(value));
    EXPECT_GT(top, 900);
}

TEST_F(EngineRun, SuspendedNothingIsHeardAndResumedTheFileGoesOn)
{
    const auto first = rttyText(QStringLiteral("RYRYRYRYRY FIRST"), {}, 3.0);
    auto signal = first;
    const auto second = rttyText(QStringLiteral("RYRYRYRYRY ") + kCallText);
    signal.insert(signal.end(), second.begin(), second.end());
    receiveFromFile(signal);
    start(QStringLiteral("NONE"));
    // FIRST is followed by 3 s of mark, so stopping half a second before the end of that part
    // leaves 2.5 s for the decoder's delay.
    runAudio(double(first.size()) / 48000.0 - 0.5); // in the mark after FIRST
    ASSERT_TRUE(received().endsWith(QStringLiteral("FIRST"))) << received().toStdString();
    command(Command::RXM_SUSPEND, 1);
    EXPECT_FALSE(engine->audioOpen());
    // Reports posted before the suspend are delivered first, so that any growth after this count
    // would come from a suspended engine.
    QCoreApplication::sendPostedEvents();
    const std::size_t heard = host.reports.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(host.reports.size(), heard);
    command(Command::RXM_SUSPEND, 0);
    ASSERT_TRUE(engine->audioOpen());
    // The half second left over from the first part plus all of the second. The sum only works out
    // if the file stood still while suspended.
    runAudio(double(second.size()) / 48000.0 + 0.5);
    // A file started over on resume would deliver FIRST a second time.
    EXPECT_EQ(received().count(QStringLiteral("FIRST")), 1) << received().toStdString();
    EXPECT_TRUE(received().endsWith(kCallText)) << received().toStdString();
}

TEST_F(EngineRun, ARecalledProfilesTonesReachTheReceiver)
{
    decoder::signal::RttyTone tone;
    tone.markHz = 1275.0;
    const auto once = rttyText(QStringLiteral("RYRYRYRYRY ") + kCallText, tone);
    auto signal = once;
    signal.insert(signal.end(), once.begin(), once.end());
    receiveFromFile(signal);
    start(QStringLiteral("NONE"));
    command(Command::RXM_SET_MARK, 1275);
    command(Command::RXM_SET_SPACE, 1445);
    // Stores the tones just set in slot 2, and the next command puts the defaults back. The first
    // copy of the signal must then go unread, which shows that the later recall makes the
    // difference.
    command(Command::RXM_PROFILE, kProfileStore + 2);
    command(Command::RXM_SET_DEFAULTS, 0);
    runAudio(double(once.size()) / 48000.0);
    EXPECT_FALSE(received().contains(QStringLiteral("N0CALL"))) << received().toStdString();
    command(Command::RXM_PROFILE, 2);
    runAudio(double(once.size()) / 48000.0);
    EXPECT_TRUE(received().endsWith(kCallText)) << received().toStdString();
}

// On the fake host's cards, which the test runs: the output goes away in
// the middle of a transmission (its stream ended by the sound server) while
// the input captures on.
TEST_F(EngineRun, AnOutputLostMidTransmissionEndsIt)
{
    writeIni(QString());
    start(QStringLiteral("COM3"));
    ASSERT_NE(audioHost, nullptr);
    ASSERT_NE(audioHost->lastInput, nullptr);
    ASSERT_NE(audioHost->lastOutput, nullptr);
    const std::vector<float> tenth(std::size_t(audioHost->deviceRateHz / 10), 0.0f);
    double capturedSinceLoss = 0.0; // seconds
    bool outputLost = false;
    auto cardRuns = [&] {
        // Captures only while less than a tenth of a second is waiting, so that repeated calls
        // from the wait loop can't flood the input.
        if (audioHost->lastInput->available() < tenth.size()) {
            audioHost->lastInput->capture(tenth);
            // With the output gone, captured input is the test's measure of the time that has
            // passed.
            if (outputLost)
                capturedSinceLoss += 0.1;
        }
        if (!outputLost)
            audioHost->lastOutput->play(tenth.size());
    };

    // A first transmission with both streams alive shows that the simulated card works, so the
    // later ending can be put down to the loss.
    transmit(QStringLiteral("RY"), [&] {
        cardRuns();
        return host.has(Report::MMTTY_TX_STATE, 0);
    });
    EXPECT_EQ(received(), QStringLiteral("RY")) << "a card that plays hears it all";

    // The first transmission left its own report of state 0, which would satisfy the last wait at
    // once.
    host.reports.clear();
    command(Command::RXM_PTT, Ptt::Transmit);
    // No StopWhenEmpty follows this time, so the transmission isn't asked to end.
    for (int i = 0; i < 20; ++i)
        command(Command::RXM_CHAR, 'R');
    ASSERT_TRUE(runUntil([&] {
        cardRuns();
        return host.has(Report::MMTTY_TX_STATE, 1);
    }));
    audioHost->drop(QStringLiteral("Out A"));
    outputLost = true;
    ASSERT_TRUE(runUntil([&] {
        cardRuns();
        return host.has(Report::MMTTY_TX_STATE, 0);
    }));
    // The allowance of 0.2 s covers two capture steps of a tenth each.
    EXPECT_GE(capturedSinceLoss, double(RttyEngine::kOutputStallSamples) / RttyEngine::kRateHz
                                     - 0.2)
        << "a busy device is given its time";
    ASSERT_FALSE(changes.empty());
    // PTT is down but the port remains open: a close would be the last entry otherwise.
    EXPECT_EQ(changes.back().first, "RTS off DTR off");
}
