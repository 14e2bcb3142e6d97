#pragma once

// The keyer chip's settings as the CW tab holds them. Each operation writes
// one command to the CW serial port and nothing while that port is closed.
namespace cw::WinKeyModule {

// The version byte of the chip that answered; 0 before any did.
int GetWinkeyVersion();
// What the chip's connection reports until the connection is built.
void SetWinkeyVersion(int version);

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
// The dot to dash weight ratio, sent when it differs from the last one sent.
void SetCWWeight();
// "paddle-only" is offered with a chip of version 20 or later and the
// sidetone ticked.
void SetPaddleOnlySidetoneVisibility();
// The sidetone box is offered while PTT during CW is clear or the chip is of
// version 20 or later; its frequency while it is ticked and offered; then
// the paddle-only rule.
void ApplySidetoneRules();

} // namespace cw::WinKeyModule
