#include "decoder/ReceiveProcessing.h"

namespace decoder {

ReceiveProcessing::ReceiveProcessing(DecoderState &state, DecoderOutput &output,
                                     SavedTextFile *savedText)
    : m_state(state)
    , m_pathA(state, output)
    , m_spectrum(state.settings)
    , m_pathB(state, output, savedText)
{}

void ReceiveProcessing::setReducedSampleHook(std::function<void(double)> hook)
{
    auto lock = lockFeed();
    m_reducedHook = std::move(hook);
}

void ReceiveProcessing::Feed(const std::int16_t *samples, int frames, int stride, double &phase)
{
    const double step = m_state.settings.SampleRate.load() / double(kInputRateHz);
    const bool spectrumOn = m_spectrumOn.load(std::memory_order_relaxed);
    std::int64_t consumed = m_consumed.load(std::memory_order_relaxed);
    for (int i = 0; i < frames; ++i) {
        m_consumed.store(++consumed, std::memory_order_relaxed);
        phase += step;
        if (phase < 1.0)
            continue;
        // The sample that makes the phase reach 1 is taken as it is.
        phase -= 1.0;
        const double x = samples[i * stride] / kInputScale;
        m_batch[m_batchCount++] = x;
        if (m_reducedHook)
            m_reducedHook(x);
        m_pathA.NyquistDemodulate(x);
        if (spectrumOn)
            m_spectrum.SpectrumUpdate(x);
        if (m_batchCount == kPathBBatch) {
            for (const double b : m_batch)
                m_pathB.DemodulateBlockPath(b);
            m_batchCount = 0;
        }
    }
}

} // namespace decoder
