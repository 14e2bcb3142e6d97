#pragma once

#include "common/SharedTypes.h"

#include <QString>

#include <vector>

namespace cw {

// What the key needs to know on the element timer's thread. The GUI-side
// procedures that change a setting or a port keep it current, so the key
// never reads a widget.
struct KeyRouteState
{
    // 0 CW port RTS, 1 CW port DTR, 2 parallel port, 3 transceiver-control
    // application, 4 WinKey, 5 unused, 6 external modem, 7 PTT port RTS,
    // 8 PTT port DTR; -1 none selected.
    int keyingMode = -1;
    bool cwPortOpen = false;
    bool pttPortOpen = false;
    // A parallel port chosen, its base, and whether its device was claimed.
    bool parallelSelected = false;
    quint32 parallelBase = 0;
    bool parallelUsable = false;
    int parallelRegister = 0; // 0 data, 2 control
    quint8 parallelKeyDown = 0;
    quint8 parallelKeyUp = 0;
    bool xcvrCtrlKeyingEnabled = false; // option 3 enabled
};

// One write of the key.
struct KeyWrite
{
    enum class Line {
        None,
        CwPortRts,
        CwPortDtr,
        ParallelData,
        ParallelControl,
        PttPortRts,
        PttPortDtr,
        XcvrCtrlKeyDown, // arms the key-on timer of the transceiver link
        XcvrCtrlKeyUp,   // arms the key-off timer
    };
    Line line = Line::None;
    // The line's level, or the parallel register's byte.
    int value = 0;

    bool operator==(const KeyWrite &) const = default;
};

// The write that moves the key of the state's keying mode; Line::None where
// that mode keys nothing here (the LED still follows).
KeyWrite keyWrite(const KeyRouteState &state, bool down);

// The parallel control register: 10 without "Radio selection && PTT"; with it
// two radio bits and the transmit state, inverted where the port's pins are.
// Radios above 3 keep their low two bits so that no radio number can raise
// the PTT pin.
int parallelControlValue(bool radioSelection, int radio, bool transmitting);
// The transceiver link's current radio: a text that is no number, or a
// negative one, is radio 0.
int radioFromText(const QString &text);

// A character that ends a word in word mode, allows auto stop and counts for
// auto start: whole one-character texts only; a speed code never is one.
bool isTransmitTrigger(const QString &text);

// One line of the PTT port set by SetPTT, in order.
struct PttLineWrite
{
    enum class Line { Rts, Dtr, XcvrTransmit, XcvrReceive };
    Line line = Line::Rts;
    bool on = false;

    bool operator==(const PttLineWrite &) const = default;
};

// What raising or dropping PTT sets for a PTT method; with both lines, the
// one that keying mode 7 or 8 keys is left to the key.
std::vector<PttLineWrite> pttWrites(common::PttMethod method, int keyingMode, bool on);

} // namespace cw
