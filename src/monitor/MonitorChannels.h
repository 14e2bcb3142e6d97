#pragma once

// What the tuning display reaches of the broadband monitor, as its least
// form: strength samples that tests set and a nearest-marker search over
// the channel records, until the monitor's own work fills them.

#include "psk/PSKXcvr.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace psk::PSKXcvr {

// Rows are the five slots, columns channel - 3.
std::array<std::array<qint16, kMonitorChannels>, 5> &MonitorStrengthSamples();
// The channel 3-49 whose marker is nearest x (marker-strip units) within
// 16, 32 or 64 Hz for PSK31, PSK63, PSK125; else -1.
qint16 GetClosestMonitorChannel(float x);
void SetSelectedHeardFreqFromChannel(qint16 channel);
void ActivateMonitoredChannel(qint16 channel, const QString &callsign, bool flag);
QString GetMonitorTooltip(qint16 channel);

} // namespace psk::PSKXcvr
