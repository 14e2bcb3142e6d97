#include "platform/ThreadPriority.h"

#include <sched.h>

namespace platform {

bool SystemThreadScheduler::setRealtime(pthread_t thread, int priority)
{
    sched_param param{};
    param.sched_priority = priority;
    return pthread_setschedparam(thread, priority > 0 ? SCHED_FIFO : SCHED_OTHER, &param) == 0;
}

} // namespace platform
