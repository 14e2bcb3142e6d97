#pragma once

#include "common/Transceiver.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <functional>
#include <optional>

namespace cw {

// The CW transceiver and keyer.
namespace CWXcvr {

// Told each start-up, shutdown and mode-switch step as it begins, for the
// tests of their order; never from the keying path.
void setLifecycleObserver(std::function<void(const char *procedure)> observer);

void Initialize();
// CW becomes the mode: pane 0, the PTT port open, the frames shown in
// receive, the transceiver asked for CW's mode, the start-up macro, then the
// keying path made ready.
void Enable();
// The keying device released, the frames hidden, nothing sent, the parallel
// port at rest and the PTT port closed.
void Disable();
// Program end: also the port windows unloaded, the element timer's with it.
void Terminate();
// The CW frames, and "display xmit/rcv characters" offered with them.
void SetCWControlVisibility(bool visible);

// Start, Stop and Abort by the keying mode's path: the external modem (6),
// the keyer chip (4), else local keying, which also waits while the
// transceiver-control application keys whole text. Tune holds the key down.
void StartTransmit();
// Ends once everything handed over has gone out.
void StopTransmit();
// Ends at once, discarding what is queued.
void AbortTransmit();
void ClearTXBuffer();
// Typed, macro and file text: held in the keyboard buffer by word or
// character mode until it goes out, auto start starting the transmission.
void TransmitCharacters(const QString &text);
// Appends to the keyboard buffer; a backspace takes back the last character
// only while two or more are held.
void BufferCharacters(const QString &text);
// Hands text to the path; a lone NUL or empty text is ignored.
void Transmit(const QString &text);
// The text a macro held back, sent between transmit and receive state.
void TransmitBufferedCWCharacters();
bool TransmitTrigger(const QString &text);
bool CWTransmitting();
// Set by transmit state, cleared by receive state; tests set it directly.
void SetCWTransmitting(bool transmitting);
QString GetTXBuffer();
bool GetTuning();
// The speed box changed: to the modem, the chip or the transceiver.
void CWSpeedChange();
// Whether CW can have the PTT port: true without serial PTT or without a
// port chosen; else the port is opened, then closed again.
bool PTTPortAvailable();
// A fixed answer for tests of the mode switch; nullopt probes the port.
void SetPTTPortAvailable(std::optional<bool> available);

// What the transceiver-control link reaches: SaveWPM sends the speed box's
// text through the partner in keying mode 3.
void SaveWPM();
// Applies the chosen keying path to the CW tab's frames and ports and stores
// it; under the start-up flag only the common enabling.
void UpdateCWKeyingMode();
// While parallel keying is applied and a base is known: the data register
// cleared, then the control value and the same with bit 0 set, through the
// base's device (ppdev); a base without a device writes a debug line.
void ActivateParallelPort();
// The same registers at rest: data 0, control 11 then 10.
void ClearParallelPort();
// 10 without "Radio selection && PTT"; with it the radio's two bits and the
// transmit state, as the port's inverted pins need them.
qint16 GetControlPort();
// The chosen parallel-port line keyed down or up.
void SetParallelKey(bool down);
// The program transmits (any mode); with "Radio selection && PTT" the
// control register follows.
void SetMorvaneTransmitting(bool transmitting);

// "auto start" and "auto stop" are offered except while CW keys through the
// external modem with the transmit pane's control characters sent.
void UpdateCWAutoStartStop();
// CW's receive pane, always 0.
qint16 GetActiveChannel();
// The CW frames' receive and transmit frequencies, each box's kHz plus the
// offset; a box that holds no number counts as 0.
void UpdateReceiveFrequency();

// The operations above as the common transceiver interface; a character
// goes out as a one-character text.
common::Transceiver &transceiver();


// The shared PTT, as the configuration window's PTT tab hands it over
// (mode 0-4, port 0 none).
void UpdatePTTMode(qint16 mode);
// Records the PTT port, reopens it in CW with PTT by a serial line, offers
// keying options 7 and 8 where the PTT mode leaves that line free, then
// captions them.
void UpdatePTTPort(qint16 port);
// "PTT port (com n) RTS" and "... DTR" while a PTT port n is recorded and PTT
// is by RTS, DTR or both; "PTT port RTS" and "PTT port DTR" otherwise.
void UpdatePTTPortKeyingCaptions();
// The PTT port last recorded, 0 none.
qint16 PTTPort();
// With PTT by RTS, DTR or both: the PTT port opened at 2400,N,8,1 (the
// failure shown only when asked) / closed. Other PTT modes touch no port.
void OpenPTTPort(bool showFailure);
void ClosePTTPort();

// --- The CW tab's settings ------------------------------------------------------
// Set while Initialize assigns the tab's controls: the saves return at once
// and the keying handler takes its short path.
bool GetIgnoreCWSettingChange();
// Set once Initialize has completed.
bool GetInitialized();
// At start-up no path has been applied, so none is stopped.
void ForgetAppliedKeyingMode();
// The Morse table, built once at start-up.
void InitializeMorse();
QByteArray MorsePattern(QChar character);
// Initialize's loading of the tab from section CW, each control's handler
// running under the flag, then the keying mode applied.
void LoadCWSettings();
// Stores the tab's check boxes, cut-zero option, weights (normalised and
// written back into their boxes), lead and lag times.
void SaveCWSettings();
// Stores "assert PTT during CW" and makes the lead and lag times available
// exactly while it is ticked.
void SaveCWPTTEnabled();
// 1, 3, 1, 3, 7 for dot ... word space; another index is reported and gives 0.
qint16 SGetDefaultCWWeight(qint16 index);
// 0 character, 1 word.
void SaveCWKeyboardMode(qint16 mode);
void SaveCWOffset();
// Keyboard mode and Weight take the state; PTT too unless keying mode 3 or 6
// is chosen; the main window's PTT box follows the PTT frame.
void EnableCWEngineConfigFrames(bool enabled);
// A weight changed: the chip's weight in WinKey keying, otherwise the local
// element timing.
void CWWeightChange();
void NewXcvrMode();
// 0 none, n COMn: warns of the PTT port, stores the index.
void SetCWSerialPortIndex(qint16 port);
// The parallel-port selector's choice and the address box; the base they
// give is kept here.
void SetCWParallelPort();
void SetCWParallelPortFromAddress();
void SetCWParallelPortSignalIndex(qint16 index);
quint32 CWParallelPortBase();

// --- Local keying: the timing runs in CWForm's keying engine ----------------------
void RecomputeWPM();
void SetWPMStateTime(qint16 units);
void SetStateTime(qint16 milliseconds, qint16 divisor);
void ProcessTimerEvent();
void DoStateStartElement();
void ShutdownCW();
void StartCounters();
// On the GUI thread, for the engine's step of that transmission: reads the
// macro flag, "auto stop" and the keyboard buffer and answers wait, shut
// down or auto stop.
void HandleEmptyOutputBuffer(quint32 transmission, bool fromStateStart);
// Hands the speed box, the weights, "assert PTT during CW" and the lag time
// to the engine; a lag box that is not a number counts as 100 ms.
void UpdateKeyingSettings();
// Local keying from its first state, the lead time from the CW tab.
void StartLocalKeying();
// The speed a speed code set, written into the main window's box.
void ShowSpeedCode(const QString &wpm);
// Real time (class 256, thread 15) for the element timer's thread, asked on
// that thread; (32, 0) gives it normal scheduling again from any thread. Best
// effort: a refusal is logged once per run, a call that changes nothing makes
// no system call, and the GUI thread never becomes real-time. Process and
// thread 0 mean the current ones; no other is addressed.
void SetPriority(qint32 priorityClass, qint16 threadPriority, qint32 process = 0,
                 qint32 thread = 0);
// What local keying drives. Key runs
// on the element timer's thread; false when the line write failed.
bool Key(bool down);
// Why keying stopped when the key line could not be set, naming the line and
// the port or device.
QString KeyLineFailureText();
// On the GUI thread: what Key reads (keying mode, ports open, the parallel
// port, option 3), taken again after any of them changed.
void RefreshKeyRoute();
// Transmit state: the "CW transmit" caption red, Start off, Stop and Abort on.
void SetTransmit();
// Receive state: flags cleared, captions black, Start on, Stop off, Abort only
// where the transceiver keys whole text; the sent text leaves the pane and a
// repeating macro is counted down.
void SetReceive();
void SetCWTransmitColors();
void SetCWReceiveColors();
void SetPTT(bool on);
void Echo(const QString &text);

// --- What the suite links' DDE server reaches; recorded until the CW work
// fills them --------------------------------------------------------------------
// Moves to a CW spot; frequency and QSX are kHz texts. The transceiver is
// asked for the frequency and CW's mode, CW becomes the mode, then the boxes
// take the frequency and the split. A frequency that is no number is an
// error and sends nothing.
void SetFreqMode(const QString &frequency, const QString &qsx);
// "CW" or "CW-R" as chosen; with "don't change Xcvr sideband" ticked, a
// transceiver already in one of them keeps it.
QString TargetCWMode();
// One character code into the CW display queue; dropped before Initialize
// and while 64000 wait (logged once a burst).
void Enqueue(quint8 code);
// Shows the queued characters in pane 0 until the pane is locked.
void Dequeue();
// How many characters wait for pane 0.
qint32 DisplayQueueCount();

} // namespace CWXcvr
} // namespace cw
