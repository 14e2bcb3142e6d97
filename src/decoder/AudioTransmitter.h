#pragma once

#include "decoder/TxGenerators.h"

#include "platform/WaveOut.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {
class WaveInClock;
class WaveInDevices;
} // namespace platform

namespace decoder {

struct DecoderState;
class DecoderOutput;
class Transmitters;
class TxRing;

// The sound-card transmitter: the output device with its four buffers of one
// character time each, the thread that refills a buffer as each comes back
// played, the priming at a transmission's start and the output's restart.
// Its threads sleep on the device set's clock; stop() (or the destructor)
// ends them and closes the device.
class AudioTransmitter
{
public:
    AudioTransmitter(DecoderState &state, DecoderOutput &output, TxRing &ring,
                     Transmitters &ptt, platform::WaveInDevices &devices,
                     std::function<void()> startPttRelease);
    ~AudioTransmitter();
    AudioTransmitter(const AudioTransmitter &) = delete;
    AudioTransmitter &operator=(const AudioTransmitter &) = delete;

    static constexpr int kBuffers = 4;

    // 1 when open, else the layer's code after its message.
    int OpenWaveOut();
    // The four buffers generated and handed to the device (GUI thread).
    void Prime();
    // Every queued buffer back at once, none refilled (the abort).
    void ResetOutput();
    void StartTXOutputRestartThread();
    // Buffers whose flags are exactly "done".
    int DoneBuffers() const;
    void stop();

    platform::WaveOut &waveOut() { return m_waveOut; }
    TxGenerators &generators() { return m_generators; }
    bool restartThreadRunning() const { return m_restartRunning.load(); }

private:
    void TXWaveOutCallback(platform::WaveOutMessage message, platform::WaveOutHeader *header);
    void TXAudioThread();
    void TXOutputRestartThread();
    void fill(platform::WaveOutHeader &header, std::span<std::int16_t, kTxBufferSamples> work);
    void endOnLostOutput();
    void closeForRestart();
    bool sleepMs(double ms);

    DecoderState &m_state;
    DecoderOutput &m_output;
    Transmitters &m_ptt;
    platform::WaveInDevices &m_devices;
    platform::WaveInClock &m_clock;
    TxGenerators m_generators;
    platform::WaveOut m_waveOut;

    std::array<std::array<std::int16_t, 2 * kTxBufferSamples>, kBuffers> m_frames{};
    std::array<platform::WaveOutHeader, kBuffers> m_headers;
    std::array<std::atomic<platform::WaveOutHeader *>, kBuffers> TxQueue{};
    int TxQueueWrite = 0; // the callback's
    int TxQueueRead = 0;  // the refilling thread's
    std::atomic<int> TxAudioThreadStarted{0};
    std::array<std::int16_t, kTxBufferSamples> m_audioWork{};
    std::array<std::int16_t, kTxBufferSamples> m_primeWork{};

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_wake{false};
    std::atomic<bool> m_restartRunning{false};
    std::mutex m_threadMutex;
    std::thread m_audioThread;
    std::thread m_restartThread;
};

} // namespace decoder
