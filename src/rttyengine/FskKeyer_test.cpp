/*
 * Checks the keyer's levels, timing and failure handling without real waiting, on a clock that
 * jumps to each deadline. Two tests run a transmitter until it reports Unkeyed, replay its Keyed
 * and Bit events into a keyer, drain it, and compare the recorded line changes with the events or
 * the expected frames. The last drives the keyer directly with a key that starts to fail.
 */
#include "rttyengine/AfskTransmitter.h"
#include "rttyengine/FskKeyer.h"

#include "fsk/FskLines.h"
#include "platform/FakeSerialPort.h"
#include "platform/SerialPort.h"
#include "pskengine/FakePttLine.h"

#include <gtest/gtest.h>

using namespace rttyengine;

namespace {

// Time that passes only by waiting: each wait ends at once, at its deadline.
class SteppingClock final : public DeadlineClock
{
public:
    // Called from the test's thread through keyed() and from the keyer's thread by the key
    // callbacks, hence the mutex.
    TimePoint now() override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    // Keeps the caller's lock held throughout, unlike a real wait. The maximum stops time from
    // running backwards when a deadline has already passed.
    bool waitUntil(std::unique_lock<std::mutex> &, std::condition_variable &, TimePoint deadline,
                   const std::function<bool()> &interrupted) override
    {
        if (interrupted())
            return false;
        std::lock_guard lock(m_mutex);
        m_now = std::max(m_now, deadline);
        return true;
    }

private:
    std::mutex m_mutex;
    TimePoint m_now{std::chrono::seconds(1000)};
};

} // namespace

TEST(FskKeyer, BreakStatesSpellTheBitsOnTheirDeadlines)
{
    AfskTransmitter tx(48000);
    tx.start();
    for (char16_t c : std::u16string(u"RYRYRYRY"))
        tx.queue(c);
    tx.stopWhenEmpty();
    std::vector<TxEvent> events;
    std::vector<float> block(240);
    while (events.empty() || events.back().kind != TxEvent::Kind::Unkeyed)
        tx.generate(block, events);

    pskengine::FakePttLine line;
    SteppingClock clock;
    line.breakClock = [&clock] { return clock.now(); };
    std::mutex lineMutex;
    std::vector<TxEvent> bits;
    {
        FskKeyer keyer(line, lineMutex, clock, 48000);
        // Unkeyed is not passed on: unkeyed() would drop the bits still queued and key an extra
        // mark.
        for (const TxEvent &e : events) {
            if (e.kind == TxEvent::Kind::Keyed)
                keyer.keyed(e.sample);
            else if (e.kind == TxEvent::Kind::Bit) {
                keyer.bit(e.sample, e.value != 0);
                bits.push_back(e);
            }
        }
        // Needed before the scope ends, because the destructor stops the thread without keying
        // what is still queued.
        keyer.drain();
    }
    const auto breaks = line.breaks();
    ASSERT_EQ(breaks.size(), bits.size());
    // Preamble, two LTRS, then 8 characters of 7 bits each.
    ASSERT_EQ(bits.size(), 1u + 7 * 10);
    for (std::size_t i = 0; i < bits.size(); ++i)
        ASSERT_EQ(breaks[i].on, bits[i].value == 0) << i; // space = break
    // Entry 0 is the preamble, so start bits fall on 1, 8, 15 and stop bits on 7, 14, 21. The gap
    // after entry 7 is thus 1.5 bits, about 33 ms. The last stop bit has no following change to
    // measure against.
    for (std::size_t i = 1; i + 1 < bits.size(); ++i) {
        const double ms = std::chrono::duration<double, std::milli>(breaks[i + 1].at - breaks[i].at).count();
        const double expected = (i % 7 == 0 ? 1.5 : 1.0) * 1000.0 / 45.45;
        EXPECT_NEAR(ms, expected, 1000.0 / 48000.0) << i; // 22 ms a bit, to a sample
    }
}

TEST(FskKeyer, AFrameOnAPortLineIsStartBitDataLsbFirstThenTheStopBitsSet)
{
    for (const double stopBits : {1.0, 2.0}) {
        SCOPED_TRACE(stopBits);
        AfskTransmitter tx(48000);
        tx.setStopBits(stopBits);
        tx.start();
        tx.queue(u'B'); // ITA2 10011, first bit first
        tx.stopWhenEmpty();
        std::vector<TxEvent> events;
        std::vector<float> block(240);
        while (events.empty() || events.back().kind != TxEvent::Kind::Unkeyed)
            tx.generate(block, events);

        std::vector<platform::FakeSerialPort *> made;
        platform::installFakeSerialPorts(made);
        platform::SerialPort port;
        // The port is constructed while the fake backend is installed, so its writes can be read
        // from made afterwards.
        platform::installSerialBackendFactory({});
        ASSERT_EQ(port.setPortOpen(true), 0);
        SteppingClock clock;
        std::mutex lineMutex;
        std::vector<DeadlineClock::TimePoint> at;
        {
            // The callback fills the list on the keyer's thread; the test reads it only after the
            // destructor has joined that thread, so it needs no lock.
            FskKeyer keyer(
                [&](bool mark) {
                    at.push_back(clock.now());
                    return fsk::keyFsk(port, fsk::KeyingLine::Dtr, false, !mark);
                },
                lineMutex, clock, 48000);
            for (const TxEvent &e : events) {
                if (e.kind == TxEvent::Kind::Keyed)
                    keyer.keyed(e.sample);
                else if (e.kind == TxEvent::Kind::Bit)
                    keyer.bit(e.sample, e.value != 0);
            }
            keyer.drain();
        }
        std::string levels; // DTR set is space
        for (const auto &w : made.back()->lineWrites()) {
            ASSERT_EQ(w.line, platform::ModemLine::DTR);
            levels += w.on ? 'S' : 'M';
        }
        // The preamble's mark, two LTRS, then B: start, 1 0 0 1 1, stop.
        EXPECT_EQ(levels, "M" "SMMMMMM" "SMMMMMM" "SMSSMMM");
        ASSERT_EQ(at.size(), levels.size());
        for (std::size_t i = 1; i + 1 < at.size(); ++i) {
            const double ms = std::chrono::duration<double, std::milli>(at[i + 1] - at[i]).count();
            // With two stop bits the gap after entry 7 is about 44 ms, with one about 22 ms like
            // the other bits.
            const double bits = i % 7 == 0 ? stopBits : 1.0;
            EXPECT_NEAR(ms, bits * 1000.0 / 45.45, 1000.0 / 48000.0) << i;
        }
    }
}

TEST(FskKeyer, AFailedKeyDropsTheRestAndTellsOnce)
{
    SteppingClock clock;
    std::mutex lineMutex;
    std::atomic<int> keys{0}, lost{0};
    // The third call is the first to return false, and so is every later one.
    FskKeyer keyer([&](bool) { return ++keys <= 2; }, lineMutex, clock, 48000, [&] { ++lost; });
    keyer.keyed(0);
    for (int i = 0; i < 10; ++i)
        keyer.bit(i * 1056, i % 2 == 0);
    keyer.drain();
    // Holds whether the later bits were queued before the failure and cleared, or arrived after it
    // and were refused.
    EXPECT_EQ(keys.load(), 3) << "two keyed, the third failed, the rest dropped";
    EXPECT_EQ(lost.load(), 1);
    keyer.bit(20000, true);
    keyer.drain();
    EXPECT_EQ(keys.load(), 3) << "nothing more until the next transmission";
    // A new anchor clears the failed state, so this bit reaches the key. That call fails as well,
    // but only the attempt is counted here.
    keyer.keyed(30000);
    keyer.bit(30000, true);
    keyer.drain();
    EXPECT_EQ(keys.load(), 4);
}
