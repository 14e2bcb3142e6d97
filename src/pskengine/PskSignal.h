#pragma once

#include "common/SharedTypes.h"
#include "pskengine/HfChannel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pskengine {

// A test signal from the engine's own transmitter: idle, the text, idle,
// then the transmission's normal end, at 8000 Hz; optionally through an HF
// channel, then in white Gaussian noise band-limited to 300-3300 Hz.
struct PskSignalOptions
{
    int code = 0; // the engine's transmit mode code
    double frequencyHz = 1000.0;
    std::string text;            // single-byte characters
    double idleSeconds = 2.0;    // before and after the text
    std::optional<double> idleAfterSeconds; // after the text, when it differs
    std::optional<double> snrDb; // in 3 kHz against the mean (faded) power; none: no noise
    std::uint64_t seed = 1;      // the noise's
    double clockPpm = 0.0;
    std::optional<HfChannelModel> channel;
    std::uint64_t channelSeed = 1; // the fading's: the same at every SNR
};

struct PskTestSignal
{
    std::vector<float> samples;
    // Where each character of the text ended, in samples.
    std::vector<long long> characterEnds;
    // With a channel: its power gain at the carrier for every sample (mean 1).
    std::vector<float> channelGain;
};

constexpr double kSignalRateHz = common::kEngineRateHz;

// "bpsk31", "qpsk63", ... "qpsk125", with LSB for QPSK; nullopt for others.
std::optional<int> transmitCodeFor(std::string_view mode, bool lsb);

std::vector<float> generatePskSignal(const PskSignalOptions &options);
PskTestSignal generatePskTestSignal(const PskSignalOptions &options);

// Adds the noise in place; one seed gives one noise. The sum is scaled down
// when it would clip.
void addBandLimitedNoise(std::vector<float> &samples, double snrDb, std::uint64_t seed);

// Characters inserted, dropped or changed between a decoded text and the sent
// one: the count behind a character error rate.
size_t editDistance(const std::string &a, const std::string &b);
// The sent characters that a shortest edit from sent to decoded drops or
// changes (characters only inserted lose none), by index into sent, ascending.
std::vector<size_t> lostCharacters(const std::string &decoded, const std::string &sent);

} // namespace pskengine
