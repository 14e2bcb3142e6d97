#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// Sample-rate conversion by a windowed-sinc interpolator (Kaiser window),
// streaming: input arrives in blocks of any size and output leaves as soon
// as the filter has the samples it needs. The pass band reaches 90 % of the
// lower Nyquist frequency; the stop band starts at it and lies below -80 dB.
// Equal rates copy samples through unchanged.
class Resampler
{
public:
    // The widest conversion either way; rates further apart (or not finite
    // and positive) are converted at this ratio, so that the kernel and the
    // work per sample stay bounded whatever a caller passes. Callers refuse
    // such rates before they get here.
    static constexpr double kMaxRatio = 64.0;
    static bool supportsRates(double inputRateHz, double outputRateHz);

    Resampler(double inputRateHz, double outputRateHz);

    double inputRateHz() const { return m_inputRateHz; }
    double outputRateHz() const { return m_outputRateHz; }

    // Appends every output sample that the input so far determines.
    void process(std::span<const float> input, std::vector<float> &output);
    // Forgets all input; the next sample starts a fresh stream.
    void reset();

    // Output sample n stands for input time n × input/output rate; it leaves
    // once the input has run this many samples beyond that time.
    int latencyInputSamples() const { return m_halfTaps; }

    // Kernels are computed once per ratio and shared, read-only, by every
    // resampler of that ratio; this many ratios are kept at most.
    static constexpr std::size_t kCachedKernels = 8;
    static std::size_t cachedKernelCount();

private:
    struct Kernel;
    class KernelCache;
    std::shared_ptr<const Kernel> computeKernel() const;
    float tap(double offsetInputSamples) const;

    double m_inputRateHz;
    double m_outputRateHz;
    bool m_passThrough;
    double m_step;              // input samples per output sample, within 1/kMaxRatio to kMaxRatio
    double m_cutoff;            // cycles per input sample
    int m_halfTaps;             // input samples on each side of the centre
    double m_tableSteps = 0.0;  // kernel points per input sample
    std::shared_ptr<const Kernel> m_kernel;
    // Views into m_kernel, which keeps them alive.
    std::span<const float> m_table;
    // With a whole step every output lands on an input sample, so the taps
    // are the same each time: m_table read once, not per sample.
    std::span<const float> m_wholeStepTaps;
    std::vector<float> m_history;
    double m_position = 0.0; // next output's time, in input samples from m_history[0]
};

} // namespace platform
