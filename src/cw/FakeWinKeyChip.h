#pragma once

#include <QByteArray>

#include <chrono>
#include <mutex>
#include <vector>

namespace cw {

// A keyer chip on the master side of a pseudo-terminal, for tests and the
// bench. It answers the echo test with its byte, host open with its version,
// a status request with its status and a speed-pot request with 80 + the
// pot; it buffers text and echoes each character as it is keyed, raising
// status bit 0 while more than `threshold` characters wait. Everything it
// received is kept. Safe to drive from one other thread.
class FakeWinKeyChip
{
public:
    explicit FakeWinKeyChip(int masterFd);

    void setVersion(int version);
    void setPot(int aboveMinimum);
    void setThreshold(int characters);
    // A silent chip reads and records, and answers nothing.
    void setSilent(bool silent);
    // Each reply goes out this long after its cause, at a later poll() (the
    // bench's chip on its own thread); reading carries on meanwhile.
    void setReplyDelay(std::chrono::milliseconds delay);
    // Keyed characters echo by themselves after the reply delay.
    void setAutoKey(bool on);

    // Reads what the program sent and answers it; false when the master
    // side is gone. Returns at once when nothing waits.
    bool poll();
    // Keys up to `count` buffered characters, echoing each; how many went.
    int key(int count = 1);

    // For the bench: from each reply written to the first text byte that
    // came after it, in ms; and when the last reply and the last echo test
    // arrived.
    std::vector<double> replyToText() const;
    std::chrono::steady_clock::time_point lastReply() const;
    std::chrono::steady_clock::time_point lastEchoTest() const;

    QByteArray received() const;
    QByteArray buffered() const;
    bool keyDown() const;

private:
    void handle(quint8 byte);
    void reply(const QByteArray &bytes);
    void write(const QByteArray &bytes);
    void flushDue();
    quint8 status() const;

    const int m_master;
    mutable std::mutex m_mutex;
    int m_version = 23;
    int m_pot = 0;
    int m_threshold = 100;
    bool m_silent = false;
    bool m_autoKey = false;
    std::chrono::milliseconds m_delay{0};
    bool m_keyDown = false;
    QByteArray m_received;
    QByteArray m_text; // the chip's own text buffer
    // A command's bytes still to come: the command and how many follow.
    quint8 m_command = 0;
    int m_argumentsLeft = 0;
    QByteArray m_arguments;
    std::chrono::steady_clock::time_point m_lastReply{};
    std::chrono::steady_clock::time_point m_lastEchoTest{};
    std::chrono::steady_clock::time_point m_readAt{};
    // Replies waiting for their delay: written by poll() once due.
    struct Due
    {
        std::chrono::steady_clock::time_point at;
        QByteArray bytes;
    };
    std::vector<Due> m_outbox;
    bool m_awaitingText = false;
    std::vector<double> m_replyToText;
};

} // namespace cw
