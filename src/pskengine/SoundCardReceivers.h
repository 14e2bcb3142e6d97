#pragma once

// The processing thread's receive channels: one demodulator each.

#include "common/SharedTypes.h"
#include "pskengine/PskDemodulator.h"
#include "pskengine/SoundCardEngine.h"

#include <array>
#include <vector>

namespace pskengine {

struct SoundCardEngine::Receivers
{
    struct Channel
    {
        PskDemodulator demodulator{kRateHz};
        bool running = false;
        quint32 tuneSerial = 0;
    };
    std::array<Channel, kMaxChannels> channels;
    std::vector<RxEvent> events;

    // The last 25 s of input, for replays to the pane channels 0-2. While
    // a replay runs, those channels wait and take their input from here.
    static constexpr long long kHistorySamples = 25 * common::kEngineRateHz;
    std::vector<float> history = std::vector<float>(kHistorySamples, 0.0f);
    long long written = 0;  // samples ever written
    long long paneDone = 0; // samples the pane channels have taken
    bool replaying = false;
    long long replayAt = 0;
    long long replayEnd = 0;
    std::array<PskDemodulator, 3> replay{PskDemodulator{kRateHz}, PskDemodulator{kRateHz},
                                         PskDemodulator{kRateHz}};
    std::array<bool, 3> replayOn{};
    // Per block of the history, the frequency each pane channel was locked
    // on while it took that block; NaN when unlocked. A replay starts there.
    static constexpr long long kHistoryBlocks =
        kHistorySamples / SoundCardEngine::kBlockSamples + 2;
    std::array<std::vector<double>, 3> lockedHz;
    static size_t blockOf(long long sample)
    {
        return static_cast<size_t>(sample / SoundCardEngine::kBlockSamples % kHistoryBlocks);
    }
    Receivers();
};

} // namespace pskengine
