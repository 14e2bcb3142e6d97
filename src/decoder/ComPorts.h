#pragma once

#include "decoder/FskKeying.h"
#include "decoder/Transmitters.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class SerialPort;
class WaveInClock;
class WaveInDevices;
} // namespace platform

namespace decoder {

struct DecoderState;
class AudioTransmitter;
class DecoderOutput;
class TxRing;

inline constexpr int kHighestComPort = 254;
// "COM<n>" for n from 1 to 254, else 0: no other name opens anything.
int ComPortNumber(const QString &name);

// Sorrelin's transmitters: the FSK, PTT and TinyFSK ports through the serial
// layer, "COM<n>" named as Morvane names them, the FSK keying and TinyFSK
// threads on them, and the sound-card transmitter once attached.
class ComPortTransmitters final : public Transmitters, public FskLines
{
public:
    ComPortTransmitters(DecoderState &state, DecoderOutput &output, TxRing &ring);
    // For a program whose window owns the output and the ring: attach them
    // before the first use.
    explicit ComPortTransmitters(DecoderState &state);
    void attach(DecoderOutput &output, TxRing &ring);
    // The sound output on the device set; startPttRelease runs the host
    // link's release at a transmission's end. After attach().
    void attachAudio(platform::WaveInDevices &devices, std::function<void()> startPttRelease);
    ~ComPortTransmitters() override;

    void OpenWaveOut() override;
    void Prime() override;
    void ResetOutput() override;
    void StartTXOutputRestartThread() override;
    int DoneBuffers() const override;
    AudioTransmitter *audio() { return m_audio.get(); }
    // Ends every thread and closes the devices (before the parts they use go).
    void shutdown();

    // 0 on success, 1 after its message.
    int openFskPort(const QString &name);
    void CloseFskPort();
    // 1 when the port is open.
    int openPttPort(const QString &name, int pttLine);

    void OpenFskPort(const QString &portName) override { openFskPort(portName); }
    void OpenPttPort(const QString &portName, int pttLine) override { openPttPort(portName, pttLine); }
    void PttOn() override { ptt(true); }
    void PttOff() override { ptt(false); }
    void StartFskKeyingThread() override;
    // The port dialogs are windows: the program supplies them (true for OK).
    void setPortDialogs(std::function<bool()> fsk, std::function<bool()> ptt)
    {
        m_fskDialog = std::move(fsk);
        m_pttDialog = std::move(ptt);
    }
    bool FskPortDialog() override { return m_fskDialog ? m_fskDialog() : true; }
    bool PttPortDialog() override { return m_pttDialog ? m_pttDialog() : true; }
    void setTinyFskDialog(std::function<bool()> tiny) { m_tinyDialog = std::move(tiny); }
    bool TinyFskPortDialog() override { return m_tinyDialog ? m_tinyDialog() : true; }

    // The TinyFSK device on the FSK port's handle: 0 on success, 1 after its
    // message. Each opening clears TinyConfigDone.
    int OpenTinyFskPort(const QString &name);
    void OpenTinyFskPort() override;
    // The set-up check, unless one runs already.
    void StartTinyFskConfigThread() override;
    void StartTinyFskTXThread() override;
    std::atomic<int> TinyConfigDone{0};
    // The TinyFSK threads' sleeps (tests give a virtual clock).
    void setTinyClock(platform::WaveInClock *clock);
    void joinTinyThreads();

    // FskLines: the keying line by line and polarity; PTT on the port of the mode.
    bool key(bool space) override;
    void ptt(bool on) override;

    // Both ports closed, as the port dialogs open.
    void closePorts();
    // The FSK port's lines at rest by the keying line in the settings, PTT off.
    void restLines();

    bool fskPortOpen() const;
    bool pttPortOpen() const;
    // Waits for a keying thread that runs (tests, shut-down).
    void joinKeying();
    // Tests key on their own clock.
    void setClock(FskClock *clock) { m_clock = clock ? clock : &m_monotonic; }

private:
    std::unique_ptr<platform::SerialPort> openPort(const QString &name, int *error);

    DecoderState &m_state;
    DecoderOutput *m_output = nullptr;
    TxRing *m_ring = nullptr;
    mutable std::mutex m_portMutex;
    std::unique_ptr<platform::SerialPort> m_fskPort;
    std::unique_ptr<platform::SerialPort> m_pttPort;
    MonotonicFskClock m_monotonic;
    FskClock *m_clock = &m_monotonic;
    // Lives for the run, so that a refusal is shown once.
    fsk::PosixFskPriority m_priority;
    std::thread m_keying;
    std::function<bool()> m_fskDialog;
    std::function<bool()> m_pttDialog;
    std::unique_ptr<AudioTransmitter> m_audio;

    class TinyPeer;
    friend class TinyPeer;
    void TinyFskConfigThread();
    void TinyFskTXThread();
    bool tinySleep(double ms);
    std::function<bool()> m_tinyDialog;
    std::unique_ptr<platform::WaveInClock> m_ownTinyClock;
    platform::WaveInClock *m_tinyClock = nullptr;
    std::atomic<bool> m_stopTiny{false};
    std::atomic<bool> m_configRunning{false};
    std::mutex m_tinyThreadMutex;
    std::thread m_tinyConfig;
    std::thread m_tinyTx;
};

} // namespace decoder
