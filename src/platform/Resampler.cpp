#include "platform/Resampler.h"
#include "platform/Bessel.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Kernel points per input sample when the input rate is the lower. Going
// down by R, the kernel is R times wider and as much smoother, so R times
// fewer points per input sample keep the same accuracy: the table has about
// 26,000 points at any ratio.
constexpr double kTableSteps = 256.0;
constexpr double kStopbandDb = 80.0;
constexpr double kPassFraction = 0.9; // of the lower Nyquist frequency

// Input samples per output sample, held within the supported ratio; NaN
// and the infinities of zero or absurd rates land on a bound.
double boundedStep(double inputRateHz, double outputRateHz)
{
    const double step = inputRateHz / outputRateHz;
    if (!(step >= 1.0 / Resampler::kMaxRatio))
        return 1.0 / Resampler::kMaxRatio;
    return std::min(step, Resampler::kMaxRatio);
}

// The kernel at offsetInputSamples from the centre, interpolated between
// table points; zero beyond the table.
float interpolate(std::span<const float> table, int halfTaps, double tableSteps,
                  double offsetInputSamples)
{
    const double index = (offsetInputSamples + halfTaps) * tableSteps;
    if (index < 0.0 || index >= static_cast<double>(table.size() - 1))
        return 0.0f;
    const auto whole = static_cast<size_t>(index);
    const float fraction = static_cast<float>(index - static_cast<double>(whole));
    return table[whole] + fraction * (table[whole + 1] - table[whole]);
}

} // namespace

// Everything in it follows from the step alone.
struct Resampler::Kernel
{
    std::vector<float> table;
    std::vector<float> wholeStepTaps;
};

// Kernels by step, oldest first; the oldest makes way, so that odd rates
// cannot grow it without bound. Resamplers start on several threads.
class Resampler::KernelCache
{
public:
    static KernelCache &instance()
    {
        static KernelCache cache;
        return cache;
    }

    std::shared_ptr<const Kernel> find(double step)
    {
        std::lock_guard lock(m_mutex);
        return findLocked(step);
    }

    // The kernel kept for step: this one, or one another thread kept first.
    std::shared_ptr<const Kernel> keep(double step, std::shared_ptr<const Kernel> kernel)
    {
        std::lock_guard lock(m_mutex);
        if (std::shared_ptr<const Kernel> kept = findLocked(step))
            return kept;
        if (m_entries.size() == kCachedKernels)
            m_entries.pop_front();
        m_entries.emplace_back(step, kernel);
        return kernel;
    }

    std::size_t size()
    {
        std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

private:
    std::shared_ptr<const Kernel> findLocked(double step) const
    {
        for (const auto &[entryStep, kernel] : m_entries)
            if (entryStep == step)
                return kernel;
        return nullptr;
    }

    std::mutex m_mutex;
    std::deque<std::pair<double, std::shared_ptr<const Kernel>>> m_entries;
};

std::size_t Resampler::cachedKernelCount()
{
    return KernelCache::instance().size();
}

bool Resampler::supportsRates(double inputRateHz, double outputRateHz)
{
    const auto usable = [](double rateHz) { return std::isfinite(rateHz) && rateHz > 0.0; };
    if (!usable(inputRateHz) || !usable(outputRateHz))
        return false;
    const double step = inputRateHz / outputRateHz;
    return step >= 1.0 / kMaxRatio && step <= kMaxRatio;
}

Resampler::Resampler(double inputRateHz, double outputRateHz)
    : m_inputRateHz(inputRateHz)
    , m_outputRateHz(outputRateHz)
    , m_passThrough(inputRateHz == outputRateHz && supportsRates(inputRateHz, outputRateHz))
    , m_step(m_passThrough ? 1.0 : boundedStep(inputRateHz, outputRateHz))
{
    const double lowerNyquist = 0.5 * std::min(1.0, 1.0 / m_step); // cycles/input sample
    const double transition = (1.0 - kPassFraction) * lowerNyquist;
    m_cutoff = lowerNyquist - transition / 2.0;
    // Kaiser's estimate of window length for the attenuation.
    const double length = (kStopbandDb - 8.0) / (2.285 * 2.0 * M_PI * transition);
    m_halfTaps = m_passThrough ? 0 : static_cast<int>(std::ceil(length / 2.0));

    if (!m_passThrough) {
        m_tableSteps = kTableSteps / std::max(1.0, m_step);
        // Computing a kernel costs far more than the rest of a start.
        KernelCache &cache = KernelCache::instance();
        m_kernel = cache.find(m_step);
        if (!m_kernel)
            m_kernel = cache.keep(m_step, computeKernel());
        m_table = m_kernel->table;
        m_wholeStepTaps = m_kernel->wholeStepTaps;
    }
    reset();
}

void Resampler::reset()
{
    // Zeros before the first sample let output 0 stand for input time 0.
    m_history.assign(m_halfTaps, 0.0f);
    m_position = m_halfTaps;
}

std::shared_ptr<const Resampler::Kernel> Resampler::computeKernel() const
{
    // Kaiser's estimate of window shape for the attenuation.
    const double beta = 0.1102 * (kStopbandDb - 8.7);
    auto kernel = std::make_shared<Kernel>();
    std::vector<float> &table = kernel->table;
    const auto points = static_cast<int>(std::ceil(2 * m_halfTaps * m_tableSteps)) + 1;
    table.resize(points + 1, 0.0f); // one spare point for interpolation at the edge
    const double norm = besselI0(beta);
    for (int i = 0; i < points; ++i) {
        const double x = static_cast<double>(i) / m_tableSteps - m_halfTaps;
        const double ratio = x / m_halfTaps;
        // Lowered to reach zero at the ends, so that a tap landing on an
        // end counts the same whichever side of it rounding puts it.
        const double window =
            (besselI0(beta * std::sqrt(std::max(0.0, 1.0 - ratio * ratio))) - 1.0) /
            (norm - 1.0);
        const double arg = 2.0 * M_PI * m_cutoff * x;
        const double sinc = std::abs(arg) < 1e-12 ? 1.0 : std::sin(arg) / arg;
        table[i] = static_cast<float>(2.0 * m_cutoff * sinc * window);
    }
    if (m_step >= 1.0 && m_step == std::floor(m_step)) {
        kernel->wholeStepTaps.resize(static_cast<size_t>(2 * m_halfTaps + 1));
        for (int j = 0; j <= 2 * m_halfTaps; ++j)
            kernel->wholeStepTaps[static_cast<size_t>(j)] =
                interpolate(table, m_halfTaps, m_tableSteps, static_cast<double>(j - m_halfTaps));
    }
    return kernel;
}

float Resampler::tap(double offset) const
{
    return interpolate(m_table, m_halfTaps, m_tableSteps, offset);
}

void Resampler::process(std::span<const float> input, std::vector<float> &output)
{
    if (m_passThrough) {
        output.insert(output.end(), input.begin(), input.end());
        return;
    }
    m_history.insert(m_history.end(), input.begin(), input.end());
    const auto available = static_cast<double>(m_history.size());
    // The same products summed in the same order as below: the same output.
    if (!m_wholeStepTaps.empty()) {
        const size_t taps = m_wholeStepTaps.size();
        const auto step = static_cast<size_t>(m_step);
        auto first = static_cast<size_t>(m_position) - static_cast<size_t>(m_halfTaps);
        const float *weights = m_wholeStepTaps.data();
        while (first + taps <= m_history.size()) {
            const float *samples = m_history.data() + first;
            double sum = 0.0;
            for (size_t j = 0; j < taps; ++j)
                sum += samples[j] * weights[j];
            output.push_back(static_cast<float>(sum));
            m_position += m_step;
            first += step;
        }
    }
    while (m_position + m_halfTaps < available) {
        const auto first = static_cast<long long>(std::ceil(m_position - m_halfTaps));
        const auto last = static_cast<long long>(std::floor(m_position + m_halfTaps));
        double sum = 0.0;
        for (auto k = std::max<long long>(first, 0); k <= last; ++k)
            sum += m_history[static_cast<size_t>(k)] * tap(static_cast<double>(k) - m_position);
        output.push_back(static_cast<float>(sum));
        m_position += m_step;
    }
    // Keep only what later outputs still reach.
    const auto keepFrom = static_cast<long long>(std::floor(m_position - m_halfTaps));
    if (keepFrom > 0) {
        const auto drop = std::min<size_t>(static_cast<size_t>(keepFrom), m_history.size());
        m_history.erase(m_history.begin(), m_history.begin() + static_cast<std::ptrdiff_t>(drop));
        m_position -= static_cast<double>(drop);
    }
}

} // namespace platform
