#pragma once

#include "platform/PriorityMutex.h"

#include <QString>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// A periodic timer whose ticks run on a thread of its own, so that a busy
// window does not stretch what it times. The period is in whole milliseconds.
class ElementTimer
{
public:
    using Tick = std::function<void()>;

    virtual ~ElementTimer() = default;

    // False when the timer could not be created; then nothing ticks.
    virtual bool available() const = 0;
    // The system's reason when it could not be created.
    virtual QString errorText() const { return {}; }
    // Takes effect at the next enabling, or at once while enabled.
    virtual void setInterval(int milliseconds) = 0;
    virtual int interval() const = 0;
    // Enabling arms the timer from now. Once disabling returns, no tick
    // starts; a tick in progress on another thread is waited for.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    // While enabled: the next tick at this CLOCK_MONOTONIC time (at once when
    // it has passed), the later ones a period apart from it, so that what is
    // timed falls where it should rather than on the period's grid.
    virtual void setNextDeadlineNs(qint64 ns) = 0;
    // Set before the first enabling.
    virtual void setTickHandler(Tick tick) = 0;
};

// Where a window gets its element timer: a MonotonicElementTimer unless a
// test installed a factory (an empty one restores the real timer).
using ElementTimerFactory = std::function<std::unique_ptr<ElementTimer>()>;
void installElementTimerFactory(ElementTimerFactory factory);
std::unique_ptr<ElementTimer> makeElementTimer();

// CLOCK_MONOTONIC with absolute deadlines: the arming time (or the deadline
// last set) + k x interval. A late tick never moves the later deadlines, and expirations missed while
// a tick ran give one tick.
class MonotonicElementTimer final : public ElementTimer
{
public:
    MonotonicElementTimer();
    ~MonotonicElementTimer() override;
    MonotonicElementTimer(const MonotonicElementTimer &) = delete;
    MonotonicElementTimer &operator=(const MonotonicElementTimer &) = delete;

    bool available() const override { return m_fd >= 0; }
    QString errorText() const override { return m_errorText; }
    void setInterval(int milliseconds) override;
    int interval() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void setNextDeadlineNs(qint64 ns) override;
    void setTickHandler(Tick tick) override;

private:
    void run();
    void arm();
    bool onTimerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    int m_fd = -1;
    QString m_errorText;
    // Shared with the window thread's calls: a tick must not wait for one
    // that was preempted.
    mutable PriorityInheritingMutex m_mutex;
    std::condition_variable_any m_idle;
    Tick m_tick;
    int m_intervalMs = 5;
    bool m_enabled = false;
    bool m_quit = false;
    bool m_inTick = false;
    long long m_firstDeadlineNs = 0;
    std::thread m_thread;
};

} // namespace platform
