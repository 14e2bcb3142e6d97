#pragma once

// Band audio of several PSK stations calling at once in noise, for the
// monitor's real-audio tests and its benchmark.

#include <QString>

#include <cstdint>
#include <vector>

namespace monitor {

struct CallingStation
{
    QString callsign;
    double frequencyHz = 1000;
    double startSeconds = 0; // after the lead
    QString text;            // empty: "CQ CQ CQ DE <call> <call> K"
};

struct BandAudio
{
    std::vector<CallingStation> stations;
    double leadSeconds = 3;  // noise alone before
    double tailSeconds = 5;  // and after the last station
    double snrDb = 10;       // each station against the noise in 3 kHz
    std::uint64_t seed = 1;
};

// BPSK31 at the engine's rate; the stations start together after the lead
// unless told otherwise, and the whole is scaled below full scale.
std::vector<float> makeBandAudio(const BandAudio &band);

QString callingText(const QString &callsign);

// How long a station takes to send the text, idle before and after included.
double transmissionSeconds(const QString &text);

} // namespace monitor
