#pragma once

#include "platform/ThreadPriority.h"

#include <atomic>
#include <cstddef>

namespace fsk {

// Real-time scheduling for a keying thread and its timing loop held in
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

// SCHED_FIFO at the CW keyer's priority, so that one grant serves every
// keyer, and mlock. One keying thread at a time uses it.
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

} // namespace fsk
