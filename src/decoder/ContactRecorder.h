#pragma once

#include "decoder/ContactCapture.h"

#include <QString>

#include <array>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace platform {
class Clock;
class SettingsStore;
} // namespace platform

namespace decoder {

struct DecoderState;
class DecoderOutput;

// The recording times, in seconds (0 to 30 each).
struct ContactTimes
{
    int runBefore = 10;
    int runAfter = 1;
    int snpBefore = 10;
    int snpAfter = 10;
};

// The WAV path dialog's fields, checked as its OK checks them: the first
// time outside 0..30 gives its message and is put back to its last value;
// the folder gains a trailing "/" and must exist.
struct WavPathCheck
{
    bool accepted = false;
    QString message;  // shown when not accepted
    int badField = -1; // 0..3: RUN before, RUN after, SnP before, SnP after
    QString folder;    // with its "/"
    ContactTimes times;
};
WavPathCheck CheckWavPathEntries(const QString &folder, const std::array<QString, 4> &times);
// The times as the keys hold them; store them back, and the folder.
ContactTimes LoadContactTimes(const platform::SettingsStore &store);
void StoreWavPath(platform::SettingsStore &store, const QString &folder, const ContactTimes &times);
QString WavPathFolder(const platform::SettingsStore &store);

// Saves each logged contact's received audio: the ring the input thread
// fills, the schedule the logger's datagrams fill, the listener on UDP port
// 12060 + DINumber and a writer thread per recording. Owns and joins them.
class ContactRecorder
{
public:
    static constexpr int kBasePort = 12060;

    ContactRecorder(DecoderState &state, DecoderOutput &output, const platform::Clock &utc);
    ~ContactRecorder();
    ContactRecorder(const ContactRecorder &) = delete;
    ContactRecorder &operator=(const ContactRecorder &) = delete;

    // The input thread, for each buffer while SaveWavOn is 1: the ring, then
    // the due check.
    void ContactAudio(const std::int16_t *samples, int count);

    // Starts N1MMListenThread on the folder (ending in "/") and times. The
    // logger's address: "127.0.0.1" binds to the loopback address; another
    // binds to every address and takes only that sender. False after the
    // message when the socket cannot be made or bound.
    bool StartListening(const QString &folder, const ContactTimes &times,
                        const QString &loggerAddress = QStringLiteral("127.0.0.1"));
    void stop();

    bool running() const { return m_running.load(); }
    bool listening() const { return m_listening.load(); }
    int waiting() const { return m_schedule.waiting(); }
    int datagramsHandled() const;
    int refused() const { return m_refused.load(); }
    // Waits (wall clock, bounded) until n datagrams have been handled.
    bool waitForDatagrams(int n, std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Joins the writers that have started (tests, shut-down).
    void joinWriters();

private:
    void N1MMListenThread(int socket, quint32 sender);
    void handle(std::span<const char> bytes);
    void refuse(const QString &why);
    void savewavefunction(ContactSchedule::Due due);
    qint64 nowSeconds() const;

    DecoderState &m_state;
    DecoderOutput &m_output;
    const platform::Clock &m_utc;
    ContactSchedule m_schedule;
    std::mutex m_ringMutex;
    ContactAudioRing m_ring;
    QString m_folder;
    ContactTimes m_times;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_refused{0};

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_listening{false};
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::thread m_listener;
    std::mutex m_writerMutex;
    std::list<std::thread> m_writers;

    mutable std::mutex m_countMutex;
    std::condition_variable m_counted;
    int m_datagrams = 0;
    std::chrono::steady_clock::time_point m_lastLine{};
    int m_unreported = 0;
};

} // namespace decoder
