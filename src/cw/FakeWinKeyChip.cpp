#include "cw/FakeWinKeyChip.h"

#include <poll.h>
#include <thread>
#include <unistd.h>

namespace cw {

namespace {

// Bytes that follow each command byte (00's sub-command counted in).
int argumentCount(quint8 command)
{
    switch (command) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x09:
    case 0x0B:
    case 0x0D:
    case 0x0E:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x17:
    case 0x1C:
        return 1;
    case 0x04:
    case 0x1B:
        return 2;
    case 0x05:
        return 3;
    default:
        return 0;
    }
}

} // namespace

FakeWinKeyChip::FakeWinKeyChip(int masterFd) : m_master(masterFd) {}

void FakeWinKeyChip::setVersion(int version)
{
    std::lock_guard lock(m_mutex);
    m_version = version;
}

void FakeWinKeyChip::setPot(int aboveMinimum)
{
    std::lock_guard lock(m_mutex);
    m_pot = aboveMinimum;
}

void FakeWinKeyChip::setThreshold(int characters)
{
    std::lock_guard lock(m_mutex);
    m_threshold = characters;
}

void FakeWinKeyChip::setSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void FakeWinKeyChip::setReplyDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_delay = delay;
}

void FakeWinKeyChip::setAutoKey(bool on)
{
    std::lock_guard lock(m_mutex);
    m_autoKey = on;
}

QByteArray FakeWinKeyChip::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

QByteArray FakeWinKeyChip::buffered() const
{
    std::lock_guard lock(m_mutex);
    return m_text;
}

bool FakeWinKeyChip::keyDown() const
{
    std::lock_guard lock(m_mutex);
    return m_keyDown;
}

bool FakeWinKeyChip::poll()
{
    for (;;) {
        pollfd fd{m_master, POLLIN, 0};
        const int ready = ::poll(&fd, 1, 0);
        if (ready <= 0)
            break;
        if (fd.revents & (POLLHUP | POLLERR | POLLNVAL))
            return !(fd.revents & POLLNVAL);
        char bytes[256];
        const ssize_t n = ::read(m_master, bytes, sizeof bytes);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            std::lock_guard lock(m_mutex);
            m_received.append(bytes[i]);
            handle(quint8(bytes[i]));
        }
    }
    bool autoKey = false;
    {
        std::lock_guard lock(m_mutex);
        autoKey = m_autoKey && !m_silent;
    }
    if (autoKey)
        key(1);
    return true;
}

int FakeWinKeyChip::key(int count)
{
    int keyed = 0;
    while (keyed < count) {
        std::lock_guard lock(m_mutex);
        if (m_text.isEmpty() || m_silent)
            break;
        const QByteArray echo = m_text.left(1);
        m_text.remove(0, 1);
        reply(echo);
        ++keyed;
    }
    return keyed;
}

// With the mutex held.
void FakeWinKeyChip::handle(quint8 byte)
{
    if (m_argumentsLeft > 0) {
        m_arguments.append(char(byte));
        if (--m_argumentsLeft > 0)
            return;
        const QByteArray args = m_arguments;
        m_arguments.clear();
        switch (m_command) {
        case 0x00:
            if (quint8(args.at(0)) == 0x02) {
                reply(QByteArray(1, char(m_version)));
            } else if (quint8(args.at(0)) == 0x04) {
                // The echo test's byte follows the sub-command.
                m_command = 0xF4;
                m_argumentsLeft = 1;
            }
            return;
        case 0xF4:
            reply(args);
            return;
        case 0x0B:
            m_keyDown = args.at(0) != 0;
            return;
        case 0x1B:
            m_text.append(args); // two letters keyed as one, each echoed
            return;
        default:
            return; // settings and buffered speed: taken, nothing to answer
        }
    }
    if (byte >= 0x20 || byte == 0x7C) {
        m_text.append(char(byte));
        return;
    }
    switch (byte) {
    case 0x07:
        reply(QByteArray(1, char(0x80 + m_pot)));
        return;
    case 0x08:
        m_text.chop(1);
        return;
    case 0x0A:
        m_text.clear();
        return;
    case 0x15:
        reply(QByteArray(1, char(status())));
        return;
    default:
        break;
    }
    m_command = byte;
    m_argumentsLeft = argumentCount(byte);
}

quint8 FakeWinKeyChip::status() const
{
    quint8 value = 0xC0;
    if (m_text.size() > m_threshold)
        value |= 0x01;
    if (!m_text.isEmpty())
        value |= 0x04;
    return value;
}

// With the mutex held.
void FakeWinKeyChip::reply(const QByteArray &bytes)
{
    if (m_silent)
        return;
    if (m_delay.count() > 0)
        std::this_thread::sleep_for(m_delay);
    const ssize_t written = ::write(m_master, bytes.constData(), size_t(bytes.size()));
    (void)written;
}

} // namespace cw
