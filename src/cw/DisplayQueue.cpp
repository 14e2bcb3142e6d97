#include "cw/DisplayQueue.h"

namespace cw {

void DisplayQueue::initialize()
{
    m_ring.assign(std::size_t(kCapacity), 0);
    m_in = 1;
    m_out = 1;
    m_count = 0;
    m_dropping = false;
}

DisplayQueue::Push DisplayQueue::push(quint8 code)
{
    if (m_in < 1)
        return Push::NotInitialized;
    if (m_count >= kCapacity) {
        // Overwriting would lose text already waiting and let the count pass
        // the ring's size; the newest is dropped instead.
        const bool first = !m_dropping;
        m_dropping = true;
        return first ? Push::FirstDropOfBurst : Push::Dropped;
    }
    m_ring[std::size_t(m_in - 1)] = code;
    ++m_count;
    m_in = next(m_in);
    return Push::Queued;
}

std::optional<quint8> DisplayQueue::front() const
{
    if (m_count <= 0 || m_out < 1)
        return std::nullopt;
    return m_ring[std::size_t(m_out - 1)];
}

void DisplayQueue::pop()
{
    if (m_count <= 0)
        return;
    m_out = next(m_out);
    --m_count;
    // A burst of drops ends once the queue has drained.
    if (m_count == 0)
        m_dropping = false;
}

} // namespace cw
