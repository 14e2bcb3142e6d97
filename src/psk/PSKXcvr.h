#pragma once

#include "common/Transceiver.h"

#include <QString>
#include <QtGlobal>

namespace psk {

// The PSK transceiver: its lifecycle on the engine, the engine's messages,
// the received-character rings, status and IMD. The operations of its later
// work (transmit, channels, settings, displays, offsets) do nothing yet;
// those that others call record their calls in the call journal.
namespace PSKXcvr {

// --- Lifecycle ---------------------------------------------------------------------
void Initialize();
void Enable();
void Disable();
void Terminate();
bool GetPSKEnabled();
bool GetInterceptionStarted();
void InitializeNewCharBuffer();
void InitializeTimers();
void InitializeSettings();
void InitializeIdentificationTimer(qint16 pane);
void InitializeIdentificationTimers();
void InitializeQSOPaneCombo();
void SetPSKControlVisibility(bool visible);
void SetPaneEnabled(qint16 pane, bool flag);
qint16 GetSideband(); // -1 not set, 0 LSB, 1 USB

// --- Engine messages, rings, status and IMD --------------------------------------
// Channel -1 is the echo of a transmitted character, 0-2 the receive channels.
// A code 0 is dropped: the reader takes 0 for an empty ring.
void SaveNewChar(qint32 character, qint32 channel);
// The next character of the channel, or 0 when it holds none.
qint32 GetNewChar(qint32 channel);
// Whether GetNewChar would give a character; reads nothing.
bool HoldsNewChar(qint32 channel);
void SaveNewStatus(qint32 status);
void HandleNewStatus();
void SaveNewIMD(qint32 reading, qint32 channel);
void HandleNewIMDInfo();
void ClearIMDInfo();
void ResetPeakImd();
// Logs "from PSKCore.DLL: " and the text whether or not debugging is on.
void ReportError(const QString &text);

// --- Transmit -----------------------------------------------------------------------
void StartTransmit();
void StopTransmit();
void AbortTransmit();
void TransmitCharacter(qint16 code);
bool Transmitting();
// What Transmitting answers until the module's own work keeps the state.
void SetTransmitting(bool transmitting);
void SetTransmit();
void SetReceive();

// --- Receive channels -------------------------------------------------------------
// Makes the channel active unless transmitting.
void SelectActiveChannel(qint16 channel, bool copyToTransmit);
qint16 ActiveChannel();
void SetReceiveModulation();
void SetOptimalTXFrequency();
void SetOptimalRcvFrequency();
bool PTTandSoundCardAvailable();
// What the probe answers until the module's own work probes the ports.
void SetPTTandSoundCardAvailable(bool available);
void UpdateXCVRMode(qint16 sideband);

// The signal bar and the tuning display after a data message.
void UpdateSignalQuality(qint32 level);
void Update();

void ClearReceiveDisplay();
void DrawFrequencyScale();
void UpdateTransmitPanelCaption();

// --- The broadband monitor's channels (3 to 49) -------------------------------------
void UpdateMonitorModulation();
void ScanMonitorChannels();
void MonitorTimerTick();
void OptRestoreSearchAFC();
void SaveMonitorChar(qint32 character, qint32 channel);
void HandleNewMonitorChar();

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

// The tuning display's scale of 1024 x 64 units, after every layout;
// recorded in the call journal until the tuning display's work fills it.
void InitializeWaterfallSpectrum();

} // namespace PSKXcvr
} // namespace psk
