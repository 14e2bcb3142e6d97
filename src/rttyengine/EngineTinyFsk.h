#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class SerialPort;
class WaveInClock;
} // namespace platform

namespace rttyengine {

// The host's text keyed by a TinyFSK device, through the session Sorrelin
// speaks too: the device does the Baudot coding, the bit timing and PTT; the
// engine feeds it the text and passes its echo and its end to the host.
class EngineTinyFsk
{
public:
    // Both told from the session's threads as well as the caller's.
    using Reporter = std::function<void(int code, qint32 value)>;
    using Warn = std::function<void(const QString &text)>;

    // clock: the session's sleeps; null for the monotonic clock.
    EngineTinyFsk(Reporter report, Warn warn, platform::WaveInClock *clock = nullptr);
    // An unfinished transmission is aborted first, so that the device lets
    // PTT go; then the threads end and the port closes.
    ~EngineTinyFsk();

    // False, with the reason, when the port did not open.
    bool open(int portNumber, QString *why);
    // The set-up check for the speed (0 45.45, 1 50, 2 75 baud) and the mark
    // polarity ('H' or 'L'); one at a time.
    void configure(int baudIndex, QChar markPolarity);
    bool configured() const { return m_configured.load() != 0; }

    // The host's transmit commands.
    void transmit();
    void stopWhenEmpty();
    void abort();
    void clearBuffer();
    void queue(char16_t character);
    bool keyed() const;

private:
    class Peer;
    void join();
    void ended();

    Reporter m_report;
    Warn m_warn;
    std::unique_ptr<platform::WaveInClock> m_ownClock;
    platform::WaveInClock *m_clock;
    std::mutex m_portMutex;
    std::unique_ptr<platform::SerialPort> m_port;
    std::mutex m_textMutex;
    std::deque<char> m_text;
    bool m_stopPending = false; // under m_textMutex
    std::atomic<int> m_transmitting{0};
    std::atomic<int> m_configured{0};
    std::atomic<bool> m_endReported{true};
    std::atomic<bool> m_abortPending{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_configRunning{false};
    std::atomic<int> m_baudIndex{0};
    std::atomic<char> m_polarity{'H'};
    std::mutex m_threadMutex;
    std::thread m_config;
    std::thread m_tx;
};

} // namespace rttyengine
