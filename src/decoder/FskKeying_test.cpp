// The FSK keying thread on an injected clock and recorded lines.
#include "decoder/DecoderSettings.h"
#include "decoder/FakeDecoderOutput.h"
#include "decoder/FskKeying.h"
#include "decoder/TxRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace decoder {
namespace {

// One call on the lines, stamped with the virtual time. Keying and PTT share one list, so a test
// can check their order against each other as well as their times.
struct Event
{
    std::int64_t ns;
    char what; // 'k' keying line, 'p' PTT
    bool on;
};

// Time here moves only when the code under test waits or sleeps, so deadlines can be compared to
// the exact nanosecond and a run gives the same result each time.
class VirtualFskClock final : public FskClock
{
public:
    // The start is not zero, so a deadline counted from zero instead of from the clock's reading
    // would show. The expected times in the first test begin at this same 1000.
    std::int64_t now = 1000;
    // Runs on the keying thread's own call, after the time has moved. The tests use it to play the
    // operator at a repeatable point.
    std::function<void()> onWait;
    std::int64_t nowNs() override { return now; }
    void waitUntilNs(std::int64_t deadlineNs) override
    {
        // A deadline already past leaves the time as it is, so the clock cannot run backwards.
        now = std::max(now, deadlineNs);
        if (onWait)
            onWait();
    }
    void sleepMs(int ms) override { now += std::int64_t(ms) * 1000000; }
};

class RecordedLines final : public FskLines
{
public:
    explicit RecordedLines(VirtualFskClock &clock) : m_clock(clock) {}
    std::vector<Event> events;
    int failFrom = -1; // key writes from this one on fail, as after an unplug
    bool key(bool space) override
    {
        // A refused write is not recorded, so once the count reaches failFrom it stays there and
        // every later write fails too. PTT calls are not counted and still succeed.
        if (failFrom >= 0 && int(std::count_if(events.begin(), events.end(), [](const Event &e) {
                                 return e.what == 'k';
                             })) >= failFrom)
            return false;
        events.push_back({m_clock.now, 'k', space});
        return true;
    }
    void ptt(bool on) override { events.push_back({m_clock.now, 'p', on}); }

private:
    VirtualFskClock &m_clock;
};

// Checks a whole transmission against absolute times. Two start characters, the letters shift, E
// and the final letters shift make five characters of seven line writes each.
TEST(FskKeying, OneCharacterOnItsDeadlines)
{
    DecoderState state;
    FakeDecoderOutput output;
    VirtualFskClock clock;
    output.setTimeSource([&] { return clock.now; });
    RecordedLines lines(clock);
    TxRing ring(state.run.Transmitting, output);
    ring.TXBufferCommand('E', TxRing::kStore);
    // The operator asks for the stop once the text is under way.
    clock.onWait = [&] {
        // The change is made only from state 3, so the hook cannot overwrite the 1 set below or
        // the 0 expected at the end.
        if (ring.waiting() == 0 && state.run.Transmitting.load() == 3)
            state.run.Transmitting = 4;
    };
    state.run.Transmitting = 1;
    FskKeying keying(state, ring, output, lines, clock);
    keying.FskKeyingThread();

    const std::int64_t start = 1000;
    // The stop lasts one and a half bits, so a character takes 6 x 22 + 33 = 165 ms.
    const std::int64_t bit = 22000000, stop = 33000000, character = 6 * bit + stop;
    // Expected levels: space x7, mark x7, LTRS, E (30), LTRS.
    std::vector<bool> levels;
    for (int k = 0; k < 7; ++k)
        levels.push_back(true);
    for (int k = 0; k < 7; ++k)
        levels.push_back(false);
    // Data bits go lowest first and a set bit means space. Code 30 is binary 11110, which gives
    // mark and then four spaces, between the space of the start bit and the mark of the stop bit.
    for (const int code : {0, 30, 0}) {
        levels.push_back(true);
        for (int b = 0; b < 5; ++b)
            levels.push_back((code >> b) & 1);
        levels.push_back(false);
    }
    ASSERT_EQ(lines.events.front().what, 'p');
    EXPECT_TRUE(lines.events.front().on);
    std::vector<Event> keyed;
    for (const Event &e : lines.events)
        if (e.what == 'k')
            keyed.push_back(e);
    ASSERT_EQ(keyed.size(), levels.size() + 1) << "and the line at mark at the end";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The writes are not evenly spaced: write 6 falls 132 ms after the start and write 7 at
        // 165 ms, because the stop bit is longer. Measuring each from the start makes accumulated
        // drift fail the test.
        const std::int64_t c = std::int64_t(i / 7), k = std::int64_t(i % 7);
        EXPECT_EQ(keyed[i].ns, start + c * character + k * bit) << i;
        EXPECT_EQ(keyed[i].on, levels[i]) << i;
    }
    const std::int64_t lastStopEnd = start + 5 * character;
    const auto txStates = output.posts(0x8004);
    ASSERT_EQ(txStates.size(), 1);
    EXPECT_EQ(txStates[0].value, 0);
    // Five characters end 825 ms after the start, so the line's last write is due at 878 ms.
    EXPECT_EQ(lines.events.back().ns, lastStopEnd + 53000000);
    EXPECT_FALSE(keyed.back().on);
    // PTT has to drop before the closing write of mark, which is the last event.
    EXPECT_EQ(lines.events[lines.events.size() - 2].what, 'p');
    EXPECT_FALSE(lines.events[lines.events.size() - 2].on);
    EXPECT_EQ(state.run.Transmitting.load(), 0);
    EXPECT_EQ(output.text(), "E");
}

TEST(FskKeying, AbortEndsAtTheNextCharacter)
{
    DecoderState state;
    FakeDecoderOutput output;
    VirtualFskClock clock;
    RecordedLines lines(clock);
    TxRing ring(state.run.Transmitting, output);
    int waits = 0;
    clock.onWait = [&] {
        // Each character takes seven waits, so the tenth is the third wait of the second one. The
        // expected 14 waits are two whole characters: nothing is cut short and no third one
        // starts.
        if (++waits == 10)
            state.run.Transmitting = 0; // ESC during the second start character
    };
    state.run.Transmitting = 1;
    FskKeying keying(state, ring, output, lines, clock);
    keying.FskKeyingThread();
    EXPECT_EQ(waits, 14) << "the character in progress is finished";
    EXPECT_EQ(output.posts(0x8004).size(), 1);
    EXPECT_FALSE(lines.events.back().on);
}

TEST(FskKeying, AnUnpluggedPortEndsTheTransmission)
{
    DecoderState state;
    FakeDecoderOutput output;
    VirtualFskClock clock;
    RecordedLines lines(clock);
    TxRing ring(state.run.Transmitting, output);
    ring.TXBufferCommand('E', TxRing::kStore);
    // The start uses writes 0 to 13 and the next two succeed, so the first refusal hits the second
    // data bit of the third character. No hook asks for a stop in this test, so the thread must
    // end by itself.
    lines.failFrom = 16; // in the first character after the start
    state.run.Transmitting = 1;
    FskKeying keying(state, ring, output, lines, clock);
    keying.FskKeyingThread(); // returns: no waiting on a dead port
    const auto txStates = output.posts(0x8004);
    ASSERT_EQ(txStates.size(), 1);
    EXPECT_EQ(txStates[0].value, 0);
    EXPECT_EQ(state.run.Transmitting.load(), 0);
    // Unlike a normal end, no closing mark follows PTT, since the failed line records no more
    // writes.
    EXPECT_EQ(lines.events.back().what, 'p') << "PTT off";
    EXPECT_FALSE(lines.events.back().on);
}

// Grants or refuses each request as a test chooses, and counts the calls so that each raise can be
// matched with its restore.
class RecordedPriority final : public fsk::FskPriority
{
public:
    bool grantThread = true;
    bool grantLock = true;
    int raised = 0, restored = 0, locked = 0, unlocked = 0;
    bool raiseThread() override
    {
        ++raised;
        return grantThread;
    }
    void restoreThread() override { ++restored; }
    bool lockCode(const void *, std::size_t bytes) override
    {
        EXPECT_EQ(bytes, 50000u);
        ++locked;
        return grantLock;
    }
    void unlockCode() override { ++unlocked; }
};

TEST(FskKeying, RefusedPriorityIsShownOncePerRunAndKeyingGoesOn)
{
    struct Row
    {
        bool grantThread, grantLock;
        QStringList firstRun;
    };
    // The lists are compared in order, so when both requests are refused the lock message must
    // come before the thread message.
    const Row rows[] = {
        {true, true, {}},
        {false, true, {"Unable to change thread priority"}},
        {true, false, {"Virtual lock error"}},
        {false, false, {"Virtual lock error", "Unable to change thread priority"}},
    };
    for (const Row &row : rows) {
        // State, output and priority serve both transmissions of a row, while the keying object is
        // made anew for each. A message can therefore be shown just once only if the memory of it
        // outlives the keying object.
        DecoderState state;
        FakeDecoderOutput output;
        RecordedPriority priority;
        priority.grantThread = row.grantThread;
        priority.grantLock = row.grantLock;
        std::size_t keyedFirst = 0;
        // A normal end, then an abort: both give the thread and the code back.
        for (const bool abort : {false, true}) {
            VirtualFskClock clock;
            RecordedLines lines(clock);
            TxRing ring(state.run.Transmitting, output);
            ring.TXBufferCommand('E', TxRing::kStore);
            int waits = 0;
            clock.onWait = [&] {
                ++waits;
                if (abort && waits == 10)
                    state.run.Transmitting = 0;
                else if (!abort && ring.waiting() == 0 && state.run.Transmitting.load() == 3)
                    state.run.Transmitting = 4;
            };
            state.run.Transmitting = 1;
            FskKeying keying(state, ring, output, lines, clock, &priority);
            keying.FskKeyingThread();
            if (!abort)
                keyedFirst = lines.events.size();
            else
                EXPECT_GT(lines.events.size(), 2u) << "keyed after the refusal";
        }
        EXPECT_EQ(keyedFirst, 1u + 7 * 5 + 1 + 1) << "PTT, five characters, PTT, mark";
        QStringList shown;
        for (const auto &m : output.messages())
            shown << m.text;
        EXPECT_EQ(shown, row.firstRun) << "nothing more on the second transmission";
        // Two transmissions give two of each call, also in the rows where the request was refused:
        // giving back does not depend on the grant.
        EXPECT_EQ(priority.raised, 2);
        EXPECT_EQ(priority.restored, 2);
        EXPECT_EQ(priority.locked, 2);
        EXPECT_EQ(priority.unlocked, 2);
        EXPECT_EQ(output.posts(0x8004).size(), 2);
    }
}

} // namespace
} // namespace decoder
