#pragma once

#include <QByteArray>
#include <QString>

// The keyer chip on the CW serial port: its connection, watched by a 500 ms
// watchdog; its replies (echoes, speed-pot readings, statuses), which arrive
// through a 64-slot queue; the text it keys; and its settings, each written
// as one command, nothing while the port is closed.
namespace cw::WinKeyModule {

// At start-up: the module's state reset, the word-space weight offered,
// the speed-pot bounds 5 and 64, then the pin configuration (which reaches no
// chip while the CW port is still closed).
void Initialize();
// From state 0: host close, the echo test, state 1 and the "CW" label red;
// in state 3 the watchdog re-armed; otherwise the connection carries on.
void Enable();
// The transmission aborted, the chip's PTT and sidetone released, host
// close, state 0.
void Disable();
// Program end: in keying mode 4 the chip also gets its speed pot back, and
// a notice counts the 3.1 s down.
void Terminate();
void ShowShutdownNotice();
// A new port: an opening or running connection starts over at the next tick.
void SwitchWinKeySerialPort();
// The CW port's receive event: one arrival into the queue, taken by the
// queue timer; the 65th waiting is dropped with a log line.
void HandleIncomingChar(const QByteArray &text);
void DeQueueIncomingChar();
// The watchdog's tick.
void HandleWinKeyTimer();
// The chip's buffer cleared, a status asked for, every setting sent.
void InitializeWinkeyHardware();
// Whether the chip is sending (TransmitActive); tests set it directly.
bool Transmitting();
void SetTransmitting(bool transmitting);
// Start (or tune), stop once keyed, abort at once.
void StartTransmit();
void StopTransmit();
void TerminateTransmission();
void AbortTransmit();
// Back to receive, unless tuning.
void SetReceive();
// Typed text in state 3, without CR and LF; auto start may start.
void TransmitCharacters(const QString &text);
// Entered text into the host-side buffer: substitutions, speed codes (01 and
// its byte) and erase.
void BufferCharacters(const QByteArray &text);
// One piece to the chip, as Latin-1 code points; a WPM box beyond 5-64 is
// held to it first.
void Transmit(const QString &text);
// A chip answered host open with its version: it gets its buffer cleared, a
// status request and every setting, the weight included, then the pin
// configuration; the WinKey frame shows the version and offers what the chip
// supports.
void HostOpened(int version);
// Set while a buffered speed change writes the WPM box: no speed command
// goes out for that change.
bool SpeedChangeInProgress();

// What tests and the panel read of the state.
int State();
QByteArray TransmitBuffer();
int TransmitEchoCharsOutstanding();
bool BufferTwoThirdsFull();

// The version byte of the chip that answered; 0 before any did.
int GetWinkeyVersion();
// What the chip's connection reports until the connection is built.
void SetWinkeyVersion(int version);
// The speed-pot range last sent, 5 and 64 until then.
int SpeedPotMinimum();
int SpeedPotMaximum();

void UpdatePinConfigRegister();
void UpdateSidetoneParams();
void UpdateWinkeyPaddleMode();
void UpdateSpeedPotParameters();
void SetFarnsworthWPM();
void SetCompensation();
void SetFirstExtension();
void SetDotDashRatio();
void SetPaddleSwitchpoint();
void SetPTTParams();
// Every setting in the chip's order; the caller sends the pin configuration.
void UpdateWinkeyHardware();
// The speed-pot box ticked: the chip follows its pot and reports it;
// otherwise the main window's speed is sent.
void UpdateIgnoreSpeedPot();
// The main window's speed, 5 to 64; not forced, a speed just taken from the
// chip's pot is not sent back.
void SetCWSpeed(bool forced);
// The dot to dash weight ratio, sent when it differs from the last one sent.
void SetCWWeight();
// "paddle-only" is offered with a chip of version 20 or later and the
// sidetone ticked.
void SetPaddleOnlySidetoneVisibility();
// The sidetone box is offered while PTT during CW is clear or the chip is of
// version 20 or later; its frequency while it is ticked and offered; then
// the paddle-only rule.
void ApplySidetoneRules();

// The macros' keyer commands: a speed code (01 and its byte) buffered in
// state 3, and an output port "1" or "2" enabled or disabled ("2, d").
void TransmitWinKeyCommand(const QString &command);
void SetOutputPort(const QString &setting);

} // namespace cw::WinKeyModule
