#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>

namespace platform {

// Real-time scheduling for one thread, asked for and never required: without
// CAP_SYS_NICE or an RLIMIT_RTPRIO above 0 the system refuses.
class ThreadScheduler
{
public:
    virtual ~ThreadScheduler() = default;
    // SCHED_FIFO at the given priority, or SCHED_OTHER for 0. False when refused.
    virtual bool setRealtime(pthread_t thread, int priority) = 0;
};

// Locks the calling thread's stack, from `bytes` below where it stands now up
// to its base, into memory, so that a timing thread never waits for a page.
// False when the system refuses (RLIMIT_MEMLOCK) or the stack is unknown.
bool lockCurrentThreadStack(std::size_t bytes);

class SystemThreadScheduler final : public ThreadScheduler
{
public:
    bool setRealtime(pthread_t thread, int priority) override;
};

// Refuses or grants as told and counts the requests.
class FakeThreadScheduler final : public ThreadScheduler
{
public:
    std::atomic<int> requests{0};
    std::atomic<bool> refuse{true};
    bool setRealtime(pthread_t, int) override
    {
        ++requests;
        return !refuse.load();
    }
};

} // namespace platform
