#include "platform/MonotonicClock.h"

#include <time.h>

namespace platform {

qint64 SystemMonotonicClock::nowNs() const
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace platform
