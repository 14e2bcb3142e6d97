#pragma once

#include "platform/ThreadPriority.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace decoder {

struct DecoderState;
class DecoderOutput;
class TxRing;

// The keying thread's time: a counter in nanoseconds and a wait that ends
// exactly at a deadline (the real one sleeps to within a millisecond, then
// reads the counter until it has passed).
class FskClock
{
public:
    virtual ~FskClock() = default;
    virtual std::int64_t nowNs() = 0;
    virtual void waitUntilNs(std::int64_t deadlineNs) = 0;
    virtual void sleepMs(int ms) = 0;
};

class MonotonicFskClock final : public FskClock
{
public:
    std::int64_t nowNs() override;
    void waitUntilNs(std::int64_t deadlineNs) override;
    void sleepMs(int ms) override;
};

// Real-time scheduling for the keying thread and its timing loop held in
// memory. Either may be refused (no privilege, a memory-lock limit); the
// keying then goes on as it is, and each refusal is shown once per run.
class FskPriority
{
public:
    virtual ~FskPriority() = default;
    // For the calling thread; false when refused.
    virtual bool raiseThread() = 0;
    virtual void restoreThread() = 0;
    virtual bool lockCode(const void *start, std::size_t bytes) = 0;
    virtual void unlockCode() = 0;

    // True only the first time each is asked.
    bool firstThreadRefusal() { return !m_threadRefusalShown.exchange(true); }
    bool firstLockRefusal() { return !m_lockRefusalShown.exchange(true); }

private:
    std::atomic<bool> m_threadRefusalShown{false};
    std::atomic<bool> m_lockRefusalShown{false};
};

// SCHED_FIFO at the CW keyer's priority, so that one grant serves both, and
// mlock. One keying thread at a time uses it.
class PosixFskPriority final : public FskPriority
{
public:
    static constexpr int kRealtimePriority = 10;
    bool raiseThread() override;
    void restoreThread() override;
    bool lockCode(const void *start, std::size_t bytes) override;
    void unlockCode() override;

private:
    platform::SystemThreadScheduler m_scheduler;
    bool m_raised = false;
    const void *m_locked = nullptr;
    std::size_t m_lockedBytes = 0;
};

// The port's lines as the keying thread drives them.
class FskLines
{
public:
    virtual ~FskLines() = default;
    // The keying line at mark (false) or space (true), by line and polarity;
    // false when the port has failed (unplugged).
    virtual bool key(bool space) = 0;
    virtual void ptt(bool on) = 0;
};

// The FSK keying of one transmission: 7.5 bits of space, 7.5 of mark, then
// the ring's codes, each bit on an absolute deadline so that nothing
// drifts; after the final letters shift, 53 ms, the end reported, PTT off
// and the line at mark. An abort ends it at the next character boundary.
class FskKeying
{
public:
    FskKeying(DecoderState &state, TxRing &ring, DecoderOutput &output, FskLines &lines,
              FskClock &clock, FskPriority *priority = nullptr);

    // The thread's body: returns when the transmission has ended.
    void FskKeyingThread();

    // The bit length in ns and the sleep threshold in ms, by speed.
    static std::int64_t bitNs(int baudIndex);
    // How much of the code around the timing loop is held in memory.
    static constexpr std::size_t kLockedCodeBytes = 50000;

private:
    void raise();
    void lower();
    void endOnFailedPort();

    DecoderState &m_state;
    TxRing &m_ring;
    DecoderOutput &m_output;
    FskLines &m_lines;
    FskClock &m_clock;
    FskPriority *m_priority;
    int m_latched = 0;
    int m_nextCode = 0;
};

} // namespace decoder
