#include "platform/ElementTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

long long monotonicNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1'000'000'000 + now.tv_nsec;
}

timespec toTimespec(long long ns)
{
    return timespec{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

void setTimer(int fd, long long firstNs, long long periodNs)
{
    itimerspec timing{};
    timing.it_value = toTimespec(firstNs);
    timing.it_interval = toTimespec(periodNs);
    timerfd_settime(fd, TFD_TIMER_ABSTIME, &timing, nullptr);
}

ElementTimerFactory &factory()
{
    static ElementTimerFactory installed;
    return installed;
}

} // namespace

void installElementTimerFactory(ElementTimerFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<ElementTimer> makeElementTimer()
{
    if (factory())
        return factory()();
    return std::make_unique<MonotonicElementTimer>();
}

MonotonicElementTimer::MonotonicElementTimer()
{
    m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (m_fd < 0) {
        m_errorText = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_thread = std::thread([this] { run(); });
}

MonotonicElementTimer::~MonotonicElementTimer()
{
    if (m_fd < 0)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        m_enabled = false;
        // An expiry at once wakes the thread out of read().
        setTimer(m_fd, 1, 0);
    }
    m_thread.join();
    ::close(m_fd);
}

void MonotonicElementTimer::setInterval(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    m_intervalMs = milliseconds;
    if (m_enabled)
        arm();
}

int MonotonicElementTimer::interval() const
{
    const std::lock_guard lock(m_mutex);
    return m_intervalMs;
}

bool MonotonicElementTimer::enabled() const
{
    const std::lock_guard lock(m_mutex);
    return m_enabled;
}

void MonotonicElementTimer::setTickHandler(Tick tick)
{
    const std::lock_guard lock(m_mutex);
    m_tick = std::move(tick);
}

void MonotonicElementTimer::setEnabled(bool enabled)
{
    if (m_fd < 0)
        return;
    std::unique_lock lock(m_mutex);
    m_enabled = enabled;
    if (enabled) {
        arm();
        return;
    }
    setTimer(m_fd, 0, 0); // a zero value disarms
    if (!onTimerThread())
        m_idle.wait(lock, [this] { return !m_inTick; });
}

void MonotonicElementTimer::setNextDeadlineNs(qint64 ns)
{
    const std::lock_guard lock(m_mutex);
    if (m_fd < 0 || !m_enabled)
        return;
    const long long periodNs = (long long)std::max(m_intervalMs, 1) * 1'000'000;
    // A zero value would disarm; any time already passed fires at once.
    m_firstDeadlineNs = std::max<long long>(ns, 1);
    setTimer(m_fd, m_firstDeadlineNs, periodNs);
}

void MonotonicElementTimer::arm()
{
    // Below 1 ms the period would be 0, which disarms.
    const long long periodNs = (long long)std::max(m_intervalMs, 1) * 1'000'000;
    m_firstDeadlineNs = monotonicNowNs() + periodNs;
    setTimer(m_fd, m_firstDeadlineNs, periodNs);
}

void MonotonicElementTimer::run()
{
    for (;;) {
        quint64 expirations = 0;
        const ssize_t got = ::read(m_fd, &expirations, sizeof expirations);
        Tick tick;
        {
            const std::lock_guard lock(m_mutex);
            if (m_quit)
                return;
            if (got != sizeof expirations)
                continue; // interrupted, or the timer was re-armed meanwhile
            // An expiry of an earlier arming that raced a re-arm is not a tick.
            if (!m_enabled || monotonicNowNs() < m_firstDeadlineNs)
                continue;
            m_inTick = true;
            tick = m_tick;
        }
        if (tick)
            tick();
        {
            const std::lock_guard lock(m_mutex);
            m_inTick = false;
        }
        m_idle.notify_all();
    }
}

} // namespace platform
