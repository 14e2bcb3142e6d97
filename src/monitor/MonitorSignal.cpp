/*
 * Mixes the PSK signals of several calling stations with band-limited noise into one float track.
 * makeBandAudio generates a track per station, places each by its start time, makes noise matched
 * to the strongest track, adds the tracks and lowers the result if its peak is too high.
 * transmissionSeconds builds its signal from the same options helper, so idle time is counted
 * alike in both.
 */
#include "monitor/MonitorSignal.h"

#include "pskengine/PskSignal.h"

#include <algorithm>
#include <cmath>

namespace monitor {

namespace {

constexpr double kStationIdleSeconds = 0.5;
constexpr float kPeakBound = 0.9f;

double meanSquare(const std::vector<float> &samples)
{
    double sum = 0;
    for (const float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : sum / double(samples.size());
}

} // namespace

QString callingText(const QString &callsign)
{
    return QStringLiteral("CQ CQ CQ DE %1 %1 K").arg(callsign);
}

namespace {

pskengine::PskSignalOptions stationOptions(const QString &text, double frequencyHz)
{
    pskengine::PskSignalOptions options;
    options.code = 0;
    options.frequencyHz = frequencyHz;
    options.text = text.toLatin1().toStdString();
    options.idleSeconds = kStationIdleSeconds;
    return options;
}

} // namespace

double transmissionSeconds(const QString &text)
{
    return double(pskengine::generatePskSignal(stationOptions(text, 1000)).size()) /
           pskengine::kSignalRateHz;
}

std::vector<float> makeBandAudio(const BandAudio &band)
{
    const double rate = pskengine::kSignalRateHz;
    std::vector<std::vector<float>> tracks;
    std::vector<size_t> starts;
    size_t total = 0;
    double power = 0;
    for (const CallingStation &station : band.stations) {
        const QString text = station.text.isEmpty() ? callingText(station.callsign) : station.text;
        tracks.push_back(pskengine::generatePskSignal(stationOptions(text, station.frequencyHz)));
        starts.push_back(size_t((band.leadSeconds + station.startSeconds) * rate));
        total = std::max(total, starts.back() + tracks.back().size());
        // The strongest station sets the power that the noise is measured against.
        power = std::max(power, meanSquare(tracks.back()));
    }
    total += size_t(band.tailSeconds * rate);
    // Noise alone: added to a constant of the stations' power, then the
    // constant taken away again.
    const float level = float(std::sqrt(power));
    // The mean square of a constant is its square, so a buffer filled with the root of the power
    // carries exactly that power when the noise is added.
    std::vector<float> audio(total, level);
    pskengine::addBandLimitedNoise(audio, band.snrDb, band.seed);
    for (float &s : audio)
        s -= level;
    for (size_t i = 0; i < tracks.size(); ++i) {
        for (size_t n = 0; n < tracks[i].size(); ++n)
            audio[starts[i] + n] += tracks[i][n];
    }
    float peak = 0;
    for (const float s : audio)
        peak = std::max(peak, std::abs(s));
    // One factor for the whole track keeps stations and noise in proportion: a peak of 1.8 halves
    // every sample. Quieter audio is left as it is.
    if (peak > kPeakBound) {
        for (float &s : audio)
            s *= kPeakBound / peak;
    }
    return audio;
}

} // namespace monitor
