#include "platform/WindowOutbox.h"
#include "platform/WindowSockets.h"

#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::windowsockets {

namespace {

// Wakes the thread now and then even when nothing is said, so that a lost
// wake-up could only ever delay a hand-over, never stop it.
constexpr int kLongestPollMs = 1000;

bool socketFull()
{
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

} // namespace

Outbox::Outbox(std::atomic<quint64> &dropped)
    : m_dropped(dropped)
    , m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

Outbox::~Outbox()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
    for (auto &[window, held] : m_held) {
        m_dropped += held.datagrams.size();
        ::close(held.fd);
    }
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void Outbox::wake()
{
    const quint64 one = 1;
    if (m_wakeFd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

bool Outbox::post(WindowHandle window, const QString &path, const WindowMessage &message)
{
    unsigned char encoded[kDatagramBytes];
    encodeDatagram(message, encoded);
    Datagram datagram;
    std::copy(std::begin(encoded), std::end(encoded), datagram.begin());
    std::unique_lock lock(m_mutex);
    if (const auto it = m_held.find(window); it != m_held.end()) {
        // Behind what already waits, so that the receiver sees the posts in order.
        Held &held = it->second;
        if (held.datagrams.size() >= kHeldPerReceiver) {
            ++m_dropped;
            if (!held.overflowLogged) {
                held.overflowLogged = true;
                qWarning("window messages: %08x has not read for a long time; posts to it are lost",
                         unsigned(window));
            }
            return true;
        }
        held.datagrams.push_back(datagram);
        return true;
    }
    const int fd = connectTo(path);
    if (fd < 0)
        return false;
    if (::send(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL) == ssize_t(datagram.size())) {
        ::close(fd);
        return true;
    }
    if (!socketFull()) {
        ::close(fd);
        return false;
    }
    m_held.emplace(window, Held{fd, {datagram}, false});
    if (!m_thread.joinable())
        m_thread = std::thread(&Outbox::run, this);
    lock.unlock();
    wake();
    return true;
}

bool Outbox::flush(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_empty.wait_for(lock, limit, [this] { return m_held.empty(); });
}

bool Outbox::sendHeld(Held &held)
{
    while (!held.datagrams.empty()) {
        const Datagram &front = held.datagrams.front();
        if (::send(held.fd, front.data(), front.size(), MSG_NOSIGNAL) == ssize_t(front.size())) {
            held.datagrams.pop_front();
            continue;
        }
        if (socketFull())
            return true;
        m_dropped += held.datagrams.size();
        held.datagrams.clear();
        return false;
    }
    return true;
}

void Outbox::run()
{
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> giveUp;
    std::vector<pollfd> fds;
    std::vector<WindowHandle> owners;
    std::unique_lock lock(m_mutex);
    for (;;) {
        int timeoutMs = kLongestPollMs;
        if (m_stopping) {
            if (!giveUp)
                giveUp = Clock::now() + kExitWait;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*giveUp - Clock::now());
            if (m_held.empty() || left.count() <= 0)
                return;
            timeoutMs = std::min(timeoutMs, int(left.count()));
        }
        fds.assign(1, pollfd{m_wakeFd, POLLIN, 0});
        owners.clear();
        for (const auto &[window, held] : m_held) {
            fds.push_back({held.fd, POLLOUT, 0});
            owners.push_back(window);
        }
        lock.unlock();
        ::poll(fds.data(), nfds_t(fds.size()), timeoutMs);
        if (fds[0].revents & POLLIN) {
            quint64 count = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &count, sizeof count);
        }
        lock.lock();
        for (std::size_t i = 0; i < owners.size(); ++i) {
            if (fds[i + 1].revents == 0)
                continue;
            const auto it = m_held.find(owners[i]);
            if (it == m_held.end())
                continue;
            // A receiver that is gone refuses the send: what it held is dropped.
            if (!sendHeld(it->second) || it->second.datagrams.empty()) {
                ::close(it->second.fd);
                m_held.erase(it);
            }
        }
        if (m_held.empty())
            m_empty.notify_all();
    }
}

} // namespace platform::windowsockets
