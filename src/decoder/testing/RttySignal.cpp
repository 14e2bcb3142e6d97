/*
 * Makes RTTY test signals and measures them. Text becomes five-bit codes, the codes become a
 * two-tone waveform in doubles, and an HF channel or noise can be laid over it before it is
 * rounded to 16 bits and written as a .wav file. Noise levels are worked out from the signal's
 * amplitude, so the caller has to pass the amplitude used for the modulation. The random parts
 * take a seed, so a run can be repeated. ToneChanges goes the other way, from samples back to the
 * times where the tone changes.
 */
#include "decoder/testing/RttySignal.h"

#include <QFile>
#include <QHash>

#include <kiss_fftr.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace decoder::signal {

namespace {

constexpr int kLetters = 31;
constexpr int kFigures = 27;
constexpr int kSpace = 4;
// Signal-to-noise ratios are stated for the noise in this bandwidth, whatever band the noise
// really fills.
constexpr double kSnrBandwidthHz = 3000.0;
constexpr std::size_t kRiseSamples = 480; // 10 ms
constexpr std::size_t kFallSamples = 480;  // 10 ms
// Mark sent after the text before the carrier drops: two characters.
constexpr double kUnkeyMarkBits = 15.0;

// ITA2 with the common US figures, LSB = first data bit.
const QHash<QChar, int> &letterCodes()
{
    static const QHash<QChar, int> codes = [] {
        // Indexed by code, so a zero byte inside the string is just a place without a character.
        // Blank, CR and LF stay out of the map because Ita2Encode handles them itself.
        const char *order = "\0E\nA SIU\rDRJNFCKTZLWHYPQOBG\0MXV";
        QHash<QChar, int> map;
        for (int code = 1; code < 31; ++code)
            if (order[code] != '\0' && order[code] != ' ' && order[code] != '\n'
                && order[code] != '\r')
                map.insert(QLatin1Char(order[code]), code);
        return map;
    }();
    return codes;
}

const QHash<QChar, int> &figureCodes()
{
    static const QHash<QChar, int> codes = [] {
        // The zero is written with three octal digits so that the 3 after it stays a character of
        // its own: "\03" would be a single byte.
        const char *order = "\0003\n- \a87\r$4',!:(5+)2#6019?&\0./;";
        QHash<QChar, int> map;
        for (int code = 1; code < 31; ++code) {
            const char c = order[code];
            if (c != '\0' && c != ' ' && c != '\n' && c != '\r' && c != '\a')
                map.insert(QLatin1Char(c), code);
        }
        return map;
    }();
    return codes;
}

// A sine of amplitude A has the power A * A / 2. Amplitude 1000 at 10 dB gives 500000 / (10 *
// 3000), about 16.7 per Hz.
double noiseDensity(double snrDb, double signalAmplitude)
{
    const double signalPower = signalAmplitude * signalAmplitude / 2.0;
    return signalPower / (std::pow(10.0, snrDb / 10.0) * kSnrBandwidthHz);
}

void scaleToPower(std::vector<double> &noise, double power)
{
    double sum = 0.0;
    for (const double v : noise)
        sum += v * v;
    // Empty or silent noise is left as it is, since the gain would divide by zero.
    const double measured = noise.empty() ? 0.0 : sum / noise.size();
    if (measured <= 0.0)
        return;
    const double gain = std::sqrt(power / measured);
    for (double &v : noise)
        v *= gain;
}

} // namespace

// Characters found in neither table are dropped. "A1 2" gives 31, 3, 27, 23, 4, 27, 19: a letters
// shift to begin with, and the figures shift repeated after the blank.
std::vector<int> Ita2Encode(const QString &text)
{
    std::vector<int> codes{kLetters};
    bool figures = false;
    for (const QChar raw : text) {
        const QChar c = raw.toUpper();
        if (c == u' ') {
            codes.push_back(kSpace);
            figures = false; // the receiver unshifts on a space
        } else if (c == u'\n') {
            codes.push_back(8);
            codes.push_back(2);
        } else if (letterCodes().contains(c)) {
            if (figures)
                codes.push_back(kLetters);
            figures = false;
            codes.push_back(letterCodes().value(c));
        } else if (figureCodes().contains(c)) {
            if (!figures)
                codes.push_back(kFigures);
            figures = true;
            codes.push_back(figureCodes().value(c));
        }
    }
    return codes;
}

std::vector<double> AfskModulate(const std::vector<int> &codes, const RttyTone &tone,
                                 double leadMarkSeconds, double tailMarkBits)
{
    const double bitSamples = kRateHz / tone.baud;
    const double markHz = tone.swapTones ? tone.markHz + tone.shiftHz : tone.markHz;
    const double spaceHz = tone.swapTones ? tone.markHz : tone.markHz + tone.shiftHz;
    std::vector<double> out;
    out.reserve(std::size_t((leadMarkSeconds * kRateHz) + codes.size() * 7.5 * bitSamples + 16));
    // Carried over from element to element, so the wave does not jump where the tone changes.
    double phase = 0.0; // cycles
    // Element ends are summed as fractions and the sample count follows them, so rounding does not
    // build up: ten bits of 1056.1 samples end at 10561, not at ten times 1057.
    double end = 0.0;   // sample time where the current element ends
    auto element = [&](bool mark, double lengthSamples) {
        end += lengthSamples;
        const double step = (mark ? markHz : spaceHz) / kRateHz;
        while (double(out.size()) < end) {
            out.push_back(tone.amplitude * std::sin(2.0 * std::numbers::pi * phase));
            phase += step;
            phase -= std::floor(phase);
        }
    };
    element(true, leadMarkSeconds * kRateHz);
    for (const int code : codes) {
        // A space as start bit, five data bits with the lowest first and 1 as mark, then 1.5 bits
        // of mark: 7.5 bits per code. E, code 1, has one mark and four spaces between start and
        // stop.
        element(false, bitSamples);
        for (int bit = 0; bit < 5; ++bit)
            element(((code >> bit) & 1) != 0, bitSamples);
        element(true, 1.5 * bitSamples);
    }
    const std::size_t textEnd = out.size();
    element(true, tailMarkBits * bitSamples);
    // The carrier rises over a few milliseconds, as a transmitter's would,
    // instead of clicking on; it falls over the mark after the text.
    auto raisedCosine = [](std::size_t i, std::size_t n) {
        return 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(n));
    };
    const std::size_t rise = std::min<std::size_t>(kRiseSamples, textEnd / 2);
    for (std::size_t i = 0; i < rise; ++i)
        out[i] *= raisedCosine(i, rise);
    // The fall stays inside the tail mark, so the text keeps its level. Without a tail it is one
    // sample long, which avoids a division by zero and sets the last sample to 0.
    const std::size_t fall = std::max<std::size_t>(std::min(kFallSamples, out.size() - textEnd), 1);
    for (std::size_t i = 0; i < fall && i < out.size(); ++i)
        out[out.size() - 1 - i] *= raisedCosine(i, fall);
    return out;
}

std::vector<double> RttyFixture(const QString &text, const RttyTone &tone, double leadMarkSeconds,
                                double tailSilenceSeconds)
{
    std::vector<double> out = AfskModulate(Ita2Encode(text), tone, leadMarkSeconds, kUnkeyMarkBits);
    out.resize(out.size() + std::size_t(tailSilenceSeconds * kRateHz), 0.0);
    return out;
}

// Joins words of 1 to 7 characters, about a third of them in figures, with single blanks. The
// length is exact, so the last word may be cut short or the text may end in a blank.
QString RandomRttyText(unsigned seed, int characters)
{
    std::mt19937 random(seed);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QString figures = QStringLiteral("0123456789-?/.,");
    QString text;
    while (text.size() < characters) {
        if (!text.isEmpty())
            text.append(u' ');
        const bool figureWord = random() % 3 == 0;
        const int length = 1 + int(random() % 7);
        const QString &pool = figureWord ? figures : letters;
        for (int i = 0; i < length && text.size() < characters; ++i)
            text.append(pool.at(int(random() % pool.size())));
    }
    return text;
}

std::vector<double> ThroughHfChannel(const std::vector<double> &signal,
                                     const pskengine::HfChannelModel &channel, std::uint64_t seed)
{
    const std::vector<float> in(signal.begin(), signal.end());
    const std::vector<float> out =
        pskengine::applyHfChannel(in, pskengine::designHfChannel(channel, kRateHz), seed);
    return {out.begin(), out.end()};
}

std::vector<double> BandLimitedNoise(std::size_t samples, double snrDb, double signalAmplitude,
                                     unsigned seed, double lowHz, double highHz)
{
    // Shaped in the frequency domain: a Gaussian spectrum inside the band only.
    std::size_t n = 2;
    // The transform length is a power of two: 100000 samples are cut from 131072.
    while (n < samples)
        n *= 2;
    std::mt19937 random(seed);
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    std::vector<kiss_fft_cpx> spectrum(n / 2 + 1, kiss_fft_cpx{0.0f, 0.0f});
    const double binHz = double(kRateHz) / n;
    for (std::size_t k = 1; k < spectrum.size(); ++k) {
        const double f = k * binHz;
        if (f >= lowHz && f <= highHz)
            spectrum[k] = {gauss(random), gauss(random)};
    }
    std::vector<float> time(n);
    kiss_fftr_cfg cfg = kiss_fftr_alloc(int(n), 1, nullptr, nullptr);
    kiss_fftri(cfg, spectrum.data(), time.data());
    kiss_fftr_free(cfg);

    std::vector<double> noise(time.begin(), time.begin() + samples);
    // Scaled after the cut, so the returned samples have the exact power and the transform's own
    // scaling does not matter. A band 1000 Hz wide gets a third of the noise power that the ratio
    // counts in 3000 Hz.
    scaleToPower(noise, noiseDensity(snrDb, signalAmplitude) * (highHz - lowHz));
    return noise;
}

std::vector<double> WhiteNoise(std::size_t samples, double snrDb, double signalAmplitude,
                               unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<double> noise(samples);
    for (double &v : noise)
        v = gauss(random);
    // The noise reaches up to half the sampling rate. At 48000 Hz that is 24000 Hz, so its total
    // power is eight times the part counted in 3000 Hz.
    scaleToPower(noise, noiseDensity(snrDb, signalAmplitude) * (kRateHz / 2.0));
    return noise;
}

void AddInto(std::vector<double> &signal, const std::vector<double> &noise)
{
    const std::size_t n = std::min(signal.size(), noise.size());
    for (std::size_t i = 0; i < n; ++i)
        signal[i] += noise[i];
}

std::vector<std::int16_t> ToPcm16(const std::vector<double> &signal)
{
    std::vector<std::int16_t> out(signal.size());
    // The limits are applied before the conversion, because converting a double outside the 16-bit
    // range is undefined. 40000 becomes 32767.
    for (std::size_t i = 0; i < signal.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(std::nearbyint(signal[i]), -32768.0, 32767.0));
    return out;
}

bool WriteWav(const QString &path, const std::vector<std::int16_t> &interleaved, int rateHz,
              int channels, int subFormat)
{
    SF_INFO info{};
    info.samplerate = rateHz;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | (subFormat != 0 ? subFormat : SF_FORMAT_PCM_16);
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t frames = sf_count_t(interleaved.size() / std::size_t(channels));
    const bool ok = sf_writef_short(file, interleaved.data(), frames) == frames;
    // The close stands first so that the file is released even after a short write.
    return sf_close(file) == 0 && ok;
}

bool WriteWav(const QString &path, const std::vector<double> &signal, int rateHz)
{
    return WriteWav(path, ToPcm16(signal), rateHz, 1);
}

std::vector<double> ToneChanges(const std::vector<std::int16_t> &x, int rateHz, double middleHz)
{
    std::vector<double> crossings;
    // A straight line places the crossing between two samples: -100 followed by 300 puts it a
    // quarter of the way.
    for (std::size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0)
            crossings.push_back(double(i - 1) + double(-x[i - 1]) / double(x[i] - x[i - 1]));
    std::vector<double> changes;
    double lastF = 0.0, lastT = 0.0;
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        const double period = crossings[i] - crossings[i - 1];
        // An interval longer than 1 ms, below 1000 Hz, does not count as a tone. It leaves lastF
        // and lastT alone, so the next period is compared with the last one before the gap.
        if (period > rateHz / 1000.0)
            continue;
        const double f = rateHz / period;
        const double t = (crossings[i] + crossings[i - 1]) / 2.0;
        // A change needs periods on opposite sides of the middle. From 2125 to 2295 Hz with the
        // middle at 2210, the share is 85 / 170, so the change lies halfway between the centres of
        // the two periods.
        if (lastF != 0.0 && (lastF - middleHz) * (f - middleHz) < 0.0)
            changes.push_back(lastT + (middleHz - lastF) / (f - lastF) * (t - lastT));
        lastF = f;
        lastT = t;
    }
    return changes;
}

} // namespace decoder::signal
