#pragma once

#include "platform/SampleRates.h"

#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

// Paces audio ends that have no hardware clock of their own (a WAV file, the
// loopback): a count of samples at a fixed rate since start(). One consumer
// thread waits; any thread may interrupt it.
class SampleClock
{
public:
    virtual ~SampleClock() = default;

    // Sample 0 is now; clears an earlier interrupt().
    virtual void start(double rateHz) = 0;
    // Blocks until the clock has reached `sample`. False once interrupted.
    virtual bool waitUntil(qint64 sample) = 0;
    // How many samples the clock is past `sample` (0 when not past).
    virtual qint64 lagSamples(qint64 sample) const = 0;
    // Drops a backlog: `sample` becomes the clock's present.
    virtual void restartAt(qint64 sample) = 0;
    // Makes the waiting (and every later) waitUntil() return false.
    virtual void interrupt() = 0;
};

// Real time on CLOCK_MONOTONIC (std::chrono::steady_clock on Linux).
class MonotonicSampleClock final : public SampleClock
{
public:
    void start(double rateHz) override;
    bool waitUntil(qint64 sample) override;
    qint64 lagSamples(qint64 sample) const override;
    void restartAt(qint64 sample) override;
    void interrupt() override;

private:
    std::chrono::steady_clock::time_point timeOf(qint64 sample) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_origin{};
    double m_rateHz = kEngineRateHz;
    bool m_interrupted = false;
};

// Virtual time for tests and benchmarks. Free-running, every wait returns at
// once; gated, the consumer may not pass the limit that runUntil() grants, so
// a test decides exactly how much audio time passes between its calls.
class VirtualSampleClock final : public SampleClock
{
public:
    explicit VirtualSampleClock(bool gated = false)
        : m_gated(gated)
    {
    }

    void start(double rateHz) override;
    bool waitUntil(qint64 sample) override;
    qint64 lagSamples(qint64) const override { return 0; }
    void restartAt(qint64) override {}
    void interrupt() override;

    // The latest sample the consumer has reached.
    qint64 now() const;
    double rateHz() const;

    // Gated: lets the consumer run up to `sample` and returns once it waits
    // beyond it (or was interrupted). A consumer that never comes back fails
    // the call after `safety` of wall time instead of hanging the caller.
    bool runUntil(qint64 sample,
                  std::chrono::milliseconds safety = std::chrono::milliseconds(20000));
    bool runFor(qint64 samples) { return runUntil(now() + samples); }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_consumerWake;
    std::condition_variable m_runnerWake;
    bool m_gated;
    bool m_interrupted = false;
    double m_rateHz = kEngineRateHz;
    qint64 m_now = 0;
    qint64 m_limit = 0;
    qint64 m_waitingFor = -1; // the sample the consumer waits for, -1 while it works
};

} // namespace platform
