#pragma once

// What the tuning display's marker strip reaches of the broadband monitor:
// the nearest-marker search over the channel records and the activation of
// a monitored station.

#include "psk/PSKXcvr.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace psk::PSKXcvr {

// The channel 3-49 whose marker is nearest x (marker-strip units) within
// 16, 32 or 64 Hz for PSK31, PSK63, PSK125; else -1.
qint16 GetClosestMonitorChannel(float x);
void SetSelectedHeardFreqFromChannel(qint16 channel);
void SetSelectedHeardFreq(double frequencyKHz);
void ActivateMonitoredChannel(qint16 channel, const QString &callsign, bool flag);
QString GetMonitorTooltip(qint16 channel);

} // namespace psk::PSKXcvr
