#include "platform/ElementTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <vector>

namespace {

using namespace std::chrono_literals;

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1'000'000'000 + t.tv_nsec;
}

// Ticks recorded from the timer's thread; waits use a timeout, never a sleep.
struct TickLog
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<long long> atNs;
    std::vector<std::thread::id> threads;

    void add()
    {
        {
            const std::lock_guard lock(mutex);
            atNs.push_back(nowNs());
            threads.push_back(std::this_thread::get_id());
        }
        arrived.notify_all();
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, 60s, [&] { return atNs.size() >= count; });
    }
    std::size_t size()
    {
        const std::lock_guard lock(mutex);
        return atNs.size();
    }
};

} // namespace

TEST(MonotonicElementTimer, TicksOnItsOwnThreadAndStopsWhenDisabled)
{
    platform::MonotonicElementTimer timer;
    ASSERT_TRUE(timer.available());
    TickLog log;
    timer.setTickHandler([&] { log.add(); });
    timer.setInterval(1);
    const long long armedNs = nowNs();
    timer.setEnabled(true);
    ASSERT_TRUE(log.waitFor(20));
    timer.setEnabled(false);
    const std::size_t count = log.size();
    {
        const std::lock_guard lock(log.mutex);
        for (std::thread::id id : log.threads)
            EXPECT_NE(id, std::this_thread::get_id());
        // Deadlines are absolute: tick k never comes before arming + k ms.
        EXPECT_GE(log.atNs.front() - armedNs, 1'000'000 - 1);
    }

    // A second timer's ten ticks let time pass; the first stays silent.
    platform::MonotonicElementTimer other;
    TickLog otherLog;
    other.setTickHandler([&] { otherLog.add(); });
    other.setInterval(1);
    other.setEnabled(true);
    ASSERT_TRUE(otherLog.waitFor(10));
    other.setEnabled(false);
    EXPECT_EQ(log.size(), count);
    EXPECT_FALSE(timer.enabled());
}

TEST(MonotonicElementTimer, ReArmFromTheTickTakesEffect)
{
    platform::MonotonicElementTimer timer;
    TickLog log;
    long long rearmedNs = 0;
    timer.setTickHandler([&] {
        log.add();
        if (log.size() == 3) {
            rearmedNs = nowNs();
            timer.setEnabled(false);
            timer.setInterval(3);
            timer.setEnabled(true);
        }
    });
    timer.setInterval(1);
    timer.setEnabled(true);
    ASSERT_TRUE(log.waitFor(8));
    timer.setEnabled(false);
    EXPECT_EQ(timer.interval(), 3);
    const std::lock_guard lock(log.mutex);
    // The new period counts from the re-arm: its first tick is never early.
    EXPECT_GE(log.atNs[3] - rearmedNs, 3'000'000 - 1);
}

// A deadline moves the next tick off the period's grid: never before it, and
// at once when it has passed. The period (120 s) is beyond the wait (60 s), so a tick
// that arrives came from the deadline.
TEST(MonotonicElementTimer, NextTickFallsAtTheDeadlineSet)
{
    for (long long offsetNs : {2'000'000LL, -5'000'000LL}) {
        SCOPED_TRACE(offsetNs);
        platform::MonotonicElementTimer timer;
        TickLog log;
        timer.setTickHandler([&] { log.add(); });
        timer.setInterval(120'000);
        timer.setEnabled(true);
        const long long deadlineNs = nowNs() + offsetNs;
        timer.setNextDeadlineNs(deadlineNs);
        ASSERT_TRUE(log.waitFor(1));
        timer.setEnabled(false);
        const std::lock_guard lock(log.mutex);
        EXPECT_GE(log.atNs.front(), deadlineNs);
    }
}
