#pragma once

#include "common/Transceiver.h"

#include <QString>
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

// --- The configuration window's General and Display tabs ------------------------
// Loads the identity boxes from section General, asking for the station
// callsign while it is empty, and writes the Display tab's sample texts.
void InitializeCallsign();
void SaveStationCallsignParameter(); // trimmed
void SaveOpCallsignParameter();
void SaveOwnerCallsignParameter();
void SaveOpFirstNameParameter();
// The identification the transmitter looks for in the sent characters.
void SetIdentification(const QString &text);
QString GetIdentification();
void InitializeIdleTXStop();
void SaveIdleTXStop();
// The spectrum and vector displays' trace colour, 0x00BBGGRR.
qint32 GetSpectrumDisplayColor();
void SetSpectrumDisplayColor(qint32 color);
void InitializeSpectrumDisplayColor();
// The active receive channel 0-2.
qint16 ActiveChannel();

} // namespace PSKXcvr
} // namespace psk
