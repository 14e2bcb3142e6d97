/*
 * Asks the system for real-time scheduling of a thread and for stack pages held in memory,
 * reporting each refusal as false so that a caller can carry on without it.
 */
#include "platform/ThreadPriority.h"

#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace platform {

bool SystemThreadScheduler::setRealtime(pthread_t thread, int priority)
{
    sched_param param{};
    param.sched_priority = priority;
    return pthread_setschedparam(thread, priority > 0 ? SCHED_FIFO : SCHED_OTHER, &param) == 0;
}

bool lockCurrentThreadStack(std::size_t bytes)
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return false;
    void *low = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attr, &low, &size) == 0;
    pthread_attr_destroy(&attr);
    if (!known)
        return false;
    const char here = 0;
    const auto base = std::uintptr_t(low) + size;
    // The stack grows down from base, so the locked range runs from `bytes` below this frame up to
    // base, cut off at the stack's lowest address.
    const auto from = std::max(std::uintptr_t(low), std::uintptr_t(&here) - bytes);
    return mlock(reinterpret_cast<const void *>(from), base - from) == 0;
}

} // namespace platform
