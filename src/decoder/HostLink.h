#pragma once

#include "platform/WindowMessages.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class SettingsStore;
class SharedMemory;
class WaveInClock;
} // namespace platform

namespace decoder {

struct DecoderState;
class DecoderOutput;
class Transmitters;
class TxRing;

// The decoder's side of the engine protocol: the host's block and window,
// the host's codes, the parameter set, the heartbeats, the host's title and
// the end of a sound-card transmission. Its threads sleep on the given clock
// and are joined by stop() or the destructor.
class HostLink
{
public:
    HostLink(DecoderState &state, DecoderOutput &output, platform::SettingsStore &settings,
             platform::WaveInClock &clock, Transmitters &transmitters, TxRing &ring);
    ~HostLink();
    HostLink(const HostLink &) = delete;
    HostLink &operator=(const HostLink &) = delete;

    quint32 HostMessage() const { return m_HostMessage; }

    // Opens the host's block, fills it, posts the parameter sets and the
    // handle, and starts the title and heartbeat threads. False after the
    // refusal message, when the block is absent or too small.
    bool ConnectHost(platform::WindowHandle mainWindow);
    // The host's codes, on the GUI thread.
    void HandleHostMessage(int code, qint32 value);
    // True when a message from that process may act: the parent, or this
    // process (0). Another sender gets one line on stderr.
    bool AcceptSender(qint64 senderPid);
    void SendParameters();
    void WritePortNames();
    // Applies the switch bits and stores them; returns what was stored.
    qint32 ApplySwitchBits(qint32 bits);
    // Posts to the host from any thread, never waiting. A host whose window
    // is gone ends the program: PTT off, one line, the Exit command.
    void PostToHost(int code, qint32 value);
    // The button bar's AFC button and the menu's Squelch On: the setting,
    // its key and the switch bits, posted to the host.
    void ToggleAfc();
    void ToggleSquelch();
    // Started when a sound-card transmission has been handed to the output.
    void StartPttReleaseThread();
    // Ends and joins every thread.
    void stop();

    bool hostGone() const { return m_hostGone.load(); }
    // The host's window is gone: PTT off, one line, the Exit command; once.
    void hostGoneNow();
    unsigned char *block() const;

    // The period of each thread, in milliseconds.
    static constexpr double kSharedMemoryHeartbeatMs = 101.0;
    static constexpr double kLevelHeartbeatMs = 107.0;
    static constexpr double kTitlePollMs = 53.0;
    static constexpr double kTitleSettleMs = 503.0;

private:
    void startThread(void (HostLink::*body)());
    void SharedMemoryHeartbeatThread();
    void LevelHeartbeatThread();
    void HostTitleThread();
    void PttReleaseThread();
    void setTones(int code, qint32 value);

    DecoderState &m_state;
    DecoderOutput &m_output;
    platform::SettingsStore &m_settings;
    platform::WaveInClock &m_clock;
    Transmitters &m_transmitters;
    TxRing &m_ring;
    quint32 m_HostMessage = 0;
    platform::WindowHandle m_mainWindow = 0;
    std::unique_ptr<platform::SharedMemory> m_SharedBlock;
    bool m_parametersResent = false;
    std::atomic<bool> m_hostGone{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_threadMutex;
    std::list<std::thread> m_threads;
    std::mutex m_refusedMutex;
    std::list<qint64> m_refusedSenders;
};

// The window title the host's title gives ("Sorrelin DI<c>", or the RX-only
// form), the DI number and whether the window is RX-only. Empty title when
// the host's title has no "DI".
struct HostTitle
{
    QString title;
    int DINumber = 1;
    bool RxOnly = false;
};
HostTitle ReadHostTitle(const QString &hostTitle);

// (3 - n) x a buffer's time + 35 ms, at least 35 ms.
int PttReleaseDelayMs(int baudIndex, int doneBuffers);

} // namespace decoder
