#pragma once

#include <pthread.h>

namespace platform {

// A recursive mutex that lends its holder the priority of a real-time thread
// waiting for it, so that a window thread preempted inside a short critical
// section cannot hold up a timing thread for as long as it stays preempted.
class PriorityInheritingMutex
{
public:
    PriorityInheritingMutex()
    {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
        pthread_mutex_init(&m_mutex, &attr);
        pthread_mutexattr_destroy(&attr);
    }
    ~PriorityInheritingMutex() { pthread_mutex_destroy(&m_mutex); }
    PriorityInheritingMutex(const PriorityInheritingMutex &) = delete;
    PriorityInheritingMutex &operator=(const PriorityInheritingMutex &) = delete;

    void lock() { pthread_mutex_lock(&m_mutex); }
    bool try_lock() { return pthread_mutex_trylock(&m_mutex) == 0; }
    void unlock() { pthread_mutex_unlock(&m_mutex); }

private:
    pthread_mutex_t m_mutex;
};

} // namespace platform
