/*
 * Drives the transmitter block by block and checks both what it reports and what it sounds like. A
 * test queues text, lets TxRun pull blocks until a predicate holds, then compares the collected
 * events with the collected audio. Sample numbers in the events double as indexes into that audio,
 * because each run starts with a new transmitter and keeps every block. The encoder is checked
 * first on its own, since the frames carry its codes.
 */
#include "rttyengine/AfskTransmitter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rttyengine;

namespace {

constexpr double kRate = 48000.0;
using Kind = TxEvent::Kind;

// Runs the transmitter in blocks until the predicate holds or `limit` samples.
struct TxRun
{
    // Only a reference is kept, so the transmitter has to outlive the run; the tests declare it
    // first.
    explicit TxRun(AfskTransmitter &tx) : tx(tx) {}
    // The predicate is looked at between blocks only, so a run can pass the awaited event by
    // almost a whole block. The limit, a minute by default, ends a run whose predicate never
    // holds.
    template <typename Until> void run(Until until, qint64 limit = 48000 * 60, int block = 240)
    {
        std::vector<float> out(std::size_t(block), 0.0f);
        // The limit counts from the present position, so a second call carries on where the first
        // stopped.
        const qint64 end = tx.samplesGenerated() + limit;
        while (!until() && tx.samplesGenerated() < end) {
            const std::size_t first = events.size();
            tx.generate(out, events);
            audio.insert(audio.end(), out.begin(), out.end());
            (void)first;
        }
    }
    QString echoes() const
    {
        QString text;
        for (const TxEvent &e : events)
            if (e.kind == Kind::Echo)
                text += QChar(e.value);
        return text;
    }
    std::vector<int> bits() const
    {
        std::vector<int> b;
        for (const TxEvent &e : events)
            if (e.kind == Kind::Bit)
                b.push_back(e.value);
        return b;
    }
    bool ended() const
    {
        // The Unkeyed event has to be the last one, so anything reported after it makes this false
        // again.
        return !events.empty() && events.back().kind == Kind::Unkeyed;
    }
    AfskTransmitter &tx;
    std::vector<TxEvent> events;
    std::vector<float> audio;
};

void send(AfskTransmitter &tx, const QString &text)
{
    for (QChar c : text)
        ASSERT_TRUE(tx.queue(c.unicode()));
}

// The tone's frequency over [from, to): interpolated zero crossings.
double toneHz(const std::vector<float> &audio, std::size_t from, std::size_t to)
{
    // The range needs at least two rising crossings, because the divisor below is the distance
    // from the first to the last.
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (audio[i - 1] < 0.0f && audio[i] >= 0.0f) {
            // A straight line between the two samples places the crossing: with -0.1 followed by
            // 0.3 it lies 0.25 of a sample after the first.
            const double at = double(i - 1) + audio[i - 1] / double(audio[i - 1] - audio[i]);
            if (first < 0.0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    // The first crossing opens the count without adding to it, so three crossings make two whole
    // periods.
    return crossings * kRate / (last - first);
}

} // namespace

TEST(BaudotEncoder, ShiftsOnlyWhereTheReceiverNeedsThem)
{
    const struct
    {
        const char *text;
        bool usos;
        std::vector<int> codes;
    } rows[] = {
        {"RY", false, {10, 21}},
        {"1 2", true, {27, 23, 4, 27, 19}}, // FIGS 1 SPACE FIGS 2
        {"1 2", false, {27, 23, 4, 19}},
        {"A1A", false, {3, 27, 23, 31, 3}},
        {"a\r\n", false, {3, 8, 2}},
        {"~", false, {}}, // no ITA2 code
    };
    for (const auto &row : rows) {
        // A new encoder for each row starts in letters, so no shift carries over from the row
        // before.
        BaudotEncoder encoder;
        encoder.setUsos(row.usos);
        std::vector<int> codes;
        for (const char *c = row.text; *c; ++c)
            for (int code : encoder.encode(char16_t(*c)))
                codes.push_back(code);
        EXPECT_EQ(codes, row.codes) << row.text;
    }
}

TEST(AfskTransmitter, SendsMarkLtrsThenTheTextWithEchoesAtEachLastStopBit)
{
    AfskTransmitter tx(kRate);
    tx.setBaud(45.45);
    tx.setTones(2125, 2295);
    TxRun run(tx);
    tx.start();
    send(tx, "ryry cq");
    tx.stopWhenEmpty();
    run.run([&] { return run.ended(); });
    ASSERT_TRUE(run.ended());
    EXPECT_EQ(run.echoes(), "RYRY CQ");
    ASSERT_EQ(run.events.front(), (TxEvent{Kind::Keyed, 0, 1}));

    // 150 ms of mark, then frames of 1 start, 5 data and 1.5 stop bits.
    std::vector<TxEvent> bits;
    for (const TxEvent &e : run.events)
        if (e.kind == Kind::Bit)
            bits.push_back(e);
    // Bit 0 is the leading mark, so bit 1 is the start bit of the first LTRS, at 0.150 × 48000 =
    // 7200.
    EXPECT_EQ(bits[1].sample, 7200);
    const double bit = kRate / 45.45;
    // A start bit of 0, the five ones of code 31, and the stop bit.
    const std::vector<int> ltrs{0, 1, 1, 1, 1, 1, 1};
    const std::vector<int> levels = run.bits();
    EXPECT_EQ(std::vector<int>(levels.begin() + 1, levels.begin() + 8), ltrs);
    // Seven bit events make a frame, so indexes 7, 14 and so on are stop bits. A bit lasts about
    // 1056.1 samples and a stop bit 1584.2; events sit on whole samples, hence the tolerance of
    // one. The last bit has no successor to measure against and is left out.
    for (std::size_t i = 1; i + 1 < bits.size(); ++i) {
        const qint64 length = bits[i + 1].sample - bits[i].sample;
        const bool stop = (i % 7) == 0;
        EXPECT_NEAR(double(length), stop ? bit * 1.5 : bit, 1.0) << i;
    }
    // The last echo and the end fall on the same sample: the last stop bit's end.
    const TxEvent &last = run.events.back();
    const TxEvent &echo = run.events[run.events.size() - 2];
    EXPECT_EQ(echo.kind, Kind::Echo);
    EXPECT_EQ(echo.sample, last.sample);
    // Nine frames of 7.5 bits take about 71287 samples, so the end is expected near 78487.
    EXPECT_NEAR(double(last.sample), 7200 + (2 + 7) * 7.5 * bit, 8.0); // two LTRS, seven letters
    // Full level to the last 2 ms, faded over them, silent after.
    const std::size_t end = std::size_t(last.sample);
    float before = 0.0f;
    // The 304 samples before the fade hold some 13 cycles of the 2125 Hz mark, enough to meet a
    // peak near the default level of 0.5.
    for (std::size_t i = end - 400; i < end - AfskTransmitter::kRampSamples; ++i)
        before = std::max(before, std::abs(run.audio[i]));
    EXPECT_GT(before, 0.45f);
    // The bound falls in a straight line: 48 samples before the end it is 0.25. Past the end it is
    // held at zero, leaving only the rounding allowance.
    for (std::size_t i = end - AfskTransmitter::kRampSamples; i < run.audio.size(); ++i)
        ASSERT_LE(std::abs(run.audio[i]), 0.5f * float(std::max<qint64>(qint64(end) - qint64(i), 0)) / 96.0f + 1e-6f) << i;
}

// The setup dialog's stop-bit choice sets the length of every frame.
TEST(AfskTransmitter, FramesTakeTheStopBitsAsked)
{
    for (const double stopBits : {1.0, 1.5, 2.0}) {
        AfskTransmitter tx(kRate);
        tx.setStopBits(stopBits);
        TxRun run(tx);
        tx.start();
        send(tx, "ry");
        tx.stopWhenEmpty();
        run.run([&] { return run.ended(); });
        ASSERT_TRUE(run.ended()) << stopBits;
        EXPECT_EQ(run.echoes(), "RY") << stopBits;
        // With one stop bit, four frames of seven bits take about 29571 samples, which puts the
        // end near 36771.
        const double bit = kRate / 45.45;
        // 150 ms of mark, then two LTRS and two letters.
        EXPECT_NEAR(double(run.events.back().sample), 7200 + 4 * (6 + stopBits) * bit, 8.0)
            << stopBits;
    }
}

TEST(AfskTransmitter, TonesAreTheAskedOnesAtTheAskedLevel)
{
    AfskTransmitter tx(kRate);
    tx.setTones(1275, 1445);
    tx.setLevel(0.25);
    TxRun run(tx);
    tx.start();
    // 7200 samples are exactly the leading mark, so the capture holds a single tone and no LTRS
    // bits.
    run.run([] { return false; }, 7200);
    EXPECT_NEAR(toneHz(run.audio, 0, 7200), 1275.0, 1.0);
    float peak = 0.0f;
    for (float s : run.audio)
        peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.25f, 0.001f);

    AfskTransmitter reversed(kRate);
    // Mark may lie above space; the opening tone must still be the mark.
    reversed.setTones(1445, 1275);
    TxRun second(reversed);
    reversed.start();
    second.run([] { return false; }, 7200);
    EXPECT_NEAR(toneHz(second.audio, 0, 7200), 1445.0, 1.0);
}

TEST(AfskTransmitter, AnAbortIsSilentAtOnceAndEchoesNothingLater)
{
    AfskTransmitter tx(kRate);
    TxRun run(tx);
    tx.start();
    send(tx, "ABCDEFGHIJ");
    // Blocks of 48 samples stop the run within 1 ms of the fifth echo, well before a sixth
    // character could finish.
    run.run([&] { return run.echoes().size() == 5; }, 48000 * 60, 48);
    ASSERT_EQ(run.echoes(), "ABCDE");
    const qint64 at = tx.samplesGenerated();
    tx.abort();
    const std::size_t from = run.audio.size();
    run.run([] { return false; }, 48000);
    const auto unkeyed = std::find_if(run.events.begin(), run.events.end(),
                                      [](const TxEvent &e) { return e.kind == Kind::Unkeyed; });
    ASSERT_NE(unkeyed, run.events.end());
    EXPECT_LE(unkeyed->sample - at, 480) << "within 10 ms of audio";
    EXPECT_EQ(run.echoes(), "ABCDE");
    // A 2 ms fade, then silence.
    for (std::size_t i = from; i < from + AfskTransmitter::kRampSamples; ++i)
        ASSERT_LE(std::abs(run.audio[i]), 0.5f * float(from + 96 - i) / 96.0f + 1e-6f) << i;
    for (std::size_t i = from + AfskTransmitter::kRampSamples; i < run.audio.size(); ++i)
        ASSERT_EQ(run.audio[i], 0.0f) << i;
    EXPECT_EQ(tx.queued(), 0u);
}

TEST(AfskTransmitter, WordModeHoldsAWordUntilItsSpace)
{
    AfskTransmitter tx(kRate);
    tx.setWordMode(true);
    TxRun run(tx);
    tx.start();
    send(tx, "CQ");
    // Two seconds is far longer than two characters need, so the missing echoes show that the word
    // is held and not merely late.
    run.run([] { return false; }, 48000 * 2);
    EXPECT_EQ(run.echoes(), "");
    EXPECT_EQ(tx.queued(), 2u);
    send(tx, " DE");
    // The space releases CQ and itself. DE has no separator after it and stays queued.
    run.run([&] { return run.echoes().size() == 3; });
    EXPECT_EQ(run.echoes(), "CQ ");
    tx.stopWhenEmpty(); // the stop lets the last word go
    run.run([&] { return run.ended(); });
    EXPECT_EQ(run.echoes(), "CQ DE");
}

TEST(AfskTransmitter, TheBufferHoldsAtMost4096)
{
    AfskTransmitter tx(kRate);
    // The transmitter is never started, so nothing drains the queue while it fills.
    for (int i = 0; i < AfskTransmitter::kMaxQueued; ++i)
        ASSERT_TRUE(tx.queue(u'E'));
    EXPECT_FALSE(tx.queue(u'E'));
    tx.clearBuffer();
    EXPECT_TRUE(tx.queue(u'E'));
}
