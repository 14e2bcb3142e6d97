#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace rttyengine {

// The engine's reports on their way to the host, on a thread of their own:
// neither the audio thread nor the command handler ever waits on a host that
// is busy. Reports keep their order and none is dropped while the host
// lives, except that a level still waiting gives way to a newer one (only
// the latest level means anything) and a level the host would not take is
// not tried again.
class ReportPoster
{
public:
    // send: delivers one report, true when the host took it (it may wait);
    // hostAlive: false once the host has gone, when nothing is tried again.
    using Send = std::function<bool(int code, qint32 value)>;
    ReportPoster(Send send, std::function<bool()> hostAlive, int levelCode);
    // Tries once more what still waits, then stops.
    ~ReportPoster();

    // From any thread; never waits on the host.
    void post(int code, qint32 value);
    // Returns once everything posted so far is delivered or given up; at
    // most until `limit` passes (the host may have stopped reading).
    void flush(std::chrono::milliseconds limit);
    std::size_t waiting() const;

private:
    void run();

    Send m_send;
    std::function<bool()> m_hostAlive;
    int m_levelCode;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::pair<int, qint32>> m_queue;
    bool m_busy = false; // a report is being delivered
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace rttyengine
