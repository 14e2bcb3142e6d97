#pragma once

#include "rtty/MMTTYMsgHandler.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

class QComboBox;
class QWidget;

namespace rtty {

// The link to the outside RTTY engine program. Until its own work fills it,
// every operation records its call in the call journal; the engine's state
// is what was set (SetEnabled, SetSuspended, SetEngineWindowPresent).
namespace MMTTYModule {

bool GetEnabled(); // started and not suspended
// The RTTY tuning display's highlighted band by name ("" none); recorded
// until the RTTY tuning display's band work fills it.
void SetCurrentBandIndex(const QString &band);
bool GetSuspended();
qint32 GetMMTTYEnable(); // MMTTY\MMTTYEnabled, default 1
QString GetMMTTYVersion();
bool MMTTYHasSerialPort();
// The engine window's handle; 0 while the engine has no window.
qint32 MMTTYhWnd();
void SetMMTTYhWnd(qint32 window);
// The registered message both sides speak, "MMTTY".
quint32 MMTTYMessage();
// Posts a command to the engine's window; the result is not acted on, and
// while the window is not known the command reaches nobody.
void postToEngine(int code, qint32 value);

// The targets of the engine's reports.
void SaveNewChar(qint32 character);
void SetReceive();
void SetTransmit();
void UpdateSpeed(float baud);
void NewMark(qint32 mark);
void NewSpace(qint32 space);
void SaveSquelchAndSignalStrength(qint32 level);
void SetMMTTYStateStoppedl();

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
// A stand-in handle (1) while present, until the kickoff finds the window.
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

// --- The RTTY tab's settings: loaded, saved and applied to the engine's words.
// Flags that tests set: the engine-control ignore flag (set while the module
// sets engine controls itself), the initialising flag (while Initialize
// runs), and whether the engine transmits or tunes.
bool IgnoreMMTTYControlClick();
void SetIgnoreMMTTYControlClick(bool ignore);
bool GetInitializingMMTTY();
void SetInitializingMMTTY(bool initializing);
bool Transmitting();
void SetTransmitting(bool transmitting);

// Start-up: fills the RTTY tab's engine controls from section MMTTY.
void Initialize();
void InitializeMMTTYParameters();
void EnableClick();
void Enable(QWidget *form);
void RestartOnMMTTYShutdown();
void ShowConfigWindow();
void UpdateReceiveFrequency();

void SaveMMTTYParameters();
void SaveRTTYXcvrModeSetting();
void SaveMMTTYEngineWindowEnabled();
void SaveMMTTYEngineOnTop();
void SaveMMTTYAutoMinimize();
void SaveMMTTYEngineXYSize();
void SaveXYQuality(qint16 quality);
void SaveMMTTYEngineFFTWidth(qint16 width);
void SaveRcvIntensitySetting();
void SaveTraceWidthParameter();
void SaveRcvDisplaySetting();
void SaveWaterfallColorParameter(qint16 index);
void InitializeMMTTYWaterfallColorTable(qint16 index);
// The table the tuning display draws with, 0x00BBGGRR by signal level.
const std::array<quint32, 256> &WaterfallColorTable();

// The speed in baud (45.45 while the box is not a number) and the shift in Hz.
void NewSpeed();
float GetSpeed();
void NewShift(qint16 shift);
qint16 GetShift();
// True while the engine's sideband is USB (modulations 2 and 3).
bool GetUSB();

// The engine's switch and display words; changed and sent only while the
// engine is enabled.
void SetSwitch(int bit, bool state);
void SetDisplay(int bit, bool state);
void SetXYQuality(qint16 quality);
void SetMMTTYEngineFFTWidth(qint16 width);
void SetMMTTYEngineXYSize();
qint32 GetSwitchWord();
qint32 GetDisplayWord();

// Rebuilds an FSK-control list from the per-user folder's "*.fsk" plug-ins,
// keeping its choice where it still exists.
void PopulateFSKSelector(QComboBox *list);
void InitializeFSKPort();
// Program end: saves the four transceiver-mode choices (once the lists are
// filled). Ending a running engine is the link's own work.
void Terminate();

// Clicks on the tuning display (x in its 1024 units, zoom and pan applied by
// the engine link); least forms recording their calls until the link is built.
void SetNotchFromWaterfall(float x);
void SetFrequencyFromWaterfall(float x);
void SetTransmitFrequencyFromWaterfall(float x);
// Retunes for the RTTY optimal offset; a False flag turns the engine's AFC on again.
void SetOptimalRcvFrequency(bool flag);

} // namespace MMTTYModule

// The decoder program Sorrelin, started through the engine-client control.
namespace SorrelinModule {

bool GetSorrelinEnabled();
void StopSorrelin();
// What GetSorrelinEnabled answers until the link keeps it (tests).
void SetSorrelinEnabled(bool enabled);
// The decoder's receive pane (2).
qint16 GetReceivePane();

// --- The RTTY tab's decoder frame.
void Initialize();
// The decoders of the program's folder: regular executable files named
// "Sorrelin*" (any case), without a path.
QStringList FindSorrelinPrograms(const QString &folder);
void PopulateSorrelinSelector();
void SaveSorrelinEnabled();
void StartSorrelin();
void SaveSorrelinFilename();
void ShowSetup();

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
// --- What the suite links' "displayrtty" reaches; recorded, and answering
// false, until the modem's work fills them ---------------------------------------
// Shows received text in the modem's pane as if the modem had sent it.
void HandleIncomingChar(const QString &text);
// The model's received text arrives by DDE rather than from the port.
bool ModemExternalReceive();
bool Transmitting();

// --- The External Modem tab: the model file, its commands and the modem's
// boxes. Commands reach the modem port only while it is open.
void Initialize();
void Enable();
void Disable();
void EnableClick();
void LoadModels();
bool LoadModelParameters();
void ModelChange();
void SaveModel();
void SpeedChange();
void ShiftChange();
void SetSelectedSpeed();
void SetSelectedShift();
void SetUSOS();
void SetReceiveReversal();
void SetTransmitReversal();
void ResetRTTYModem();
void SaveRTTYXcvrModeSetting();
void UpdateReceiveFrequency();
// The model folder ("Modems" of the per-user folder unless a test sets one).
QString ModemsFolder();
void SetModemsFolder(const QString &folder);
// The command slots of the model last read.
QString CommandSlot(int slot);
// Program end: saves the transmit pane's control-character choice and the
// four transceiver-mode choices.
void Terminate();

} // namespace RTTYModemModule
} // namespace rtty
