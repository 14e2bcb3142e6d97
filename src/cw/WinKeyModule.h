#pragma once

#include <QString>

// The keyer chip's settings as the CW tab holds them. Each operation writes
// one command to the CW serial port and nothing while that port is closed.
namespace cw::WinKeyModule {

// At start-up: the module's state reset, the word-space weight offered,
// the speed-pot bounds 5 and 64, then the pin configuration (which reaches no
// chip while the CW port is still closed).
void Initialize();
// Starting, restarting and stopping the chip's connection; journaled until
// the connection's own work drives them.
void Enable();
void Disable();
void Terminate();
void SwitchWinKeySerialPort();
// Whether the chip is sending; what tests set until the text path keeps it.
bool Transmitting();
void SetTransmitting(bool transmitting);
// The chip's sending; journaled until the chip's text path drives them.
void StartTransmit();
void StopTransmit();
void AbortTransmit();
// Typed text, which the chip buffers by the keyboard mode.
void TransmitCharacters(const QString &text);
// Text handed over whole.
void Transmit(const QString &text);
// A chip answered host open with its version: it gets its buffer cleared, a
// status request and every setting, then the pin configuration; the WinKey
// frame shows the version and offers what the chip supports.
void HostOpened(int version);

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

// The macros' keyer commands: a command's bytes sent to the chip, and an
// output port "1" or "2" enabled or disabled ("2, d").
void TransmitWinKeyCommand(const QString &command);
void SetOutputPort(const QString &setting);

} // namespace cw::WinKeyModule
