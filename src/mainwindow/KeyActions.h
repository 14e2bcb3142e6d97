#pragma once

#include "common/SharedTypes.h"

#include <QString>
#include <QtGlobal>

class QWidget;

namespace common {
class Transceiver;
}

namespace mainwindow {

class MorvaneMain;

// What the transmit pane's key handlers and the key map of the other
// controls share: the operating family, the transmitters' start, stop and
// abort, the macro banks and the slot editor.
namespace keys {

enum Code : qint16 {
    kBackspace = 8,
    kEnter = 13,
    kShift = 16,
    kCtrl = 17,
    kAlt = 18,
    kEsc = 27,
    kPageUp = 33,
    kPageDown = 34,
    kEnd = 35,
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
    kInsert = 45,
    kV = 86,
    kF1 = 112,
    kF2 = 113,
    kF3 = 114,
    kF4 = 115,
    kF5 = 116,
    kF10 = 121,
    kF12 = 123,
};

constexpr qint16 kShiftBit = 1;
constexpr qint16 kCtrlBit = 2;
constexpr qint16 kAltBit = 4;

using Family = common::ModeFamily;

// Read from the mode buttons at every call: PSK before RTTY, CW and Phone.
Family CurrentFamily(const MorvaneMain &main);

// The one place that picks a family's transceiver: null for no family. The
// RTTY one sends the auto-format texts below around a keyboard transmission.
common::Transceiver *TransceiverFor(Family family);
// Puts another transceiver in a family's place; null puts the module's own
// back (tests).
void SetTransceiverFor(Family family, common::Transceiver *transceiver);

inline bool IsMacroKey(qint16 keyCode)
{
    return keyCode >= kF5 && keyCode <= kF12;
}

// The auto-format texts passed to the RTTY start and stop; empty unless enabled.
QString RTTYBeginText();
QString RTTYEndText();

void StartTransmit(Family family);
// The CW stop is the callers' own: it depends on the CW "Stop" button.
void StopTransmit(Family family);
// Empties the transmitter's queue; Phone has none.
void ClearTXBuffer(Family family);
// Aborts and empties the pane, except in Phone, where the pane keeps its text.
void AbortTransmit(MorvaneMain &main, Family family);

// Alt went down: remember the bank shown, show the alternate one.
void ShowAltBank(MorvaneMain &main);
void ShowNormalBank();
// Alt came up: the normal bank returns unless an Alt use keeps the bank chosen.
void ReleaseAlt(MorvaneMain &main);

// F10 came up: one synthesized F10 follows a real one unless one is pending.
void ReleaseF10(MorvaneMain &main);
// F10 went down: the synthesized one that was pending arrives and is
// swallowed, noted as the handler's last key. True when it was.
bool SwallowSynthesizedF10(MorvaneMain &main, qint16 KeyCode, qint16 &lastKeyCode);

// A key went down: no Alt use of the last press counts any more.
void ClearAltUse(MorvaneMain &main);

// Opens the Macros window on the bank of the offset with the focus in the slot.
void EditSlot(qint16 slot, qint16 bankOffset);

// Gives the focus, or throws when the control cannot take it.
void FocusOrFail(QWidget *control);

// The one-character text of a character code as the pane holds it.
QString CharacterText(qint16 code);

} // namespace keys
} // namespace mainwindow
