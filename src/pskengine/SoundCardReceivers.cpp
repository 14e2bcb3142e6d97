// The engine's receive channels, run by the processing thread once a block.

#include "pskengine/SoundCardReceivers.h"

#include "pskengine/EngineMessages.h"
#include "pskengine/MessageSink.h"
#include "pskengine/Spectrum.h"
#include "pskengine/SpectrumPeaks.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace pskengine {

namespace {

// A move this small keeps a channel's lock and decoding state.
constexpr double kKeepLockHz = 2.0;
// Channels 0-2 are the panes': they measure IMD and can be replayed.
constexpr int kPaneChannels = 3;
// Pane input taken per block while replaying or catching up: 16 times real time.
constexpr long long kPaneSamplesPerBlock = 16 * SoundCardEngine::kBlockSamples;

// However small the AFC limit, the carrier loop reaches this many baud from
// the anchor, so that a signal clicked half a baud off still locks.
constexpr double kPullInBaud = 0.6;
// An unlocked channel's search leaves it where it is when the strongest peak
// lies this close: the carrier loop tracks that far quickly, and a weak
// signal's peak wanders with the noise by about as much.
constexpr double kSearchStayBaud = 0.25;

void moveTo(PskDemodulator &demodulator, double frequencyHz)
{
    if (std::fabs(frequencyHz - demodulator.frequencyHz()) > kKeepLockHz)
        demodulator.restart();
    demodulator.setFrequencyHz(frequencyHz);
}

double baudOf(int code)
{
    return common::PskModeCode::parse(code).value_or(common::PskModeCode()).baud();
}

void applySettings(PskDemodulator &demodulator, const SoundCardEngine::ReceiveChannel &set,
                   double ppm)
{
    demodulator.setCode(set.code);
    demodulator.setClockPpm(ppm);
    demodulator.setSquelch(set.squelchThreshold, set.squelchSpeed);
    const double pullIn = set.afcLimitHz > 0 ? kPullInBaud * baudOf(set.code) : 0.0;
    const double reach = std::max({static_cast<double>(set.searchRangeHz),
                                   static_cast<double>(set.afcLimitHz), pullIn});
    demodulator.setAfc(set.afcLimitHz > 0, set.frequencyHz - reach, set.frequencyHz + reach);
}

} // namespace

SoundCardEngine::Receivers::Receivers()
{
    for (std::vector<double> &hz : lockedHz)
        hz.assign(static_cast<size_t>(kHistoryBlocks), std::nan(""));
}

// This block's spectrum, smoothed for each speed only when a channel searches.
struct SoundCardEngine::PeakSearch
{
    const Spectrum &spectrum;
    double ppm = 0.0;
    std::vector<double> levels;
    std::array<std::optional<std::vector<double>>, 3> smoothed;
    std::array<double, 3> floors{};

    std::optional<double> strongest(int code, double lowHz, double highHz)
    {
        const auto mode = common::PskModeCode::parse(code).value_or(common::PskModeCode());
        const auto speed = static_cast<size_t>(mode.variant());
        if (!smoothed[speed]) {
            if (levels.empty()) {
                levels.resize(Spectrum::kBins);
                for (int k = 0; k < Spectrum::kBins; ++k)
                    levels[static_cast<size_t>(k)] = spectrum.levelDb(k);
            }
            smoothed[speed] = SpectrumPeaks::smoothedPower(levels, mode.baud());
            floors[speed] = SpectrumPeaks::noiseFloor(*smoothed[speed]);
        }
        // Only a peak that stands out: on noise alone the channel stays put.
        const double prominence = std::pow(10.0, SpectrumPeaks::kSearchProminenceDb / 10.0);
        return SpectrumPeaks::strongestPeakHz(*smoothed[speed], lowHz, highHz,
                                              floors[speed] * prominence);
    }
};

void SoundCardEngine::runChannel(Receivers &receivers, int ch, const ReceiveChannel &set,
                                 PeakSearch &search, std::span<const float> input,
                                 long long blockStart)
{
    Receivers::Channel &channel = receivers.channels[static_cast<size_t>(ch)];
    PskDemodulator &demodulator = channel.demodulator;
    applySettings(demodulator, set, search.ppm);
    if (!channel.running || set.tuneSerial != channel.tuneSerial) {
        if (!channel.running)
            demodulator.restart();
        moveTo(demodulator, set.frequencyHz);
        channel.running = true;
        channel.tuneSerial = set.tuneSerial;
    }
    demodulator.setImdEnabled(ch < kPaneChannels);

    // Unlocked, a channel with a range moves onto the strongest signal in it,
    // unless it is already there: a weak QPSK signal stays below the lock
    // level for long, and moving with every wander of the peak would undo
    // the carrier loop's tracking block after block.
    if (set.searchRangeHz > 0 && demodulator.level() < PskDemodulator::kLockLevel) {
        const std::optional<double> peak = search.strongest(
            set.code, set.frequencyHz - set.searchRangeHz, set.frequencyHz + set.searchRangeHz);
        const double stayHz = set.afcLimitHz > 0 ? kSearchStayBaud * baudOf(set.code) : 0.0;
        if (peak && std::fabs(*peak - demodulator.frequencyHz()) > stayHz)
            moveTo(demodulator, *peak);
    }

    receivers.events.clear();
    demodulator.process(input, receivers.events);
    for (const RxEvent &event : receivers.events) {
        const quint32 message = event.kind == RxEvent::Kind::Character ? Msg::Character : Msg::Imd;
        m_services.sink->post(message, event.value, ch, blockStart);
    }
}

void SoundCardEngine::runPanes(Receivers &receivers,
                               const std::array<ReceiveChannel, kMaxChannels> &settings, int count,
                               PeakSearch &search, long long blockStart)
{
    const int panes = std::min(count, kPaneChannels);
    const auto historyAt = [&](long long sample) {
        return receivers.history.data() + sample % Receivers::kHistorySamples;
    };
    // Stretches of the history, never across its wrap.
    const auto chunk = [&](long long from, long long to, long long budget) {
        const long long untilWrap = Receivers::kHistorySamples - from % Receivers::kHistorySamples;
        return std::min({to - from, budget, untilWrap, static_cast<long long>(kBlockSamples)});
    };
    long long budget = kPaneSamplesPerBlock;

    while (receivers.replaying && budget > 0) {
        const long long n = chunk(receivers.replayAt, receivers.replayEnd, budget);
        if (n <= 0) {
            receivers.replaying = false;
            break;
        }
        const std::span<const float> input(historyAt(receivers.replayAt), static_cast<size_t>(n));
        for (int ch = 0; ch < panes; ++ch) {
            if (!receivers.replayOn[static_cast<size_t>(ch)])
                continue;
            receivers.events.clear();
            receivers.replay[static_cast<size_t>(ch)].process(input, receivers.events);
            for (const RxEvent &event : receivers.events)
                if (event.kind == RxEvent::Kind::Character)
                    m_services.sink->post(Msg::Character, event.value, ch, blockStart);
        }
        receivers.replayAt += n;
        budget -= n;
        if (receivers.replayAt >= receivers.replayEnd)
            receivers.replaying = false;
    }
    if (receivers.replaying)
        return;

    while (receivers.paneDone < receivers.written && budget > 0) {
        const long long n = chunk(receivers.paneDone, receivers.written, budget);
        const std::span<const float> input(historyAt(receivers.paneDone), static_cast<size_t>(n));
        for (int ch = 0; ch < panes; ++ch) {
            const auto pane = static_cast<size_t>(ch);
            double locked = std::nan("");
            if (settings[pane].enabled) {
                runChannel(receivers, ch, settings[pane], search, input, blockStart);
                const PskDemodulator &live = receivers.channels[pane].demodulator;
                if (live.level() >= PskDemodulator::kLockLevel)
                    locked = live.frequencyHz();
            }
            receivers.lockedHz[pane][Receivers::blockOf(receivers.paneDone)] = locked;
        }
        receivers.paneDone += n;
        budget -= n;
    }
}

void SoundCardEngine::runReceivers(Receivers &receivers, const Spectrum &spectrum,
                                   std::span<const float> input, long long blockStart)
{
    std::array<ReceiveChannel, kMaxChannels> settings;
    int count = 0;
    {
        std::lock_guard lock(m_rxMutex);
        settings = m_channels;
        count = std::min(m_channelCount, kMaxChannels);
    }
    PeakSearch search{spectrum, static_cast<double>(m_clockPpm.load()), {}, {}};
    for (int ch = 0; ch < count; ++ch)
        if (!settings[static_cast<size_t>(ch)].enabled)
            receivers.channels[static_cast<size_t>(ch)].running = false; // costs nothing

    // A replay starts from where the panes stand, with fresh demodulators;
    // one asked for while a replay or its catching up runs is ignored.
    const int rewind = m_rewindRequest.exchange(0);
    if (rewind > 0 && !receivers.replaying && receivers.paneDone == receivers.written) {
        const long long seconds = std::min(rewind, 25);
        receivers.replayEnd = receivers.written;
        receivers.replayAt = std::max({0LL, receivers.written - seconds * common::kEngineRateHz,
                                       receivers.written - Receivers::kHistorySamples});
        receivers.replaying = receivers.replayAt < receivers.replayEnd;
        for (int ch = 0; ch < std::min(count, kPaneChannels); ++ch) {
            const ReceiveChannel &set = settings[static_cast<size_t>(ch)];
            PskDemodulator &replay = receivers.replay[static_cast<size_t>(ch)];
            receivers.replayOn[static_cast<size_t>(ch)] = set.enabled;
            replay = PskDemodulator(kRateHz);
            applySettings(replay, set, search.ppm);
            // Where the channel was first locked in the replayed audio: since
            // then it may have searched elsewhere, and the replay does not search.
            double startHz = receivers.channels[static_cast<size_t>(ch)].running
                                 ? receivers.channels[static_cast<size_t>(ch)]
                                       .demodulator.frequencyHz()
                                 : set.frequencyHz;
            for (long long at = receivers.replayAt; at < receivers.replayEnd; at += kBlockSamples) {
                const double locked =
                    receivers.lockedHz[static_cast<size_t>(ch)][Receivers::blockOf(at)];
                if (!std::isnan(locked)) {
                    startHz = locked;
                    break;
                }
            }
            replay.setFrequencyHz(startHz);
        }
    }

    for (const float sample : input)
        receivers.history[static_cast<size_t>(receivers.written++ % Receivers::kHistorySamples)] =
            sample;

    for (int ch = kPaneChannels; ch < count; ++ch)
        if (settings[static_cast<size_t>(ch)].enabled)
            runChannel(receivers, ch, settings[static_cast<size_t>(ch)], search, input, blockStart);
    runPanes(receivers, settings, count, search, blockStart);

    std::lock_guard lock(m_rxMutex);
    for (int ch = 0; ch < count; ++ch) {
        const ReceiveChannel &now = m_channels[static_cast<size_t>(ch)];
        const Receivers::Channel &channel = receivers.channels[static_cast<size_t>(ch)];
        // A tuning made meanwhile stands until a later block applies it.
        if (!channel.running || now.tuneSerial != channel.tuneSerial)
            continue;
        ReceiveState &state = m_rxStates[static_cast<size_t>(ch)];
        state.frequencyHz = channel.demodulator.frequencyHz();
        state.level = channel.demodulator.level();
        state.vector = channel.demodulator.vector();
    }
}

} // namespace pskengine
