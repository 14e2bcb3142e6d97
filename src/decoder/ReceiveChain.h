#pragma once

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"
#include "decoder/ReceiveProcessing.h"
#include "decoder/SavedTextFile.h"

#include "platform/SettingKey.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
class SettingsStore;
}

namespace decoder {

constexpr int kInputBuffers = 64;
constexpr int kInputBufferBytes = 4096;

// The receive chain: the sound input with its buffer queue, the receive
// processor that feeds the demodulators, the watchdog that reopens the input
// when asked or when it falls silent, WAV playback into the same
// demodulators and the saving of decoded text. It owns its threads and joins
// them when it is destroyed.
class ReceiveChain
{
public:
    ReceiveChain(DecoderState &state, DecoderOutput &output, platform::WaveInDevices &devices,
                 platform::SettingsStore &settings);
    ~ReceiveChain();
    ReceiveChain(const ReceiveChain &) = delete;
    ReceiveChain &operator=(const ReceiveChain &) = delete;

    // Start-up: opens the input, then starts the watchdog.
    void Start();
    // 0, or the layer's code after its text was shown.
    int OpenWaveIn();

    // The File menu's two commands (GUI thread).
    void PlayWavFile();
    void SaveText();

    ReceiveProcessing &processing() { return m_processing; }
    Spectrum &spectrum() { return m_processing.spectrum(); }
    std::int64_t InputSamplesConsumed() const { return m_processing.InputSamplesConsumed(); }
    bool ProcessorRunning() const { return m_processorRunning.load() == 1; }
    int processorsStarted() const { return m_processorsStarted.load(); }

    // Sees each playback block's size as it is read (tests, tools).
    void setPlaybackBlockHook(std::function<void(int samples)> hook);
    // Returns once a playback thread that was started has ended (tests, tools).
    void waitForPlaybackEnd();

private:
    void WaveInCallback(platform::WaveInMessage message, platform::WaveInHeader *header);
    void RXProcessor();
    void RXWatchdogThread();
    void PlayWavThread(void *file);
    void startProcessor();
    void processBuffer(const platform::WaveInHeader &header);
    void showError(int code);
    bool sleepMs(double ms);

    DecoderState &m_state;
    DecoderOutput &m_output;
    platform::WaveInDevices &m_devices;
    platform::WaveInClock &m_clock;
    platform::SettingsStore &m_settings;
    SavedTextFile m_savedText;
    ReceiveProcessing m_processing;
    platform::WaveIn m_waveIn;

    std::array<std::array<std::int16_t, kInputBufferBytes / 2>, kInputBuffers> m_buffers{};
    std::array<platform::WaveInHeader, kInputBuffers> m_headers{};
    std::array<std::atomic<platform::WaveInHeader *>, kInputBuffers> m_inputQueue{};
    std::atomic<int> m_inputQueueWrite{0};
    std::atomic<int> m_inputQueueRead{0};
    std::atomic<int> m_callbacksEnabled{0};
    std::atomic<int> m_processorRunning{0};
    std::atomic<unsigned> m_inputWaitCount{0};
    std::atomic<int> m_openChannels{1};
    double m_resamplePhase = 0.0; // fraction of a decoder-rate sample
    std::vector<std::int16_t> m_contactSamples;

    std::atomic<bool> m_shutdown{false};
    std::mutex m_threadMutex;
    std::thread m_processor;
    std::thread m_watchdog;
    std::thread m_playback;
    std::atomic<int> m_processorsStarted{0};
    std::function<void(int)> m_playbackHook;
};

} // namespace decoder
