/*
 * Turns bit changes numbered in transmit samples into line changes at clock deadlines. keyed()
 * ties a sample number to a clock time, bit() converts later samples against that anchor and
 * queues them, and the thread in run() keys them in order. keyed() must therefore precede a
 * transmission's bits. The queue, anchor and flags share m_mutex, which run() releases before
 * taking the line mutex.
 */
#include "rttyengine/FskKeyer.h"

#include "fsk/FskPriority.h"

namespace rttyengine {

namespace {
// The first bit's deadline lies this far ahead of the keying, so that it is
// never already past when the thread takes it.
constexpr auto kLead = std::chrono::milliseconds(5);
} // namespace

// The thread starts here and uses the other members at once, so m_thread must stay the last member
// declared.
FskKeyer::FskKeyer(Key key, std::mutex &lineMutex, DeadlineClock &clock, double rateHz,
                   std::function<void()> lost)
    : m_key(std::move(key))
    , m_lost(std::move(lost))
    , m_lineMutex(lineMutex)
    , m_clock(clock)
    , m_rateHz(rateHz)
    , m_thread([this] { run(); })
{
}

FskKeyer::FskKeyer(pskengine::PttLine &line, std::mutex &lineMutex, DeadlineClock &clock,
                   double rateHz)
    : FskKeyer(
          [&line](bool mark) {
              line.setBreak(!mark);
              return true;
          },
          lineMutex, clock, rateHz)
{
}

FskKeyer::~FskKeyer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void FskKeyer::keyed(qint64 sample)
{
    std::lock_guard lock(m_mutex);
    m_anchor = m_clock.now() + kLead;
    m_anchorSample = sample;
    m_failed = false;
}

void FskKeyer::bit(qint64 sample, bool mark)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_failed)
            return;
        // Measured from the anchor, not the previous bit, so rounding does not add up: at 48000
        // Hz, 1056 samples past it is 22 ms.
        const auto offset = std::chrono::duration<double>(double(sample - m_anchorSample) / m_rateHz);
        m_changes.push_back(
            {m_anchor + std::chrono::duration_cast<std::chrono::steady_clock::duration>(offset),
             mark});
    }
    m_wake.notify_all();
}

void FskKeyer::unkeyed()
{
    {
        std::lock_guard lock(m_mutex);
        m_changes.clear();
        m_flush = true;
    }
    m_wake.notify_all();
}

void FskKeyer::drain()
{
    std::unique_lock lock(m_mutex);
    m_drained.wait(lock, [this] { return m_stop || (m_changes.empty() && !m_busy); });
}

void FskKeyer::run()
{
    // Keying is timing: a real-time priority where the user's limits allow
    // one (RLIMIT_RTPRIO), the normal one otherwise.
    fsk::PosixFskPriority priority;
    priority.raiseThread();

    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_flush || !m_changes.empty(); });
        if (m_stop)
            break;
        if (m_flush) {
            m_flush = false;
            lock.unlock();
            {
                std::lock_guard line(m_lineMutex);
                m_key(true);
            }
            lock.lock();
            continue;
        }
        // The entry stays queued during the wait, which can release the lock and let unkeyed()
        // empty the queue; hence the second look at the front afterwards.
        const Change change = m_changes.front();
        // Covers the key call after the pop, when the queue may be empty but drain() must still
        // wait.
        m_busy = true;
        const bool reached
            = m_clock.waitUntil(lock, m_wake, change.at, [this] { return m_stop || m_flush; });
        // A flush or stop while waiting drops the bit.
        if (reached && !m_flush && !m_changes.empty() && m_changes.front().at == change.at) {
            m_changes.pop_front();
            lock.unlock();
            bool keyed = false;
            {
                std::lock_guard line(m_lineMutex);
                keyed = m_key(change.mark);
            }
            if (!keyed && m_lost)
                m_lost();
            lock.lock();
            // Bits queued during the unlocked calls go too; m_failed then makes bit() refuse more
            // until keyed().
            if (!keyed) {
                m_changes.clear();
                m_failed = true;
            }
        }
        m_busy = false;
        m_drained.notify_all();
    }
    m_drained.notify_all();
    lock.unlock();
    priority.restoreThread();
}

} // namespace rttyengine
