#pragma once

// The broadband monitor's channel records and the services the tuning
// display reaches, as their least form: records that tests set, and a
// nearest-marker search over them, until the monitor's own work fills them.

#include <QString>
#include <QtGlobal>

#include <array>

namespace psk::PSKXcvr {

inline constexpr qint16 kFirstMonitorChannel = 3;
inline constexpr qint16 kMonitorChannels = 47; // channels 3-49

struct MonitorChannelRecord
{
    qint16 state = 0; // 0 idle, 2 decoding, 3 fading
    qint16 ticks = 0;
    double Frequency = 0;        // audio Hz
    qint16 quality = 0;
    qint16 strength = 0;
    float markerPosition = -1.0f; // pixel x on the tuning display; -1 none
    QString text;
    QString Call1;
    QString Call2;
    qint16 captureState = 0;
    qint16 inactivity = 0;
};

// Index: channel - 3.
std::array<MonitorChannelRecord, kMonitorChannels> &MonitorChannelArray();
// Rows are the five slots, columns channel - 3.
std::array<std::array<qint16, kMonitorChannels>, 5> &MonitorStrengthSamples();
// The channel 3-49 whose marker is nearest x (marker-strip units) within
// 16, 32 or 64 Hz for PSK31, PSK63, PSK125; else -1.
qint16 GetClosestMonitorChannel(float x);
void SetSelectedHeardFreqFromChannel(qint16 channel);
void ActivateMonitoredChannel(qint16 channel, const QString &callsign, bool flag);
QString GetMonitorTooltip(qint16 channel);

} // namespace psk::PSKXcvr
