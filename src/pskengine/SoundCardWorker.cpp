// The engine's processing thread: one block of input and one of output per
// turn, commands applied between blocks.

#include "platform/AudioDevices.h"
#include "pskengine/EngineMessages.h"
#include "pskengine/MessageSink.h"
#include "pskengine/SoundCardEngine.h"
#include "pskengine/SoundCardReceivers.h"
#include "pskengine/Spectrum.h"
#include "pskengine/Transmitter.h"

#include <cmath>
#include <limits>

namespace pskengine {

namespace {

// A 16-bit sample at least this large counts as input overload.
constexpr float kOverloadLevel = 32700.0f / 32768.0f;

} // namespace

void SoundCardEngine::applyCommands(Transmitter &transmitter, bool startsWait)
{
    std::vector<Command> commands;
    std::string cwIdText;
    bool cwIdChanged = false;
    {
        std::lock_guard lock(m_commandMutex);
        // A start waits, with all behind it, while the last transmission's
        // end is still being played.
        size_t take = m_commands.size();
        if (startsWait) {
            for (size_t i = 0; i < m_commands.size(); ++i) {
                if (m_commands[i].kind == Command::Kind::Start) {
                    take = i;
                    break;
                }
            }
        }
        commands.assign(m_commands.begin(), m_commands.begin() + static_cast<std::ptrdiff_t>(take));
        m_commands.erase(m_commands.begin(),
                         m_commands.begin() + static_cast<std::ptrdiff_t>(take));
        if (m_cwIdChanged) {
            cwIdText = m_cwIdText;
            cwIdChanged = true;
            m_cwIdChanged = false;
        }
    }
    if (cwIdChanged)
        transmitter.setCwId(cwIdText, m_cwIdSpeed.load());
    for (const Command &command : commands) {
        switch (command.kind) {
        case Command::Kind::Start:
            transmitter.start(command.value);
            break;
        case Command::Kind::Character:
            transmitter.sendCharacter(static_cast<std::uint8_t>(command.value));
            break;
        case Command::Kind::AutoStop:
            transmitter.sendAutoStop();
            break;
        case Command::Kind::CwId:
            transmitter.sendCwId();
            break;
        case Command::Kind::Clear:
            transmitter.clearQueue();
            break;
        case Command::Kind::Abort:
            transmitter.abort();
            break;
        }
    }
}

void SoundCardEngine::runWorker()
{
    platform::AudioDuplex &duplex = *m_duplex;
    MessageSink &sink = *m_services.sink;
    Transmitter transmitter(kRateHz);
    Spectrum spectrum;
    auto receivers = std::make_unique<Receivers>();
    std::vector<float> input(kBlockSamples);
    std::vector<float> output(kBlockSamples);
    std::vector<TxEvent> events;
    const auto rate = static_cast<long long>(kRateHz);
    constexpr long long kNever = std::numeric_limits<long long>::min() / 2;
    long long blockStart = 0;  // number of output[0] and of input[0]
    long long pendingEnd = -1; // the last sample of a finished transmission
    long long lastOverflowPost = kNever;
    // One report per transmission: each gap is heard, a line per buffer
    // only buries the first.
    bool underflowReported = false;

    while (!m_stop.load()) {
        const platform::AudioRead read = duplex.read(input);
        if (read == platform::AudioRead::Interrupted)
            break;
        if (read == platform::AudioRead::Restarted)
            sink.post(Msg::Status, Status::CpuTooSlow, 0, blockStart);
        if (duplex.takeOverflows() > 0 && blockStart - lastOverflowPost >= rate) {
            sink.post(Msg::Status, Status::InputOverflow, 0, blockStart);
            lastOverflowPost = blockStart;
        }
        // Only a transmission suffers from an output that ran dry: while
        // receiving, the device plays silence either way.
        const bool sounding = transmitter.active() || pendingEnd >= 0;
        if (duplex.takeUnderflows() > 0 && sounding && !underflowReported) {
            sink.post(Msg::Status, Status::OutputUnderflow, 0, blockStart);
            underflowReported = true;
        }

        // Receive side: overload count and the spectrum.
        int overloads = 0;
        for (const float sample : input)
            overloads += std::fabs(sample) >= kOverloadLevel;
        if (overloads > 0)
            m_overloads.fetch_add(overloads);
        spectrum.setMode(m_fftAveraging.load(), m_fftGain.load(), m_fftClipping.load());
        spectrum.push(input);
        {
            std::lock_guard lock(m_spectrumMutex);
            m_spectrum = spectrum.values();
            m_levelsDb.resize(Spectrum::kBins);
            for (int k = 0; k < Spectrum::kBins; ++k)
                m_levelsDb[static_cast<size_t>(k)] = spectrum.levelDb(k);
        }
        sink.post(Msg::DataReady, 0, 0, blockStart);
        runReceivers(*receivers, spectrum, input, blockStart);

        // Transmit side.
        applyCommands(transmitter, pendingEnd >= 0);
        transmitter.setClockPpm(m_clockPpm.load());
        transmitter.setFrequencyHz(m_txFrequencyHz.load());
        events.clear();
        transmitter.render(output, blockStart, events);
        for (const TxEvent &event : events) {
            if (event.kind == TxEvent::Kind::Started) {
                keyPtt(true); // before the first sample reaches the device
                underflowReported = false;
            }
        }
        if (events.empty() && !transmitter.active() && pendingEnd < 0)
            duplex.writeIdle(output);
        else
            duplex.write(output);
        for (const TxEvent &event : events) {
            switch (event.kind) {
            case TxEvent::Kind::Started:
                sink.post(Msg::Status, event.value, 0, event.sample);
                break;
            case TxEvent::Kind::Echo:
                sink.post(Msg::Character, event.value, -1, event.sample);
                break;
            case TxEvent::Kind::Finished:
                pendingEnd = event.sample;
                break;
            }
        }
        blockStart += kBlockSamples;

        // PTT stays keyed until the device has played the last sample.
        if (pendingEnd >= 0 && duplex.playedSamples() >= pendingEnd) {
            keyPtt(false);
            sink.post(Msg::Status, Status::Receive, 0, pendingEnd);
            pendingEnd = -1;
        }
    }
}

} // namespace pskengine
