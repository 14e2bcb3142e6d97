#include "platform/SampleClock.h"

#include "platform/SampleRates.h"

#include <cmath>

namespace platform {

using namespace std::chrono;

void MonotonicSampleClock::start(double rateHz)
{
    std::lock_guard lock(m_mutex);
    m_rateHz = rateHz > 0 ? rateHz : kEngineRateHz;
    m_origin = steady_clock::now();
    m_interrupted = false;
}

steady_clock::time_point MonotonicSampleClock::timeOf(qint64 sample) const
{
    const double seconds = static_cast<double>(sample) / m_rateHz;
    return m_origin + duration_cast<steady_clock::duration>(duration<double>(seconds));
}

bool MonotonicSampleClock::waitUntil(qint64 sample)
{
    std::unique_lock lock(m_mutex);
    // Absolute deadlines: a late wake-up never shifts the following ones.
    while (!m_interrupted) {
        const auto deadline = timeOf(sample);
        if (steady_clock::now() >= deadline)
            return true;
        m_wake.wait_until(lock, deadline);
    }
    return false;
}

qint64 MonotonicSampleClock::lagSamples(qint64 sample) const
{
    std::lock_guard lock(m_mutex);
    const double late = duration<double>(steady_clock::now() - timeOf(sample)).count();
    return late > 0 ? static_cast<qint64>(std::floor(late * m_rateHz)) : 0;
}

void MonotonicSampleClock::restartAt(qint64 sample)
{
    std::lock_guard lock(m_mutex);
    const double seconds = static_cast<double>(sample) / m_rateHz;
    m_origin =
        steady_clock::now() - duration_cast<steady_clock::duration>(duration<double>(seconds));
}

void MonotonicSampleClock::interrupt()
{
    {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_wake.notify_all();
}

void VirtualSampleClock::start(double rateHz)
{
    std::lock_guard lock(m_mutex);
    m_rateHz = rateHz > 0 ? rateHz : kEngineRateHz;
    m_now = 0;
    m_limit = 0;
    m_waitingFor = -1;
    m_interrupted = false;
}

bool VirtualSampleClock::waitUntil(qint64 sample)
{
    std::unique_lock lock(m_mutex);
    if (m_gated) {
        m_waitingFor = sample;
        m_runnerWake.notify_all();
        m_consumerWake.wait(lock, [&] { return m_interrupted || sample <= m_limit; });
        m_waitingFor = -1;
    }
    if (m_interrupted)
        return false;
    m_now = std::max(m_now, sample);
    return true;
}

void VirtualSampleClock::interrupt()
{
    {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_consumerWake.notify_all();
    m_runnerWake.notify_all();
}

qint64 VirtualSampleClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

double VirtualSampleClock::rateHz() const
{
    std::lock_guard lock(m_mutex);
    return m_rateHz;
}

bool VirtualSampleClock::runUntil(qint64 sample, milliseconds safety)
{
    std::unique_lock lock(m_mutex);
    m_limit = std::max(m_limit, sample);
    m_consumerWake.notify_all();
    if (!m_gated)
        return true;
    return m_runnerWake.wait_for(lock, safety,
                                 [&] { return m_interrupted || m_waitingFor > m_limit; });
}

} // namespace platform
