#pragma once

#include "common/SharedTypes.h"
#include "pskengine/PskEngine.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class AudioDevices;
class AudioDuplex;
class SampleClock;
} // namespace platform

namespace pskengine {

class MessageSink;
class PttLine;
class Spectrum;
class Transmitter;

// What the engine works through; none is owned.
struct EngineServices
{
    platform::AudioDevices *devices = nullptr;
    platform::SampleClock *clock = nullptr; // paces two virtual audio ends
    MessageSink *sink = nullptr;
    PttLine *ptt = nullptr;
};

// The engine: one processing thread per run of the sound cards, fed by the
// audio layer block by block (512 samples at 8000 Hz). Calls hand their
// parameters over through atomics and a short-locked command queue, so the
// caller never waits on the processing; the processing posts messages.
class SoundCardEngine final : public PskEngine
{
public:
    static constexpr double kRateHz = common::kEngineRateHz;
    static constexpr int kBlockSamples = 512;
    static constexpr int kMaxChannels = 50;

    explicit SoundCardEngine(const EngineServices &services);
    ~SoundCardEngine() override;

    qint32 fnStartRXTXSoundCard(qint32 window, qint32 inputCard, qint32 outputCard,
                                qint32 channels) override;
    qint32 fnStopSoundCard() override;

    qint32 fnEnableRXChannel(qint32 channel, qint32 on) override;
    qint32 fnSetRXFrequency(qint32 frequencyHz, qint32 searchRangeHz, qint32 channel) override;
    qint32 fnGetRXFrequency(qint32 channel) override;
    qint32 fnSetRXPSKMode(qint32 code, qint32 channel) override;
    qint32 fnSetAFCLimit(qint32 limitHz, qint32 channel) override;
    qint32 fnSetSquelchThreshold(qint32 threshold, qint32 speed, qint32 channel) override;
    qint32 fnGetSignalLevel(qint32 channel) override;
    qint32 fnGetVectorData(qint32 *pairs, qint32 channel) override;
    qint32 fnGetClosestPeak(qint32 fromHz, qint32 limitHz) override;
    qint32 fnRewindInput(qint32 seconds) override;

    qint32 fnSetFFTMode(qint32 averaging, qint32 gainTimes64, qint32 clipping) override;
    qint32 fnGetFFTData(qint32 *bins, qint32 first, qint32 last) override;

    qint32 fnStartTX(qint32 code) override;
    qint32 fnStopTX() override;
    qint32 fnAbortTX() override;
    qint32 fnSetTXFrequency(qint32 frequencyHz) override;
    qint32 fnSetCWIDString(const char *text) override;
    qint32 fnSendTXCharacter(qint32 code, qint32 control) override;
    qint32 fnClearTXBuffer() override;
    qint32 fnSetCWIDSpeed(qint32 speed) override;
    qint32 fnSetComPort(qint32 port, qint32 mode) override;
    qint32 fnSetClockErrorAdjustment(qint32 ppm) override;

    qint32 fnGetDLLVersion() override;

    // Not part of the call surface.
    bool started() const { return m_started; }
    bool inputEnded() const; // a "file:" input has been read to its end

    // What the receive calls stored, per channel (the receivers read it).
    struct ReceiveChannel
    {
        bool enabled = false;
        qint32 frequencyHz = 1500; // the anchor
        quint32 tuneSerial = 0;    // counts the tunings, so each one is applied once
        qint32 searchRangeHz = 0;
        qint32 code = 0;
        qint32 afcLimitHz = 0;
        qint32 squelchThreshold = 0;
        qint32 squelchSpeed = 0;
    };
    ReceiveChannel receiveChannel(int channel) const;
    qint32 rewindSeconds() const { return m_rewindSeconds; }

private:
    struct Command
    {
        enum class Kind { Start, Character, AutoStop, CwId, Clear, Abort } kind;
        int value = 0;
    };

    bool validChannel(qint32 channel) const;
    void queue(Command command);
    void runWorker();
    void applyCommands(Transmitter &transmitter, bool startsWait);
    void keyPtt(bool on);
    void applyPttLinesLocked();
    struct Receivers;
    struct PeakSearch;
    void runReceivers(Receivers &receivers, const Spectrum &spectrum,
                      std::span<const float> input, long long blockStart);
    void runChannel(Receivers &receivers, int channel, const ReceiveChannel &set,
                    PeakSearch &search, std::span<const float> input, long long blockStart);
    void runPanes(Receivers &receivers, const std::array<ReceiveChannel, kMaxChannels> &settings,
                  int count, PeakSearch &search, long long blockStart);

    EngineServices m_services;

    // Caller's thread; written there under m_rxMutex, read by the processing.
    bool m_started = false;
    int m_channelCount = 0;
    mutable std::mutex m_rxMutex;
    std::array<ReceiveChannel, kMaxChannels> m_channels{};
    // Published by the processing, under m_rxMutex.
    struct ReceiveState
    {
        double frequencyHz = 1500.0;
        int level = 0;
        std::array<int, 16> vector{};
    };
    std::array<ReceiveState, kMaxChannels> m_rxStates{};
    qint32 m_rewindSeconds = 0;
    std::unique_ptr<platform::AudioDuplex> m_duplex;
    std::thread m_worker;

    // Handed to the processing thread.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_rewindRequest{0}; // seconds, 0 none
    std::atomic<double> m_txFrequencyHz{1000.0};
    std::atomic<int> m_clockPpm{0};
    std::atomic<int> m_cwIdSpeed{1};
    std::atomic<int> m_fftAveraging{1};
    std::atomic<int> m_fftGain{64};
    std::atomic<int> m_fftClipping{1};
    std::mutex m_commandMutex;
    std::vector<Command> m_commands; // under m_commandMutex
    std::string m_cwIdText;          // under m_commandMutex
    bool m_cwIdChanged = true;       // under m_commandMutex

    // Published by the processing thread.
    mutable std::mutex m_spectrumMutex;
    std::array<std::int32_t, 1024> m_spectrum{}; // under m_spectrumMutex
    std::vector<double> m_levelsDb;               // under m_spectrumMutex
    std::atomic<int> m_overloads{0};

    // PTT: the port is opened by the caller, keyed by the processing thread.
    std::mutex m_pttMutex;
    int m_pttPort = 0;
    common::PttMethod m_pttMode = common::PttMethod::None;
    bool m_keyed = false;
};

} // namespace pskengine
