#include "platform/WaveInClock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr std::int64_t kNsPerMs = 1000000;

TEST(VirtualWaveInClock, ALoneSleeperJumpsToItsDeadline)
{
    VirtualWaveInClock clock;
    EXPECT_TRUE(clock.sleepMs(5000.0));
    EXPECT_EQ(clock.nowNs(), 5000 * kNsPerMs);
    EXPECT_TRUE(clock.sleepUntilNs(clock.nowNs())); // the past returns at once
}

TEST(VirtualWaveInClock, InterleavesParticipantsInDeadlineOrder)
{
    VirtualWaveInClock clock;
    std::mutex mutex;
    std::vector<std::pair<char, std::int64_t>> wakes;
    auto sleeper = [&](char name, int periodMs, int times, ClockParticipation part) {
        part.bind();
        for (int i = 0; i < times; ++i) {
            clock.sleepMs(periodMs);
            std::lock_guard lock(mutex);
            wakes.emplace_back(name, clock.nowNs() / kNsPerMs);
        }
    };
    // Awake until both have joined: otherwise a may run to its end before b
    // exists, and b's wakes start at 30.
    ClockParticipation starter(clock);
    std::thread a(sleeper, 'a', 3, 10, ClockParticipation(clock));
    std::thread b(sleeper, 'b', 10, 3, ClockParticipation(clock));
    starter.release();
    a.join();
    b.join();
    ASSERT_EQ(wakes.size(), 13u);
    for (std::size_t i = 1; i < wakes.size(); ++i)
        EXPECT_LE(wakes[i - 1].second, wakes[i].second);
    EXPECT_EQ(wakes.back().second, 30);
    int bWakes = 0;
    for (const auto &[name, ms] : wakes) {
        if (name == 'b') {
            EXPECT_EQ(ms, 10 * ++bWakes);
        }
    }
}

TEST(VirtualWaveInClock, AnAwakeParticipantHoldsTimeStill)
{
    VirtualWaveInClock clock;
    ClockParticipation me(clock);
    me.bind();
    std::atomic<bool> otherWoke{false};
    std::int64_t otherWokeAt = 0;
    std::thread other([&, part = ClockParticipation(clock)]() mutable {
        part.bind();
        clock.sleepMs(1000.0);
        otherWokeAt = clock.nowNs();
        otherWoke = true;
    });
    clock.sleepMs(500.0);
    EXPECT_EQ(clock.nowNs(), 500 * kNsPerMs);
    EXPECT_FALSE(otherWoke.load());
    me.release(); // from here the other thread alone decides
    other.join();
    EXPECT_EQ(otherWokeAt, 1000 * kNsPerMs);
}

TEST(VirtualWaveInClock, InterruptWakesACancelledSleeperWithoutTimePassing)
{
    VirtualWaveInClock clock;
    ClockParticipation me(clock);
    me.bind();
    std::atomic<bool> cancel{false};
    std::atomic<bool> result{true};
    std::thread sleeper([&, part = ClockParticipation(clock)]() mutable {
        part.bind();
        result = clock.sleepUntilNs(WaveInClock::kForever, &cancel);
    });
    cancel = true;
    clock.interrupt();
    sleeper.join();
    EXPECT_FALSE(result.load());
    EXPECT_EQ(clock.nowNs(), 0);
}

TEST(MonotonicWaveInClock, CancelledSleepReturnsFalse)
{
    MonotonicWaveInClock clock;
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(clock.sleepUntilNs(WaveInClock::kForever, &cancel));
    EXPECT_TRUE(clock.sleepUntilNs(clock.nowNs() - 1));
}

} // namespace
} // namespace platform
