// The transmitter's symbol clock over long runs: ten minutes each of BPSK31,
// BPSK63 and BPSK125 idle, made by the engine on the virtual sample clock
// into a WAV file, with clock adjustments of 0, +100 and -100 ppm. Every
// reversal is located (the zero crossing of the baseband in mid-symbol) and
// the symbol rate fitted over the run and over each half.
// Target: within 1 ppm of nominal / (1 + adjustment), no drift growing.

#include "BenchHelp.h"
#include "common/SharedTypes.h"
#include "platform/AudioDevices.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "pskengine/MessageSink.h"
#include "pskengine/SoundCardEngine.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

namespace {
// Each case runs the engine from a virtual clock into a WAV file, reads the file back and measures
// it without help from the engine. reversalTimes turns the samples into fractional crossing
// positions, and fitPeriod turns those into a symbol period for the whole run and for each half.
// main compares the whole-run rate with the expected one and the two halves with each other. Every
// case has its own devices, clock, sink and engine but reuses the one file name, so a case must be
// stopped and read before the next starts.
const char kUsage[] =
    "usage: psk_tx_clock\n"
    "Ten minutes each of BPSK31, BPSK63 and BPSK125 idle at clock adjustments of\n"
    "0 and +-100 ppm: the fitted symbol rate within 1 ppm of nominal, no drift;\n"
    "exit status 1 when not.\n";
} // namespace

namespace {

constexpr double kRateHz = common::kEngineRateHz;
constexpr double kCarrierHz = 1000.0;
// A short run still has plenty to fit: 20 s of BPSK31 at 31.25 Bd is 625 symbols.
const double kRunSeconds = fullOrShort(600.0, 20.0);

// Drops whatever the engine reports; the measurement uses the file alone.
class QuietSink final : public pskengine::MessageSink
{
public:
    void beginRun(qint32) override {}
    void post(quint32, qint32, qint32, qint64) override {}
    void endRun() override {}
};

struct Fit
{
    double period = 0.0;        // samples per symbol
    double worstResidual = 0.0; // samples
};

// Least squares t = a + k x period over crossings [from, to).
Fit fitPeriod(const std::vector<double> &times, size_t from, size_t to)
{
    // Needs at least two crossings, or the divisor of the period is zero. The index is the symbol
    // number, so a missed crossing would shift all later ones. For times 10, 20, 30 the sums are
    // sk 3, st 60, skk 5, skt 80: the period is (240 - 180) / (15 - 9) = 10 and the offset (60 -
    // 30) / 3 = 10.
    const double n = static_cast<double>(to - from);
    double sk = 0, st = 0, skk = 0, skt = 0;
    for (size_t i = from; i < to; ++i) {
        const double k = static_cast<double>(i - from);
        sk += k;
        st += times[i];
        skk += k * k;
        skt += k * times[i];
    }
    Fit fit;
    fit.period = (n * skt - sk * st) / (n * skk - sk * sk);
    const double offset = (st - fit.period * sk) / n;
    for (size_t i = from; i < to; ++i) {
        const double residual = times[i] - offset - fit.period * static_cast<double>(i - from);
        fit.worstResidual = std::max(fit.worstResidual, std::abs(residual));
    }
    return fit;
}

// Mid-symbol zero crossings of idle reversals, in samples.
std::vector<double> reversalTimes(const std::vector<float> &x, double carrierHz)
{
    // Mix down and low-pass (Hann-windowed sinc, 300 Hz).
    constexpr int kTaps = 129;
    // The odd tap count gives a symmetric filter with a centre tap, so its delay is exactly 64
    // samples.
    std::vector<double> taps(kTaps);
    double gain = 0.0;
    for (int n = 0; n < kTaps; ++n) {
        const int k = n - kTaps / 2;
        const double cutoff = 300.0 / kRateHz;
        // At k = 0 the quotient would be 0/0; twice the cutoff is its limit.
        const double sinc = k == 0 ? 2.0 * cutoff : std::sin(2.0 * M_PI * cutoff * k) / (M_PI * k);
        // The +1 terms keep the end taps above zero; the centre, n = 64, gives 65/130 and the full
        // weight 1.
        taps[n] = sinc * 0.5 * (1.0 - std::cos(2.0 * M_PI * (n + 1) / (kTaps + 1)));
        gain += taps[n];
    }
    // Mixing a real carrier down leaves half its amplitude at zero frequency; the factor 2
    // restores it.
    std::vector<std::complex<double>> mixed(x.size());
    for (size_t n = 0; n < x.size(); ++n)
        mixed[n] =
            static_cast<double>(x[n]) * std::polar(2.0, -2.0 * M_PI * carrierHz * n / kRateHz);
    std::vector<std::complex<double>> baseband(x.size());
    // Starting at kTaps keeps n - k from going below zero. Storing at n - 64 takes out the filter
    // delay, so crossings stay in file positions; both ends of the baseband remain zero.
    for (size_t n = kTaps; n < x.size(); ++n) {
        std::complex<double> sum;
        for (int k = 0; k < kTaps; ++k)
            sum += taps[k] * mixed[n - k];
        baseband[n - kTaps / 2] = sum / gain;
    }
    // BPSK lies on one line: turn it onto the real axis.
    std::complex<double> squares;
    for (const auto &z : baseband)
        squares += z * z;
    // Squaring removes the sign of each symbol and doubles the phase, so half the angle of the sum
    // is the line's direction. The half turn left open flips every sign but moves no crossing.
    const std::complex<double> turn = std::polar(1.0, -std::arg(squares) / 2.0);
    std::vector<double> times;
    double previous = 0.0;
    // The bound is written as a sum because size() - kTaps would wrap round for a short input.
    for (size_t n = kTaps; n + kTaps < baseband.size(); ++n) {
        const double value = (baseband[n] * turn).real();
        // The first pass has no previous value yet, and tiny sign changes near silence are
        // ignored. The crossing is interpolated: from 0.3 to -0.1 it lies 0.3 / 0.4 = 0.75 of a
        // sample after n - 1.
        if (n > kTaps && (previous < 0.0) != (value < 0.0) && std::abs(previous - value) > 1e-3)
            times.push_back(static_cast<double>(n - 1) + previous / (previous - value));
        previous = value;
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "psk_tx_clock: no temporary folder\n");
        return 1;
    }
    std::printf("%-8s %8s %14s %14s %10s %12s %12s\n", "mode", "adj ppm", "expected Bd",
                "measured Bd", "error ppm", "drift ppm", "worst res.");
    bool allWithin = true;
    // The code selects both the mode sent and the nominal baud expected, so the two cannot
    // disagree.
    const struct
    {
        const char *name;
        int code;
    } modes[] = {{"BPSK31", 0}, {"BPSK63", 8}, {"BPSK125", 16}};
    for (const auto &mode : modes) {
        for (const int adjustment : {0, 100, -100}) {
            const QString path = dir.filePath(QStringLiteral("idle.wav"));
            platform::AudioDevices devices(nullptr);
            const int input = devices.addVirtualDevice(QStringLiteral("loopback")).input;
            const int output = devices.addVirtualDevice(QStringLiteral("file:") + path).output;
            platform::VirtualSampleClock clock(true);
            QuietSink sink;
            pskengine::SoundCardEngine engine({&devices, &clock, &sink, nullptr});
            if (engine.fnStartRXTXSoundCard(1, input, output, 3) != 0) {
                std::fprintf(stderr, "psk_tx_clock: the engine did not start\n");
                return 1;
            }
            // Set before the transmission starts, so that one rate applies from the first symbol
            // on.
            engine.fnSetClockErrorAdjustment(adjustment);
            engine.fnSetTXFrequency(static_cast<int>(kCarrierHz));
            engine.fnStartTX(mode.code);
            clock.runUntil(static_cast<qint64>(kRunSeconds * kRateHz));
            engine.fnStopSoundCard();

            const std::vector<float> samples = platform::readWavMono(path);
            // At +100 ppm the scale is 1.0001: BPSK31 is expected at about 31.246875 Bd, and the
            // carrier is looked for near 999.9 Hz.
            const double scale = 1.0 + adjustment * 1e-6;
            // In file samples the carrier sits at f / (1 + adj) too.
            std::vector<double> times = reversalTimes(samples, kCarrierHz / scale);
            // At least 99 crossings remain after the first is dropped, so each half has 49 or more
            // to fit.
            if (times.size() < 100) {
                std::fprintf(stderr, "psk_tx_clock: no reversals found\n");
                return 1;
            }
            times.erase(times.begin()); // the rise from silence
            const Fit whole = fitPeriod(times, 0, times.size());
            const Fit first = fitPeriod(times, 0, times.size() / 2);
            const Fit second = fitPeriod(times, times.size() / 2, times.size());
            const double expected = common::PskModeCode::parse(mode.code)->baud() / scale;
            const double measured = kRateHz / whole.period;
            const double errorPpm = (measured / expected - 1.0) * 1e6;
            // Positive when the first half has the longer period, that is, when the symbols get
            // faster.
            const double driftPpm = (first.period / second.period - 1.0) * 1e6;
            // Both limits apply to every case; the worst residual is only printed.
            allWithin = allWithin && std::abs(errorPpm) < 1.0 && std::abs(driftPpm) < 1.0;
            std::printf("%-8s %8d %14.9f %14.9f %10.4f %12.4f %10.4f smp\n", mode.name, adjustment,
                        expected, measured, errorPpm, driftPpm, whole.worstResidual);
            // With the break below, a short run covers just BPSK31 at 0 ppm.
            if (shortRun())
                break;
        }
        if (shortRun())
            break;
    }
    std::printf("%s\n", allWithin ? "all within 1 ppm, no drift" : "OUTSIDE the 1 ppm target");
    return judged(allWithin);
}
