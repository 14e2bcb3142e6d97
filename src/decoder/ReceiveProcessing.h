#pragma once

#include "common/SharedTypes.h"
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/PathA.h"
#include "decoder/PathB.h"
#include "decoder/Spectrum.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace decoder {

class SavedTextFile;

constexpr int kInputRateHz = common::kSoundCardRateHz;
// Input samples are scaled so that the demodulators' levels keep their meaning.
constexpr double kInputScale = 3726.0;
constexpr int kPathBBatch = 2048;

// The three consumers of every decoder-rate sample, in their order: path A,
// the spectrum, and a batch of 2048 for path B. Both feeders (live input and
// WAV playback) go through here, each holding the feed lock for a whole
// buffer or block so that they interleave whole blocks.
class ReceiveProcessing
{
public:
    ReceiveProcessing(DecoderState &state, DecoderOutput &output, SavedTextFile *savedText);

    std::unique_lock<std::mutex> lockFeed() { return std::unique_lock(m_feedMutex); }

    // Reduces 48 kHz input to the decoder rate by keeping SampleRate of every
    // 48000 samples, spread evenly, with no filter. frames samples are read
    // stride apart; phase is the feeder's own accumulator. Hold the feed lock.
    void Feed(const std::int16_t *samples, int frames, int stride, double &phase);

    // Input samples consumed so far by either feeder.
    std::int64_t InputSamplesConsumed() const { return m_consumed.load(); }

    // Sees every decoder-rate sample as it goes to path A (tests, tools).
    void setReducedSampleHook(std::function<void(double)> hook);
    // Callers that draw no tuning display leave the spectrum out.
    void setSpectrumEnabled(bool on) { m_spectrumOn.store(on); }

    PathA &pathA() { return m_pathA; }
    PathB &pathB() { return m_pathB; }
    Spectrum &spectrum() { return m_spectrum; }

private:
    DecoderState &m_state;
    std::mutex m_feedMutex;
    PathA m_pathA;
    Spectrum m_spectrum;
    PathB m_pathB;
    std::array<double, kPathBBatch> m_batch{};
    int m_batchCount = 0;
    std::atomic<std::int64_t> m_consumed{0};
    std::function<void(double)> m_reducedHook;
    std::atomic<bool> m_spectrumOn{true};
};

} // namespace decoder
