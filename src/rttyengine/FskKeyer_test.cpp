#include "rttyengine/AfskTransmitter.h"
#include "rttyengine/FskKeyer.h"

#include "pskengine/FakePttLine.h"

#include <gtest/gtest.h>

using namespace rttyengine;

namespace {

// Time that passes only by waiting: each wait ends at once, at its deadline.
class SteppingClock final : public DeadlineClock
{
public:
    TimePoint now() override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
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
        for (const TxEvent &e : events) {
            if (e.kind == TxEvent::Kind::Keyed)
                keyer.keyed(e.sample);
            else if (e.kind == TxEvent::Kind::Bit) {
                keyer.bit(e.sample, e.value != 0);
                bits.push_back(e);
            }
        }
        keyer.drain();
    }
    const auto breaks = line.breaks();
    ASSERT_EQ(breaks.size(), bits.size());
    // Preamble, two LTRS, then 8 characters of 7 bits each.
    ASSERT_EQ(bits.size(), 1u + 7 * 10);
    for (std::size_t i = 0; i < bits.size(); ++i)
        ASSERT_EQ(breaks[i].on, bits[i].value == 0) << i; // space = break
    for (std::size_t i = 1; i + 1 < bits.size(); ++i) {
        const double ms = std::chrono::duration<double, std::milli>(breaks[i + 1].at - breaks[i].at).count();
        const double expected = (i % 7 == 0 ? 1.5 : 1.0) * 1000.0 / 45.45;
        EXPECT_NEAR(ms, expected, 1000.0 / 48000.0) << i; // 22 ms a bit, to a sample
    }
}
