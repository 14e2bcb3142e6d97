#include "rttyengine/ReportPoster.h"

#include <algorithm>

namespace rttyengine {

ReportPoster::ReportPoster(Send send, std::function<bool()> hostAlive, int levelCode)
    : m_send(std::move(send))
    , m_hostAlive(std::move(hostAlive))
    , m_levelCode(levelCode)
    , m_thread([this] { run(); })
{
}

ReportPoster::~ReportPoster()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ReportPoster::post(int code, qint32 value)
{
    {
        std::lock_guard lock(m_mutex);
        if (code == m_levelCode) {
            const auto level = std::find_if(m_queue.begin(), m_queue.end(),
                                            [this](const auto &r) { return r.first == m_levelCode; });
            if (level != m_queue.end()) {
                level->second = value;
                return;
            }
        }
        m_queue.push_back({code, value});
    }
    m_wake.notify_all();
}

void ReportPoster::flush(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    m_idle.wait_for(lock, limit, [this] { return m_queue.empty() && !m_busy; });
}

std::size_t ReportPoster::waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size() + (m_busy ? 1 : 0);
}

void ReportPoster::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty()) // stopping with nothing left
            return;
        const auto [code, value] = m_queue.front();
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        // Each try waits as long as the message layer lets a post wait; a
        // report other than a level is tried again while the host lives.
        bool done = m_send(code, value);
        while (!done && code != m_levelCode && !m_stop && m_hostAlive()) {
            // A send that failed at once must not spin.
            std::unique_lock pause(m_mutex);
            m_wake.wait_for(pause, std::chrono::milliseconds(5), [this] { return m_stop.load(); });
            pause.unlock();
            done = m_send(code, value);
        }
        const bool hostGone = !done && !m_hostAlive();
        lock.lock();
        m_busy = false;
        // Nobody left to tell, or a host not reading while the engine ends.
        if (hostGone || (!done && m_stop))
            m_queue.clear();
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

} // namespace rttyengine
