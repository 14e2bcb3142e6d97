/*
 * Asks the scheduler for real-time priority for the calling thread and pins a range of code in
 * memory with mlock, remembering what was granted so that each undo call gives back only that.
 */
#include "fsk/FskPriority.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace fsk {

bool PosixFskPriority::raiseThread()
{
    m_raised = m_scheduler.setRealtime(pthread_self(), kRealtimePriority);
    return m_raised;
}

void PosixFskPriority::restoreThread()
{
    // pthread_self() is the caller, so this has to run on the thread that raised itself; after a
    // refusal there is nothing to give back.
    if (m_raised)
        m_scheduler.setRealtime(pthread_self(), 0);
    m_raised = false;
}

bool PosixFskPriority::lockCode(const void *start, std::size_t bytes)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // mlock gets whole pages from the page start down: with 4096-byte pages, start 4196 and 5000
    // bytes give first 4096 and length 5100.
    const auto first = std::uintptr_t(start) & ~(page - 1);
    const std::size_t length = std::uintptr_t(start) + bytes - first;
    if (mlock(reinterpret_cast<const void *>(first), length) != 0)
        return false;
    m_locked = reinterpret_cast<const void *>(first);
    m_lockedBytes = length;
    return true;
}

void PosixFskPriority::unlockCode()
{
    if (!m_locked)
        return;
    munlock(m_locked, m_lockedBytes);
    m_locked = nullptr;
}

} // namespace fsk
