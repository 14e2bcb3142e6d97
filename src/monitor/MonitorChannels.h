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
// 16, 32 or 64 Hz for PSK31, PSK63, PSK125 (the lower on a tie); else -1.
qint16 GetClosestMonitorChannel(float x);
// The audio frequency (Hz) the next activation puts the pane's channel on:
// a channel's engine frequency, or a station's kHz turned back by the dial
// and the PSK offset (kept with no sideband set).
void SetSelectedHeardFreqFromChannel(qint16 channel);
void SetSelectedHeardFreq(double frequencyKHz);
double SelectedHeardFreq();
void SetSelectedHeardChannel(qint16 channel);
// Moves the channel's station into the current QSO pane: its text, a receive
// channel on SelectedHeardFreq, the QSO fields set up for the callsign (or
// the channel's sending station); with updateTX the transmitter follows.
void ActivateMonitoredChannel(qint16 channel, const QString &callsign, bool updateTX);
// "c1 de c2", "c1 de ?", "de c2" or "?"; "" outside 3-49.
QString GetMonitorTooltip(qint16 channel);

} // namespace psk::PSKXcvr
