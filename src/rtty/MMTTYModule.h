#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace rtty {

// The link to the outside RTTY engine program. Until its own work fills it,
// every operation records its call in the call journal; the engine's state
// is what was set (SetEnabled, SetSuspended, SetEngineWindowPresent).
namespace MMTTYModule {

bool GetEnabled(); // started and not suspended
bool GetSuspended();
qint32 GetMMTTYEnable(); // MMTTY\MMTTYEnabled, default 1
QString GetMMTTYVersion();
bool MMTTYHasSerialPort();
// The engine window's handle; 0 while the engine has no window.
qint32 MMTTYhWnd();

void AbortStartPSKCWOnMMTTYSTermination();
// Each MMTTYSuspendTimer tick: once the selected mode's resources are free,
// completes the switch that waited for the engine to suspend.
void CheckForMMTTYSuspension();
// Each MMTTYShutdownTimer tick: once the engine's window has gone, performs
// the pending start of PSK or restart of RTTY.
void CheckForMMTTYTermination();
// Drops a start that waits for the engine (MMTTYSuspendTimer running or the
// start-PSK flag set): stops the timer, clears the flag, hides the three
// notices. True when a start was waiting.
bool CancelDelayedStart();
void DrawFrequencyScale();
// What the RTTY frequency scale follows: 2 the QSO frequency, 1 the QSO
// frequency while the transceiver receives on both VFOs, else the receive
// frequency. Kept as set until the macro interpreter sets it.
qint16 GetTuningDisplayFrequencyVFO();
void SetTuningDisplayFrequencyVFO(qint16 vfo);
void RestoreSwitchBits();
// The engine's report of its switch bits.
void UpdateSwitch(qint32 switchBits);
void SetOptimalRcvFrequency();
void StartPSKOnMMTTYShutdown();
void StartPSKOnMMTTYSuspension();
void StartCWOnMMTTYSuspension();
void StartPhoneOnMMTTYSuspension();
void StartShutdown(QWidget *form);
void TransmitCharacter(qint16 code);
void UpdateSoundcardRestartRTTYOnMMTTYShutdown();

// While the engine's window exists, logs and returns; once it has gone,
// ends the program.
void EndOnMMTTYTermination();

// Shows (command 1) or hides (command 0) the engine's window through the
// window-message layer; until the link is built it only records the call.
void ShowWindow(qint32 window, qint32 command);

// The engine's state until the link itself keeps it.
void SetEnabled(bool enabled);
void SetSuspended(bool suspended);
void SetEngineWindowPresent(bool present);
void SetHasSerialPort(bool hasPort); // what MMTTYHasSerialPort answers


// The configuration window's PTT and Soundcard tabs.
void UpdatePTTSetting();
void SendSoundSource(qint16 source); // 0 mono, 1 left, 2 right
void UpdateSoundcardOnMMTTYShutdown();
void UpdateSoundcardRestartMMTTYOnMMTTYShutdown();

// The engine's receive pane (0), and its tone positions on the tuning
// display, recomputed after every layout.
qint16 GetReceivePane();
void UpdateFreqPos();

// Clicks on the tuning display (x in its 1024 units, zoom and pan applied by
// the engine link); least forms recording their calls until the link is built.
void SetNotchFromWaterfall(float x);
void SetFrequencyFromWaterfall(float x);
void SetTransmitFrequencyFromWaterfall(float x);
// Retunes for the RTTY optimal offset; a False flag turns the engine's AFC on again.
void SetOptimalRcvFrequency(bool flag);
// True while the engine transmits or tunes; what SetTransmitting set.
bool Transmitting();
void SetTransmitting(bool transmitting);

} // namespace MMTTYModule

// The engine's transmit messages.
namespace MMTTYMsgHandler {

void StartTransmission(const QString &beginText);
void StopTransmission(const QString &endText);

} // namespace MMTTYMsgHandler

// The decoder program Sorrelin, started through the engine-client control.
namespace SorrelinModule {

bool GetSorrelinEnabled();
void StopSorrelin();
// What GetSorrelinEnabled answers until the link keeps it (tests).
void SetSorrelinEnabled(bool enabled);
// The decoder's receive pane (2).
qint16 GetReceivePane();

} // namespace SorrelinModule

// The external RTTY modem.
namespace RTTYModemModule {

qint32 GetRTTYModemEnable(); // RTTYModem\RTTYModemEnabled, default 0
void HandleRTTYModemShutdownTimer();
// Whether the external modem path is enabled, and the pane it receives in
// (1 in RTTY); what the link answers until its own work keeps them (tests).
bool GetEnabled();
qint16 GetReceivePane();
void SetEnabled(bool enabled);
void SetReceivePane(qint16 pane);


void UpdatePTTPort(qint16 port);
} // namespace RTTYModemModule
} // namespace rtty
