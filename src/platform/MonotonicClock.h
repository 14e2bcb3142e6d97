#pragma once

#include <QtGlobal>

#include <atomic>

namespace platform {

// The high-resolution counter: nanoseconds of CLOCK_MONOTONIC, so one
// millisecond is 1,000,000 counts. Read from any thread.
class MonotonicClock
{
public:
    virtual ~MonotonicClock() = default;
    virtual qint64 nowNs() const = 0;
};

class SystemMonotonicClock final : public MonotonicClock
{
public:
    qint64 nowNs() const override;
};

// Reads what the test set; safe to set on one thread and read on another.
class FakeMonotonicClock final : public MonotonicClock
{
public:
    qint64 nowNs() const override { return m_ns.load(); }
    void setNs(qint64 ns) { m_ns.store(ns); }
    void setMs(qint64 ms) { m_ns.store(ms * 1'000'000); }
    void advanceMs(qint64 ms) { m_ns.fetch_add(ms * 1'000'000); }

private:
    std::atomic<qint64> m_ns{0};
};

} // namespace platform
