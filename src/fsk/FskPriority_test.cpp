// Real-time scheduling as the keying threads ask for it.
#include "fsk/FskPriority.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <thread>

namespace fsk {
namespace {

// Granted or refused (by privilege), the thread ends as an ordinary one.
TEST(FskPriority, RealTimePriorityIsGivenBack)
{
    std::thread([] {
        PosixFskPriority priority;
        const bool granted = priority.raiseThread();
        int policy = -1;
        sched_param now{};
        pthread_getschedparam(pthread_self(), &policy, &now);
        EXPECT_EQ(policy, granted ? SCHED_FIFO : SCHED_OTHER);
        priority.restoreThread();
        pthread_getschedparam(pthread_self(), &policy, &now);
        EXPECT_EQ(policy, SCHED_OTHER);
        EXPECT_EQ(now.sched_priority, 0);

        static const char code[3 * 4096] = {};
        if (priority.lockCode(code + 100, 5000))
            priority.unlockCode();
        priority.unlockCode(); // a second unlock does nothing
    }).join();
}

} // namespace
} // namespace fsk
