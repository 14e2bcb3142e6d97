#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace rttyengine {

// The engine's own RTTY detector: matched (bit-long integrate-and-dump)
// filters on mark and space, a soft decision per sub-bit step, and character
// timing chosen over the whole frame (the mark before it, start bit, five
// data bits, stop bit) rather than from the first edge, with the sender's
// bit clock carried from one character to the next.
//
// Each tone is mixed to baseband and summed over sub-bit blocks; the sum of
// the last kStepsPerBit blocks is the matched filter's output, sampled
// kStepsPerBit times a bit. Non-coherent FSK with equal tones decides on the
// larger envelope; the difference of the envelopes is the soft value.
class FrameDetector
{
public:
    static constexpr int kStepsPerBit = 32;
    // Character timing is searched this many steps beyond the first sign of
    // a start bit.
    static constexpr int kSearchSteps = 40;

    // code: the five data bits, first bit in bit 0, mark = 1.
    using CodeSink = std::function<void(int code)>;

    explicit FrameDetector(CodeSink sink);

    // Starts afresh at this speed; rateHz is the input's.
    void setup(double markHz, double spaceHz, double baud, double rateHz);
    // New tones at the same speed; the timing and the filters' contents stay.
    void retune(double markHz, double spaceHz);
    void process(std::span<const float> samples);

    // Steps run so far (tests).
    std::int64_t steps() const { return m_step; }

private:
    static constexpr int kHistory = 512; // steps of soft decisions kept
    struct Tone
    {
        std::complex<double> phasor{1.0, 0.0};
        std::complex<double> rotation{1.0, 0.0};
        std::complex<double> block{0.0, 0.0};
        std::array<std::complex<double>, kStepsPerBit> ring{};
        std::complex<double> sum{0.0, 0.0};
        void tune(double hz, double rateHz);
    };

    void endBlock();
    void frame();
    int frameCode(std::int64_t startEnd);
    // The bit ending at this step on one tone, its two halves added without
    // their phases.
    double halvesAt(std::int64_t end, bool mark) const;
    struct Envelopes
    {
        double mark = 0.0, space = 0.0;
        // The matched filters' outputs, and the space oscillator's phase
        // against the mark one where the next step's window begins.
        std::complex<double> markSum, spaceSum, spaceToMark;
        // The step's own part of the two sums.
        std::complex<double> markBlock, spaceBlock;
    };
    const Envelopes &envelopes(std::int64_t step) const
    {
        return m_history[std::size_t(step % kHistory)];
    }
    // The soft decision at a step: > 0 mark.
    double at(std::int64_t step) const
    {
        const Envelopes &e = envelopes(step);
        return e.mark - e.space;
    }

    CodeSink m_sink;
    double m_rateHz = 48000.0;
    int m_blockSamples = 33; // input samples a step
    int m_blockFill = 0;
    Tone m_mark, m_space;
    int m_ringAt = 0;
    std::int64_t m_step = 0;
    std::vector<Envelopes> m_history; // kHistory, off the caller's stack
    // How a space bit turns the signal's phase against the mark oscillator.
    std::complex<double> m_spaceTurn{1.0, 0.0};
    // Framing: -1 while hunting for a start bit, else the step where it was seen.
    std::int64_t m_startSeen = -1;
    std::int64_t m_huntFrom = 0;
    // Timing memory: the last start bit's end, the character period (steps)
    // and the mean soft value of a data bit.
    std::int64_t m_lastStart = -1;
    double m_period = 0.0;
    double m_bitAmplitude = 0.0;
    // Mean share of the bits' energy the phase model gathers, 0..1.
    double m_coherence = 0.0;
    bool m_coherent = false; // the phase model decides
    int m_framesSeen = 0;
    // Mean square of a bit's filter output on noise alone.
    double m_noisePower = 0.0;
};

} // namespace rttyengine
