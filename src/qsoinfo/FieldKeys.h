#pragma once

#include <QtGlobal>
#include <array>

namespace qsoinfo {

// The common key-down rule of a field: the key map only (F), the key map and
// Ctrl+A selecting the whole text (FA), or no key-down handling at all.
enum class KeyDownRule : quint8 { None, F, FA };

// What a field does to a character the Ctrl-letter shortcuts left alone.
enum class KeyPressRule : quint8 {
    Plain,         // unchanged
    DigitsOnly,    // "0"-"9" and Backspace
    ControlFilter, // 32 and up, and Ctrl+C, Backspace, Ctrl+V, Ctrl+X
    UpperAll,      // every character to its capital, dropped when it has none
    UpperLetters,  // "a"-"z" to capitals, the rest unchanged
    UpperForm,     // to its capital where that is a single-byte character
};

// A field's own work beside the common rules.
enum class FieldAction : quint8 {
    None,
    Grid,           // records the key-down's keys, empties the position, Enter sends the grid
    GridShift,      // records the key-down's keys
    Capitalized,    // Enter and leaving capitalise the text
    ReportSent,     // Ctrl+1..9 report; takes over the callsign entry on focus
    ReportReceived, // Ctrl+1..9 report; may start the QSO
    ReceivedSerial, // every key stops the key-down timer
    Band,           // every character gives the focus back
};

struct FieldKeys
{
    const char *field; // the control's object name
    KeyDownRule keyDown;
    KeyPressRule keyPress;
    bool keyUp; // the key map's key-up side
    FieldAction action;
};

// Every field of the panel but the callsign box, the heading box and the
// user-defined items, which have handlers of their own.
extern const std::array<FieldKeys, 28> kFieldKeys;

// The character to insert for a typed one, 0 to drop it.
qint16 filterFieldKey(KeyPressRule rule, qint16 KeyAscii);

// The strength digit 1 to 9 of Ctrl alone with a main-keyboard digit key;
// 0 for any other key.
qint16 reportDigit(qint16 KeyCode, qint16 Shift);

// Whether a key-down in the received report, as the key map left it, starts
// the QSO: Ctrl+V, Ctrl+1..9, or without Ctrl alone any code from 32 up.
bool startsQSO(qint16 KeyCode, qint16 Shift);

} // namespace qsoinfo
