#pragma once

#include <QtGlobal>

namespace config {

class MorvaneSetup;

// The modulation grid's handlers, one set for both RTTY paths: the RTTY tab's
// engine and the External Modem tab's modem. Each path saves through its own
// module; the engine alone re-keys PTT, captions the PTT port and offers the
// net's inversion; the two keep to one sideband.
enum class RttyPath { Engine, Modem };

namespace RttyModulation {
// MMTTYModeButton_Click and RTTYModemModeButton_Click.
void ModeButton_Click(MorvaneSetup &setup, RttyPath path, qint16 index);
// MMTTYXcvrModeCombo_Click and RTTYModemXcvrModeCombo_Click.
void XcvrModeCombo_Click(RttyPath path);
// RTTYModeOffset_KeyUp and RTTYModemModeOffset_KeyUp.
void ModeOffset_KeyUp(RttyPath path);
// RTTYOptimalOffset_KeyUp and RTTYModemOptimalOffset_KeyUp.
void OptimalOffset_KeyUp(RttyPath path);
} // namespace RttyModulation

} // namespace config
