/*
 * Tests the receive side of the engine end to end, mostly by writing generated signals to a WAV
 * file, starting the engine on it and comparing the characters posted to the recording sink with
 * the text sent. The fixture's helpers build on the engine's input hold: the file waits at its
 * first sample until a channel is enabled, so a test can start first and tune afterwards. Test
 * time then advances through the run helpers. One test sends through the transmitter instead and
 * decodes its own output. Others read frequency, level, vector and peak values straight from the
 * engine.
 */
#include "EngineTestSupport.h"
#include "platform/WavFile.h"
#include "pskengine/PskSignal.h"

#include <cmath>
#include <map>
#include <random>
#include <string>

using namespace pskengine;
using namespace pskengine::testing;

namespace {

// Together with the three pane channels these fill the 50 channels the fixture starts.
constexpr int kMonitorChannels = 47;

// The text each channel received, by channel.
std::map<qint32, std::string> received(const RecordingSink &sink)
{
    // Characters are joined in the order they were posted. Those with a negative lParam belong to
    // no receive channel and are left out.
    std::map<qint32, std::string> text;
    for (const Posted &p : sink.posted())
        if (p.message == Msg::Character && p.lParam >= 0)
            text[p.lParam] += static_cast<char>(p.wParam);
    return text;
}

// Leaves the noise options at their defaults; tests that need a given SNR fill in PskSignalOptions
// themselves.
std::vector<float> signal(int code, double frequencyHz, const std::string &text,
                          double idleSeconds = 0.5)
{
    PskSignalOptions options;
    options.code = code;
    options.frequencyHz = frequencyHz;
    options.text = text;
    options.idleSeconds = idleSeconds;
    return generatePskSignal(options);
}

class EngineRxTest : public EngineTest
{
protected:
    // A "file:" input holding these samples at 8000 Hz; started with 50 channels.
    void startOnFile(const std::vector<float> &samples)
    {
        // The counter gives each start its own file, in1.wav, then in2.wav, so a test can run
        // several inputs one after the other.
        const QString path = dir.filePath(QStringLiteral("in%1.wav").arg(++m_files));
        ASSERT_TRUE(platform::writeWavMono(path, 8000, samples));
        const int input = devices.addVirtualDevice("file:" + path).input;
        ASSERT_EQ(engine->fnStartRXTXSoundCard(1, input, -1, 50), 0);
    }
    // Enabling comes last because it releases the held input; done earlier, the first blocks could
    // be decoded with the wrong mode or frequency.
    void tune(qint32 channel, qint32 code, qint32 hz, qint32 range, qint32 afc = 0)
    {
        EXPECT_EQ(engine->fnSetRXPSKMode(code, channel), 0);
        EXPECT_EQ(engine->fnSetRXFrequency(hz, range, channel), 0);
        EXPECT_EQ(engine->fnSetAFCLimit(afc, channel), 0);
        EXPECT_EQ(engine->fnEnableRXChannel(channel, 1), 0);
    }
    void runToEnd() { runUntil([&] { return engine->inputEnded(); }, 30.0); }

private:
    int m_files = 0;
};

} // namespace

TEST_F(EngineRxTest, LoopbackRoundTripInEveryMode)
{
    const std::string text = "CQ CQ de TEST pse k";
    // Three groups of three codes, 8 apart. Each one gets a complete run of its own, from start to
    // stop.
    for (const qint32 code : {0, 1, 2, 8, 9, 10, 16, 17, 18}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(engine->fnStartRXTXSoundCard(1, -1, -1, 50), 0);
        tune(0, code, 1500, 50);
        EXPECT_EQ(engine->fnSetTXFrequency(1500), 0);
        EXPECT_EQ(engine->fnStartTX(code), 0);
        for (const char c : text)
            EXPECT_EQ(engine->fnSendTXCharacter(static_cast<unsigned char>(c), 0), 0);
        // Queued right behind the text, so the transmission ends by itself once the characters are
        // out; an abort would not wait for them.
        EXPECT_EQ(engine->fnStopTX(), 0);
        runUntil([&] { return statusSeen(Status::Receive); });
        runSeconds(3.0); // the decoder's delay, and the end of the echo
        // The comparison is exact, so a stray character decoded from the idle or from the tail
        // fails the test as well as a missing one.
        EXPECT_EQ(received(sink)[0], text);
        engine->fnStopSoundCard();
    }
}

TEST_F(EngineRxTest, PaneChannelsDecodeOnlyTheirOwnTextAmidTheMonitor)
{
    const std::vector<std::pair<int, std::string>> texts{
        {800, "alpha one"}, {1500, "BRAVO 2"}, {2200, "charlie #3"}};
    std::vector<float> mix;
    for (const auto &[hz, text] : texts) {
        const std::vector<float> one = signal(0, hz, text);
        // The texts differ in length, so the mix grows to the longest signal and the shorter ones
        // end in silence.
        mix.resize(std::max(mix.size(), one.size()), 0.0f);
        // A third of each keeps the sum of the three within the range of a single signal.
        for (size_t n = 0; n < one.size(); ++n)
            mix[n] += one[n] / 3.0f;
    }
    startOnFile(mix);
    for (qint32 ch = 0; ch < 3; ++ch) {
        tune(ch, 0, texts[static_cast<size_t>(ch)].first, 0);
        // The panes' usual squelch: the others' faint leakage after a text ends stays out.
        EXPECT_EQ(engine->fnSetSquelchThreshold(50, 0, ch), 0);
    }
    // Channels 3 to 49 stand 72 Hz apart, from 200 to 3512 Hz, each searching 36 Hz either way, so
    // together they cover the band without gaps. They are there as load and as possible
    // interference; their own text is not checked.
    for (qint32 i = 0; i < kMonitorChannels; ++i)
        tune(3 + i, 0, 200 + 72 * i, 36, 36);
    runToEnd();
    const std::map<qint32, std::string> text = received(sink);
    // A channel that received nothing is missing from the map, so it is compared as an empty
    // string, which at() alone would turn into an exception.
    for (qint32 ch = 0; ch < 3; ++ch)
        EXPECT_EQ(text.count(ch) ? text.at(ch) : "", texts[static_cast<size_t>(ch)].second) << ch;
}

TEST_F(EngineRxTest, SearchAndAfcFindTheSignalOnlyWhenAllowed)
{
    // The signal lies 20 Hz above the click. Channel 0 may search 50 Hz and follow, while channel
    // 1 has both set to 0 and must stay at exactly 1500.
    const std::vector<float> offset = signal(0, 1520, "tracking", 1.0);
    startOnFile(offset);
    tune(0, 0, 1500, 50, 100);
    tune(1, 0, 1500, 0, 0);
    runSeconds(2.0);
    EXPECT_NEAR(engine->fnGetRXFrequency(0), 1520, 2);
    EXPECT_EQ(engine->fnGetRXFrequency(1), 1500);
    runToEnd();
    EXPECT_EQ(received(sink)[0], "tracking");

    // A retune moves the channel at once; the anchor bounds the loop.
    EXPECT_EQ(engine->fnSetRXFrequency(1000, 0, 0), 0);
    EXPECT_EQ(engine->fnGetRXFrequency(0), 1000);
    engine->fnStopSoundCard();
}

// A weak signal clicked a little off: the search brings the channel to it
// and then leaves the carrier loop to track it. QPSK stays below the lock
// level for long at this SNR, which must not keep the channel jumping.
TEST_F(EngineRxTest, AWeakSignalFoundBySearchIsCopiedWhole)
{
    const std::string text = "cq cq de w1aw w1aw k1abc the quick brown fox jumps 73 k";
    for (const int code : {0, 1}) {
        SCOPED_TRACE(code);
        PskSignalOptions options;
        options.code = code;
        options.frequencyHz = 1200;
        options.text = text;
        options.idleSeconds = 3.0;
        options.snrDb = -6.0;
        options.seed = 7;
        startOnFile(generatePskSignal(options));
        tune(0, code, 1210, 50, 50);
        runToEnd();
        EXPECT_EQ(received(sink)[0], text);
        engine->fnStopSoundCard();
    }
}

TEST_F(EngineRxTest, LevelSquelchImdAndVector)
{
    // An empty text leaves only idle, a steady signal with a stable level and vector to measure.
    std::vector<float> samples = signal(0, 1000, "", 3.0);
    startOnFile(samples);
    tune(0, 0, 1000, 0);
    tune(1, 0, 1000, 0);
    // Channel 1 hears the same signal as channel 0, but its threshold of 99 keeps it squelched, so
    // the two differ in nothing but the squelch.
    EXPECT_EQ(engine->fnSetSquelchThreshold(99, 0, 1), 0);
    runSeconds(2.0);
    EXPECT_GE(engine->fnGetSignalLevel(0), 60);
    EXPECT_EQ(engine->fnGetSignalLevel(3), 0) << "disabled";
    qint32 pairs[16];
    EXPECT_EQ(engine->fnGetVectorData(pairs, 0), 0);
    // The 16 values are 8 pairs, read as x and y. Each vector must be clearly longer than zero and
    // no longer than about 1000, with some room for rounding and overshoot.
    for (int i = 0; i < 8; ++i) {
        const double length = std::hypot(pairs[2 * i], pairs[2 * i + 1]);
        EXPECT_LE(length, 1100.0);
        EXPECT_GT(length, 500.0);
    }
    EXPECT_EQ(engine->fnGetVectorData(pairs, 5), 0);
    EXPECT_EQ(pairs[0], 0) << "disabled";

    int imdOnPane = 0;
    for (const Posted &p : sink.posted()) {
        if (p.message != Msg::Imd)
            continue;
        EXPECT_EQ(p.lParam, 0) << "the squelched channel measures nothing";
        EXPECT_LE(p.wParam, -25);
        ++imdOnPane;
    }
    // Without this the loop above would also pass if no IMD message had been posted at all.
    EXPECT_GE(imdOnPane, 1);
    engine->fnStopSoundCard();

    // Noise alone reads low, on a slow level.
    std::vector<float> noise(8000 * 3, 0.0f);
    addBandLimitedNoise(noise, 0.0, 5);
    startOnFile(noise);
    tune(0, 0, 1000, 0);
    EXPECT_EQ(engine->fnSetSquelchThreshold(0, 1, 0), 0);
    runToEnd();
    const qint32 level = engine->fnGetSignalLevel(0);
    EXPECT_GE(level, 0);
    EXPECT_LE(level, 20);
    engine->fnStopSoundCard();
}

TEST_F(EngineRxTest, ClosestPeakOnTwoTonesAndOnSilence)
{
    std::vector<float> tones(8000 * 2);
    for (size_t n = 0; n < tones.size(); ++n)
        tones[n] = static_cast<float>(0.2 * std::sin(2 * M_PI * 1200.0 * n / 8000.0) +
                                      0.2 * std::sin(2 * M_PI * 2000.0 * n / 8000.0));
    addBandLimitedNoise(tones, 30.0, 3);
    startOnFile(tones);
    EXPECT_EQ(engine->fnEnableRXChannel(0, 1), 0);
    // No block has been processed yet, so there are no levels, and the search gives back the
    // frequency it started from.
    EXPECT_EQ(engine->fnGetClosestPeak(1000, 3500), 1000) << "nothing heard yet";
    runSeconds(1.0);
    EXPECT_NEAR(engine->fnGetClosestPeak(1000, 3500), 1200, 4);
    // A limit below the start makes the search go downwards: 2000 Hz is closer to 1900, but lies
    // on the wrong side, so 1200 is the answer.
    EXPECT_NEAR(engine->fnGetClosestPeak(1900, 100), 1200, 4);
    // Upwards from 1300 the nearer tone at 1200 is behind the start, so 2000 is found.
    EXPECT_NEAR(engine->fnGetClosestPeak(1300, 3500), 2000, 4);
    engine->fnStopSoundCard();

    // Digital silence does produce levels but has no peak, so the start frequency must come back
    // here too.
    startOnFile(std::vector<float>(8000, 0.0f));
    EXPECT_EQ(engine->fnEnableRXChannel(0, 1), 0);
    runSeconds(0.5);
    EXPECT_EQ(engine->fnGetClosestPeak(1000, 3500), 1000);
    engine->fnStopSoundCard();
}

TEST_F(EngineRxTest, RewindReplaysThePanesThenLiveCatchesUpInOrder)
{
    std::vector<float> samples = signal(0, 1000, "one ");
    // The length of the first signal in seconds, so the rewind falls exactly where "one " ends and
    // "two" has not begun.
    const auto rewindAt = static_cast<double>(samples.size()) / 8000.0;
    const std::vector<float> later = signal(0, 1000, "two", 1.0);
    samples.insert(samples.end(), later.begin(), later.end());
    startOnFile(samples);
    tune(0, 0, 1000, 0);
    tune(3, 0, 1000, 0); // a monitor channel is not replayed
    runSeconds(rewindAt);
    EXPECT_EQ(received(sink)[0], "one ");
    // Asks for more seconds than have been played, so the replay goes back to the beginning of the
    // input.
    EXPECT_EQ(engine->fnRewindInput(99), 0);
    runSeconds(0.1);
    EXPECT_EQ(engine->fnRewindInput(99), 0) << "ignored during the replay";
    runToEnd();
    runSeconds(1.0);
    // The pane gets "one " live, "one " again from the replay, then "two". A live signal decoded
    // before the replay was done would change this order, and a second replay would add another
    // "one ".
    EXPECT_EQ(received(sink)[0], "one one two");
    EXPECT_EQ(received(sink)[3], "one two");
    EXPECT_EQ(engine->fnRewindInput(0), kBadArgument);
    engine->fnStopSoundCard();
}
