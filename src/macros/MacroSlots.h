#pragma once

#include <QString>

#include <array>

namespace macros {

// Slot numbering, bank membership and the texts built from them, free of
// windows so that every slot and button can be checked by table.

// 32, the slots bound to function keys; 32-35 are the start-up macros.
int GetMacroCount();

// "F5", "ALT F5", "SHIFT F12", "ALT SHIFT F12", "PSK startup" ...; empty
// outside 0 to 35.
QString MacroName(int slot);

// The sample-bank macro that slots 32, 33 and 34 hold on a first start;
// empty for every other slot.
QString startupDefault(int slot);

// A colour as the store holds it: 0x00BBGGRR, or a system colour
// 0x80000000 + index (0 to 24) as a negative number.
bool isStoredColor(qint64 color);

// The bank (1 or 2) a function-key slot belongs to; 0 for the start-up
// slots and for numbers outside the table.
int bankOfSlot(int slot);

// The slot a main-window button (0-15) shows with bank 2 displayed when
// altBank is true; -1 for a button outside 0 to 15.
int slotForButton(int button, bool altBank);

// The button showing the slot with that bank displayed, -1 when none does.
int buttonForSlot(int slot, bool altBank);

// "F5" ... "F12", "sh F5" ..., "alt F5" ..., "alt sh F5" ... under button
// 0-15; empty for any other button.
QString keyLabel(int button, bool altBank);

// A bank's sixteen slots in bank-file order: its eight function-key slots,
// then its eight Shift slots. Bank 1 unless bank is 2.
std::array<int, 16> bankFileOrder(int bank);

// The Macros window's frame caption: "Macro bank 1", then ": <path>" when
// a file is recorded, then " (modified)".
QString bankFrameCaption(int bank, const QString &filename, bool modified);

// The main window's macro-frame caption for a recorded file: "Macros: " and
// the file name without folder and last extension, then " (modified)".
// A name that only begins with a dot keeps it.
QString macroFrameCaption(const QString &filename, bool modified);

} // namespace macros
