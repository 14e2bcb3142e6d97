/*
 * Plays the keyer's side of a serial conversation. poll() writes the delayed replies that are due,
 * reads what has arrived and feeds it byte by byte to handle(), which either collects a command's
 * arguments or buffers text. Answers and echoes pass through reply(), which drops, delays or
 * writes them. One mutex guards the mutable state; handle, reply, write, flushDue and status
 * expect it held, while the public calls take it themselves. Delayed replies leave only from
 * poll(), so it has to be called repeatedly.
 */
#include "cw/FakeWinKeyChip.h"

#include <poll.h>
#include <unistd.h>

namespace cw {

namespace {

// Bytes that follow each command byte (00's sub-command counted in).
int argumentCount(quint8 command)
{
    // A command missing from this table takes no arguments, so the byte after it is read as a new
    // command or as text.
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
    // Applies to replies made from now on; those already queued keep their due time.
    m_delay = delay;
}

void FakeWinKeyChip::setAutoKey(bool on)
{
    std::lock_guard lock(m_mutex);
    m_autoKey = on;
}

std::vector<double> FakeWinKeyChip::replyToText() const
{
    std::lock_guard lock(m_mutex);
    return m_replyToText;
}

std::chrono::steady_clock::time_point FakeWinKeyChip::lastReply() const
{
    std::lock_guard lock(m_mutex);
    return m_lastReply;
}

std::chrono::steady_clock::time_point FakeWinKeyChip::lastEchoTest() const
{
    std::lock_guard lock(m_mutex);
    return m_lastEchoTest;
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
    {
        // Held only for this step: key() locks the same non-recursive mutex later in this call and
        // would deadlock if poll() still held it.
        std::lock_guard lock(m_mutex);
        flushDue();
    }
    for (;;) {
        pollfd fd{m_master, POLLIN, 0};
        const int ready = ::poll(&fd, 1, 0);
        if (ready <= 0)
            break;
        // A hang-up or error ends this call but still returns true; only an invalid descriptor
        // returns false.
        if (fd.revents & (POLLHUP | POLLERR | POLLNVAL))
            return !(fd.revents & POLLNVAL);
        char bytes[256];
        const ssize_t n = ::read(m_master, bytes, sizeof bytes);
        if (n <= 0)
            break;
        // Taken once for the whole chunk and before the lock, so waiting for the mutex does not
        // count in the measured time.
        const auto readAt = std::chrono::steady_clock::now();
        for (ssize_t i = 0; i < n; ++i) {
            std::lock_guard lock(m_mutex);
            m_readAt = readAt;
            m_received.append(bytes[i]);
            handle(quint8(bytes[i]));
        }
    }
    bool autoKey = false;
    {
        std::lock_guard lock(m_mutex);
        // One character keyed at a time: the next once its echo is out.
        autoKey = m_autoKey && !m_silent && m_outbox.empty();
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
        // A silent chip keeps its text, so keying can go on once it answers again.
        if (m_text.isEmpty() || m_silent)
            break;
        const QByteArray echo = m_text.left(1);
        m_text.remove(0, 1);
        // Counted as keyed even when the delay only queues the echo.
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
        // Copied and cleared before the switch, because the echo test starts collecting a further
        // argument at once.
        const QByteArray args = m_arguments;
        m_arguments.clear();
        switch (m_command) {
        case 0x00:
            if (quint8(args.at(0)) == 0x02) {
                reply(QByteArray(1, char(m_version)));
            } else if (quint8(args.at(0)) == 0x04) {
                // The test takes two steps: 00 04 switches to the internal command F4, and the
                // next byte is sent back as it came. F4 cannot arrive as a command itself, since
                // bytes from 20 up are taken as text.
                m_lastEchoTest = std::chrono::steady_clock::now();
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
        // Only text read after the reply went out answers it.
        if (m_awaitingText && m_readAt > m_lastReply) {
            // Cleared so that only the first text byte after a reply is timed; write() sets it
            // again.
            m_awaitingText = false;
            m_replyToText.push_back(
                std::chrono::duration<double, std::milli>(m_readAt - m_lastReply).count());
        }
        m_text.append(char(byte));
        return;
    }
    switch (byte) {
    case 0x07:
        // A pot of 5 answers 85 hex.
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
    // With no arguments the count is 0 and the command is finished here, so the next byte starts
    // afresh.
    m_command = byte;
    m_argumentsLeft = argumentCount(byte);
}

quint8 FakeWinKeyChip::status() const
{
    // With a threshold of 100, an empty buffer gives C0, 1 to 100 waiting characters C4, and 101
    // or more C5.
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
    // Dropped for good, not kept for later; replies queued before the chip fell silent still go
    // out.
    if (m_silent)
        return;
    if (m_delay.count() > 0) {
        m_outbox.push_back({std::chrono::steady_clock::now() + m_delay, bytes});
        return;
    }
    write(bytes);
}

// With the mutex held.
void FakeWinKeyChip::flushDue()
{
    const auto now = std::chrono::steady_clock::now();
    // Stops at the first reply not yet due, so replies keep their order even if the delay was
    // shortened in between.
    while (!m_outbox.empty() && m_outbox.front().at <= now) {
        write(m_outbox.front().bytes);
        m_outbox.erase(m_outbox.begin());
    }
}

// With the mutex held.
void FakeWinKeyChip::write(const QByteArray &bytes)
{
    const ssize_t written = ::write(m_master, bytes.constData(), size_t(bytes.size()));
    (void)written;
    // Stamped after the write, as the start of the time that handle() measures up to the next
    // text.
    m_lastReply = std::chrono::steady_clock::now();
    m_awaitingText = true;
}

} // namespace cw
