#pragma once

#include <QString>
#include <QtGlobal>

class QTimer;

namespace rtty {

// The external RTTY modem on the modem port, driven by the commands of its
// model file. In RTTY it is the source of receive pane 1; in CW keying mode
// 6 it keys CW and echoes into pane 0.
namespace RTTYModemModule {

// --- Lifecycle -------------------------------------------------------------------
void Initialize();
// Opens the port and reads the model; resets the modem once per enable.
void Enable();
// Writes termcmd and closes the port 100 ms later (kept in CW through the modem).
void Disable();
// CW hands the modem over to RTTY: termcmd, the port kept, a reset due.
void Switch();
void ShutDown();
void HandleRTTYModemShutdownTimer();
// Program end: waits at most 2 s for termcmd to leave the port.
void Terminate();
void EnableClick();
qint32 GetRTTYModemEnable(); // RTTYModem\RTTYModemEnabled, default 0
void SaveRTTYModemEnabled();
bool GetEnabled();
qint16 GetReceivePane();
// Test stand-ins for the enable state other folders read.
void SetEnabled(bool enabled);
void SetReceivePane(qint16 pane);
bool InCW();

// --- The External Modem tab: the model file, its commands and the modem's
// boxes. Commands reach the modem port only while it is open.
void LoadModels();
bool LoadModelParameters();
void ModelChange();
void SaveModel();
void SpeedChange();
void ShiftChange();
void SetSelectedSpeed();
void SetSelectedShift();
// Select the speed or shift list's entry equal to the text, ignoring case
// (the selection sends the modem's command), then let pending events run
// once; a text not in the list changes nothing.
void SetSpeed(const QString &text);
void SetShift(const QString &text);
void SetUSOS();
void SetReceiveReversal();
void SetTransmitReversal();
// Writes the reset sequence; its pause runs on the port window's timer and
// later writes queue behind it.
void ResetRTTYModem();
// The pause of a delay value: 1-5000 ms, else none.
int CmdDelay(const QString &value);
// The CW speed box's speed as the model's CW speed command.
void SetCWSpeed();
// The model has an "idcmd".
bool ModemHandlesCWID();
void SaveRTTYXcvrModeSetting();
qint16 GetRTTYXcvrMode();
// Test stand-ins: the transceiver-mode index, and an "idcmd" for the model
// last read (or none).
void SetRTTYXcvrMode(qint16 mode);
void SetModemHandlesCWID(bool handles);
void UpdateReceiveFrequency();
// The dial frequency (kHz) that puts an RTTY frequency on the modem's tones.
double ComputeXcvrFreq(double rttyKHz);
// The model folder ("Modems" of the per-user folder unless a test sets one).
QString ModemsFolder();
void SetModemsFolder(const QString &folder);
// Copies the shipped special models ("xcvr ctrl app", "decoder app",
// "external") into the per-user folder where they are missing.
void InstallShippedModels();
// The command slots of the model last read.
QString CommandSlot(int slot);
// The model's received text arrives by DDE rather than from the port.
bool ModemExternalReceive();

// --- Text ------------------------------------------------------------------------
// Received bytes (code points 0-255), from the port or from "displayrtty".
void HandleIncomingChar(const QString &text);
// The stop's echo wait ran out: back to receive, and the operator is told.
void HandleEchoWaitTimer();
void HandleAutoStopTimer();
// The auto-stop delay of CW through the modem (the port window's).
QTimer &AutoStopTimer();
void StartTransmit();
void StopTransmit();
void AbortTransmit();
bool Transmitting();
// force: write even while not transmitting with typeahead "n".
void TransmitCharacter(qint16 code, bool force);
void ClearTransmitBuffer();
void TransmitID();
// The text held back during a macro run, sent now.
void TransmitBufferedCWTTYCharacters();
// Echoes the modem still owes.
int EchoCharsOutstanding();

// --- PTT ---------------------------------------------------------------------------
void UpdatePTTPort(qint16 port);
void SetAbandonPTTPortAccess();
void SetPTT(bool assert);

} // namespace RTTYModemModule
} // namespace rtty
