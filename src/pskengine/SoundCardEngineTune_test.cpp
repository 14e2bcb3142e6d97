// Receive channels finding and keeping their signal: the carrier loop's
// pull-in, the search on noise, and a replay after the channel searched.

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

// Collects one channel's characters in posting order; an empty result means that nothing was
// decoded there.
std::string receivedOn(const RecordingSink &sink, qint32 channel)
{
    std::string text;
    for (const Posted &p : sink.posted())
        if (p.message == Msg::Character && p.lParam == channel)
            text += static_cast<char>(p.wParam);
    return text;
}

// The seed fixes the sequence, so a test meets the same noise on each run. 60 seconds make 480000
// samples.
std::vector<float> whiteNoise(double seconds, float sigma, std::uint32_t seed)
{
    std::vector<float> samples(static_cast<size_t>(seconds * 8000.0));
    std::mt19937 random(seed);
    std::normal_distribution<float> gauss(0.0f, sigma);
    for (float &sample : samples)
        sample = gauss(random);
    return samples;
}

// Like the receive tests' fixture, but with three channels and a tune that always sets channel 0.
// Call startOnFile first: the tuning calls refuse a channel while no run is started, and the file
// waits for the enabling at the end of tune.
class EngineTuneTest : public EngineTest
{
protected:
    void startOnFile(const std::vector<float> &samples)
    {
        const QString path = dir.filePath(QStringLiteral("in%1.wav").arg(++m_files));
        ASSERT_TRUE(platform::writeWavMono(path, 8000, samples));
        const int input = devices.addVirtualDevice("file:" + path).input;
        ASSERT_EQ(engine->fnStartRXTXSoundCard(1, input, -1, 3), 0);
    }
    void tune(qint32 code, qint32 hz, qint32 range, qint32 afc)
    {
        EXPECT_EQ(engine->fnSetRXPSKMode(code, 0), 0);
        EXPECT_EQ(engine->fnSetRXFrequency(hz, range, 0), 0);
        EXPECT_EQ(engine->fnSetAFCLimit(afc, 0), 0);
        EXPECT_EQ(engine->fnEnableRXChannel(0, 1), 0);
    }
    void runToEnd()
    {
        runUntil([&] { return engine->inputEnded(); }, 60.0);
    }

private:
    // Numbers the files, since the tests here start a new input on each pass of their loops.
    int m_files = 0;
};

} // namespace

// An operator's click a little off: with search 0 and the AFC limit at 50 Hz,
// a signal up to half the baud rate away is pulled in within the 2 s idle.
TEST_F(EngineTuneTest, CarrierLoopPullsInASignalUpToHalfTheBaudRateOff)
{
    const std::string text = "pulled in";
    const struct
    {
        const char *mode;
        qint32 code;
        double baud;
    } kModes[] = {
        {"BPSK31", 0, 31.25}, {"QPSK31", 1, 31.25}, {"BPSK63", 8, 62.5}, {"BPSK125", 16, 125.0}};
    for (const auto &mode : kModes) {
        // Offsets are in units of the baud rate, so the same five cases suit every mode: 0.25 is
        // 7.8125 Hz at 31.25 baud and 31.25 Hz at 125 baud.
        for (const double offsetBaud : {0.0, 0.25, -0.25, 0.5, -0.5}) {
            SCOPED_TRACE(std::string(mode.mode) + " off by " + std::to_string(offsetBaud));
            PskSignalOptions options;
            options.code = mode.code;
            options.frequencyHz = 1500.0 + offsetBaud * mode.baud;
            options.text = text;
            options.idleSeconds = 2.0;
            options.snrDb = 10.0;
            options.seed = 21;
            startOnFile(generatePskSignal(options));
            // Search range 0 leaves the carrier loop as the only means of reaching the signal.
            tune(mode.code, 1500, 0, 50);
            const auto decoded = [&] {
                // Looks for the text anywhere in what was received, because characters decoded
                // while the loop is still pulling in may stand before it.
                return receivedOn(sink, 0).find(text) != std::string::npos;
            };
            runUntil(decoded, 15.0);
            EXPECT_TRUE(decoded()) << receivedOn(sink, 0);
            // The engine reports whole hertz, so the rounding alone can cost half a hertz:
            // 1507.8125 reads as 1508 even with perfect tracking.
            EXPECT_NEAR(engine->fnGetRXFrequency(0), options.frequencyHz, 1.0);
            engine->fnStopSoundCard();
        }
    }
}

TEST_F(EngineTuneTest, SearchStaysPutOnNoiseAndStillFindsASignal)
{
    // A minute of noise alone comes first, giving the search many chances to jump at nothing
    // before the real signal begins.
    std::vector<float> samples = whiteNoise(60.0, 0.05f, 4);
    PskSignalOptions options;
    options.frequencyHz = 1540.0;
    options.text = "found";
    options.idleSeconds = 3.0;
    std::vector<float> signal = generatePskSignal(options);
    // The noise goes on under the signal, with another seed so that it does not repeat the first
    // stretch. The signal is halved and the noise added at the same strength as before.
    const std::vector<float> more =
        whiteNoise(static_cast<double>(signal.size()) / 8000.0, 0.05f, 5);
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = 0.5f * signal[n] + more[n];
    samples.insert(samples.end(), signal.begin(), signal.end());
    startOnFile(samples);
    // The signal will appear 40 Hz above the click, inside the 50 Hz search range. The AFC limit
    // is 0.
    tune(0, 1500, 50, 0);

    int moves = 0;
    qint32 at = engine->fnGetRXFrequency(0);
    // Advances one block of 512 samples, or 64 ms, at a time, so that each change of frequency is
    // seen. Steps of up to 2 Hz are not counted as moves.
    while (clock.now() < 60 * kRate) {
        ASSERT_TRUE(clock.runUntil(clock.now() + SoundCardEngine::kBlockSamples));
        const qint32 now = engine->fnGetRXFrequency(0);
        moves += std::abs(now - at) > 2;
        at = now;
    }
    EXPECT_LE(moves, 3);
    // Two seconds fall within the 3 s of idle before the text, so the channel has to be on the
    // signal before the first character comes.
    runSeconds(2.0);
    EXPECT_NEAR(engine->fnGetRXFrequency(0), 1540, 3);
    engine->fnStopSoundCard();
}

// The channel searched on after its station stopped; the replay must start
// where the station was, not where the search left the channel.
TEST_F(EngineTuneTest, ReplayAfterTheStationStoppedDecodesItAgain)
{
    const std::string text = "once more";
    for (const qint32 code : {0, 1, 8}) {
        SCOPED_TRACE(code);
        PskSignalOptions options;
        options.code = code;
        options.frequencyHz = 1510.0;
        options.text = text;
        options.idleSeconds = 0.5;
        std::vector<float> samples = generatePskSignal(options);
        // Three seconds of silence after the text let the channel search on with no station there
        // before the replay is asked for.
        samples.resize(samples.size() + 3 * 8000, 0.0f);
        startOnFile(samples);
        tune(code, 1500, 50, 50);
        runToEnd();
        runSeconds(1.0);
        // An ASSERT, because the replay proves nothing unless the text was first decoded live.
        ASSERT_EQ(receivedOn(sink, 0), text);
        EXPECT_EQ(engine->fnRewindInput(99), 0);
        runSeconds(3.0);
        // Exactly twice: the replay must give the whole text again and add nothing from the
        // silence.
        EXPECT_EQ(receivedOn(sink, 0), text + text);
        engine->fnStopSoundCard();
    }
}
