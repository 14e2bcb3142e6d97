#pragma once

#include "pskengine/PttLine.h"

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace rttyengine {

// The time FSK bits are keyed on: absolute deadlines on the monotonic clock
// (steady_clock is CLOCK_MONOTONIC on Linux). Tests give a clock whose
// sleeps end at once, at their deadline.
class DeadlineClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~DeadlineClock() = default;
    virtual TimePoint now() = 0;
    // Waits on `wake` under `lock` until the deadline, or until `interrupted`
    // holds; false when it ended early.
    virtual bool waitUntil(std::unique_lock<std::mutex> &lock, std::condition_variable &wake,
                           TimePoint deadline, const std::function<bool()> &interrupted)
        = 0;
};

class MonotonicDeadlineClock final : public DeadlineClock
{
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    bool waitUntil(std::unique_lock<std::mutex> &lock, std::condition_variable &wake,
                   TimePoint deadline, const std::function<bool()> &interrupted) override
    {
        return !wake.wait_until(lock, deadline, interrupted);
    }
};

// Keys the transmitter's bits onto the FSK line, each at its own deadline,
// on a thread of its own.
class FskKeyer
{
public:
    // Moves the line to mark (true) or space; false when the port has failed.
    using Key = std::function<bool(bool mark)>;

    // `key` runs under `lineMutex`, which guards the line against the
    // engine's other threads. A failed key drops the transmission's later
    // bits and tells `lost`, from the keyer's thread with no lock held.
    FskKeyer(Key key, std::mutex &lineMutex, DeadlineClock &clock, double rateHz,
             std::function<void()> lost = {});
    // TXD of a PTT line, through its break state (space = break).
    FskKeyer(pskengine::PttLine &line, std::mutex &lineMutex, DeadlineClock &clock,
             double rateHz);
    ~FskKeyer();

    // A transmission's first sample: the bits' times count from now.
    void keyed(qint64 sample);
    void bit(qint64 sample, bool mark);
    // The end: the line back to mark at once, later bits dropped.
    void unkeyed();
    // Waits until every queued bit has been keyed (tests).
    void drain();

private:
    struct Change
    {
        DeadlineClock::TimePoint at;
        bool mark;
    };
    void run();

    Key m_key;
    std::function<void()> m_lost;
    std::mutex &m_lineMutex;
    DeadlineClock &m_clock;
    double m_rateHz;
    DeadlineClock::TimePoint m_anchor{};
    qint64 m_anchorSample = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    std::deque<Change> m_changes;
    bool m_busy = false;
    bool m_stop = false;
    bool m_flush = false;
    bool m_failed = false; // until the next transmission
    std::thread m_thread;
};

} // namespace rttyengine
