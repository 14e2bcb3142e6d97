/*
 * Checks ReportPoster against a scripted host whose send can be held, made to refuse, or declared
 * gone. Posts come from the test's thread and sends run on the poster's, so the test waits on
 * `changed` to know a send has begun and on flush to know all is settled. After a flush the poster
 * is idle, which is why the plain fields of Host are then read and set without its mutex.
 */
#include "rttyengine/ReportPoster.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace rttyengine;

namespace {

constexpr int kLevel = 0x800B;
constexpr int kChar = 0x8003;
constexpr int kState = 0x8004;
constexpr auto kHang = std::chrono::seconds(60); // only a hang reaches it

using Reports = std::vector<std::pair<int, qint32>>;

// A host whose reading the test holds back and whose answers it scripts.
struct Host
{
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool inSend = false;
    int refusals = 0; // the next sends refused
    std::atomic<bool> alive{true};
    // `tried` gets every send, `taken` only the accepted ones, so the difference shows what was
    // refused.
    Reports taken, tried;

    bool send(int code, qint32 value)
    {
        std::unique_lock lock(mutex);
        inSend = true;
        changed.notify_all();
        changed.wait(lock, [this] { return !held; });
        inSend = false;
        tried.push_back({code, value});
        if (refusals > 0 || !alive) {
            // With a dead host the count can fall below zero, which by itself refuses nothing.
            --refusals;
            return false;
        }
        taken.push_back({code, value});
        return true;
    }
    ReportPoster::Send sender()
    {
        return [this](int code, qint32 value) { return send(code, value); };
    }
};

TEST(ReportPoster, ABusyHostHoldsNoPosterAndOnlyTheLatestLevelWaits)
{
    Host host;
    host.held = true;
    // Declared after host so that it is destroyed first: its thread calls into host until it is
    // joined.
    ReportPoster poster(host.sender(), [&host] { return host.alive.load(); }, kLevel);
    poster.post(kState, 1);
    {
        std::unique_lock lock(host.mutex);
        ASSERT_TRUE(host.changed.wait_for(lock, kHang, [&host] { return host.inSend; }));
    }
    // The host reads nothing now; every post still returns.
    for (const auto &[code, value] : Reports{{kLevel, 10}, {kChar, 'A'}, {kLevel, 20},
                                             {kChar, 'B'}, {kLevel, 30}})
        poster.post(code, value);
    // State 1 is still inside send and counts as one; one level, 'A' and 'B' are queued, which
    // makes four.
    EXPECT_EQ(poster.waiting(), 4u);
    {
        std::lock_guard lock(host.mutex);
        host.held = false;
    }
    host.changed.notify_all();
    poster.flush(kHang);
    // Level 30 stands before 'A' because a newer level overwrites the value in place and keeps the
    // first level's position.
    EXPECT_EQ(host.taken, (Reports{{kState, 1}, {kLevel, 30}, {kChar, 'A'}, {kChar, 'B'}}));
}

TEST(ReportPoster, ARefusedReportIsTriedAgainWhileTheHostLivesButALevelIsNot)
{
    Host host;
    ReportPoster poster(host.sender(), [&host] { return host.alive.load(); }, kLevel);
    host.refusals = 2;
    poster.post(kChar, 'A');
    poster.flush(kHang);
    EXPECT_EQ(host.taken, (Reports{{kChar, 'A'}}));
    // Two refusals and the accepted third try.
    EXPECT_EQ(host.tried.size(), 3u);

    host.refusals = 1;
    poster.post(kLevel, 5);
    poster.post(kChar, 'B');
    poster.flush(kHang);
    EXPECT_EQ(host.taken, (Reports{{kChar, 'A'}, {kChar, 'B'}}));

    // A host that has gone is told nothing more, and nothing waits for it.
    host.alive = false;
    poster.post(kChar, 'C');
    poster.post(kChar, 'D');
    poster.flush(kHang);
    // 'C' is refused once and the queue is then cleared; 'D' either goes with it or, posted later,
    // meets the same end.
    EXPECT_EQ(poster.waiting(), 0u);
    EXPECT_EQ(host.taken.size(), 2u);
}

} // namespace
