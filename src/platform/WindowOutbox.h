#pragma once

// The sending side of the window-message layer's sockets. A receiver's
// socket takes only a few datagrams before it is read (the kernel's
// net.unix.max_dgram_qlen, often 10), so a busy receiver fills it at once.
// What does not fit waits here, in order, and a thread of its own hands it
// over as the receiver reads: a post neither blocks its caller nor is lost
// while its receiver lives.

#include "platform/WindowMessages.h"

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace platform::windowsockets {

class Outbox
{
public:
    // Held for one receiver at most; past it a post is dropped and counted,
    // so that a receiver hung for hours cannot eat the sender's memory.
    static constexpr std::size_t kHeldPerReceiver = 1000000;
    // How long the end of the program waits for a receiver to take the rest.
    static constexpr std::chrono::milliseconds kExitWait{3000};

    explicit Outbox(std::atomic<quint64> &dropped);
    // Hands over what is held, for kExitWait at most.
    ~Outbox();
    Outbox(const Outbox &) = delete;
    Outbox &operator=(const Outbox &) = delete;

    // False when nobody listens at the endpoint's path (the message is lost).
    bool post(WindowHandle window, const QString &path, const WindowMessage &message);
    // Waits until nothing is held or the time is up; true when nothing is.
    bool flush(std::chrono::milliseconds limit);

private:
    using Datagram = std::array<unsigned char, kDatagramBytes>;
    struct Held
    {
        int fd = -1;
        std::deque<Datagram> datagrams;
        bool overflowLogged = false;
    };

    void run();
    // Under the lock: sends from the front until the socket is full; false
    // when the receiver is gone (what it held is dropped).
    bool sendHeld(Held &held);
    void wake();

    std::atomic<quint64> &m_dropped;
    std::mutex m_mutex;
    std::condition_variable m_empty;
    std::map<WindowHandle, Held> m_held;
    int m_wakeFd = -1;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace platform::windowsockets
