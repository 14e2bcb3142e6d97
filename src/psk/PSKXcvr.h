#pragma once

#include "common/Transceiver.h"

#include <QtGlobal>

namespace psk {

// The PSK transceiver. Until its own work fills it, every operation records
// its call in the call journal and does nothing else.
namespace PSKXcvr {

void Initialize();
void Enable();
void Disable();
void Terminate();

void StartTransmit();
void StopTransmit();
void AbortTransmit();
void TransmitCharacter(qint16 code);
bool Transmitting();
// What Transmitting answers until the module's own work keeps the state.
void SetTransmitting(bool transmitting);

void SelectActiveChannel(qint16 channel, bool copyToTransmit);
void SetReceiveModulation();
void SetOptimalTXFrequency();
void SetOptimalRcvFrequency();
bool PTTandSoundCardAvailable();
// What the probe answers until the module's own work probes the ports.
void SetPTTandSoundCardAvailable(bool available);

void ClearReceiveDisplay();
void DrawFrequencyScale();
void UpdateTransmitPanelCaption();

// The broadband monitor's channels (3 to 49).
void UpdateMonitorModulation();
void ScanMonitorChannels();
void MonitorTimerTick();
void OptRestoreSearchAFC();

// The operations above as the common transceiver interface; clearing the
// transmit buffer goes straight to the engine.
common::Transceiver &transceiver();

} // namespace PSKXcvr
} // namespace psk
