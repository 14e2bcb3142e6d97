#pragma once

#include "common/SharedTypes.h"
#include "pskengine/HfChannel.h"

#include <QString>

#include <cstdint>
#include <vector>

// Test signals for the receive chain: ITA2 RTTY as continuous-phase AFSK,
// seeded text and band-limited noise, and WAV files of them. Shared by the
// tests and the benchmarks.
namespace decoder::signal {

constexpr double kBaud45 = 1000.0 / 22.0; // 45.45 baud: 22 ms bits
constexpr double kBaud50 = 50.0;
constexpr double kBaud75 = 75.0;
constexpr int kRateHz = common::kSoundCardRateHz;

struct RttyTone
{
    double markHz = 2125.0;
    double shiftHz = 170.0; // space = mark + shift
    double baud = kBaud45;
    double amplitude = 8000.0; // peak, in 16-bit units
    bool swapTones = false;    // send mark on the space tone and the other way round
};

// ITA2 codes (bit 0 sent first) for text: letters shift first, a shift code
// whenever the case changes, and figures shift again after every space while
// in figures (receivers fall back to letters on a space). Characters without
// a code are skipped.
std::vector<int> Ita2Encode(const QString &text);

// Continuous-phase AFSK at 48 kHz: each code as a start bit, five data bits
// and 1.5 stop bits, between leadMarkSeconds and tailMarkBits of steady mark.
// The carrier rises and falls over 10 ms at either end.
std::vector<double> AfskModulate(const std::vector<int> &codes, const RttyTone &tone,
                                 double leadMarkSeconds, double tailMarkBits = 0.0);

// The usual fixture: leadMarkSeconds of mark, the text, two characters of
// mark while the transmitter unkeys, then silence.
std::vector<double> RttyFixture(const QString &text, const RttyTone &tone,
                                double leadMarkSeconds = 1.0, double tailSilenceSeconds = 2.0);

// Seeded words of letters or of figures, separated by single spaces.
QString RandomRttyText(unsigned seed, int characters);

// Gaussian noise band-limited to lowHz..highHz, scaled so that a tone of the
// given peak amplitude has snrDb against the noise in a 3000 Hz bandwidth.
std::vector<double> BandLimitedNoise(std::size_t samples, double snrDb, double signalAmplitude,
                                     unsigned seed, double lowHz = 200.0, double highHz = 3500.0);
// The same with white noise over the whole band (0..24 kHz).
std::vector<double> WhiteNoise(std::size_t samples, double snrDb, double signalAmplitude,
                               unsigned seed);

void AddInto(std::vector<double> &signal, const std::vector<double> &noise);

// The signal (at kRateHz) through an HF channel, aligned with the input and
// as long; one seed gives one fading. The channel's mean power gain is 1, so
// noise scaled to the tone's amplitude then stands against the mean faded
// power.
std::vector<double> ThroughHfChannel(const std::vector<double> &signal,
                                     const pskengine::HfChannelModel &channel, std::uint64_t seed);

// The times (in samples) where a two-tone recording changes tone: its
// frequency, from the intervals between rising zero crossings, passes
// middleHz (the middle of a glide). Silence (periods over 1 ms) is skipped.
std::vector<double> ToneChanges(const std::vector<std::int16_t> &x, int rateHz, double middleHz);

// Rounds and clips to 16 bits.
std::vector<std::int16_t> ToPcm16(const std::vector<double> &signal);

// Writes interleaved samples through libsndfile; format is a libsndfile
// sub-format (SF_FORMAT_PCM_16 when 0). False when the file cannot be written.
bool WriteWav(const QString &path, const std::vector<std::int16_t> &interleaved, int rateHz,
              int channels, int subFormat = 0);
bool WriteWav(const QString &path, const std::vector<double> &signal, int rateHz = kRateHz);

} // namespace decoder::signal
