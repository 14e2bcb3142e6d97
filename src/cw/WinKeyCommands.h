#pragma once

#include <QByteArray>
#include <QString>

// The keyer chip's host commands, built from the boxes' texts. A text that
// does not convert is sent as the setting's neutral value; each value is held
// within what the chip takes.
namespace cw::WinKeyCommands {

// A box's text as a whole number, or otherwise when it does not convert.
int boxNumber(const QString &text, int otherwise);

// Minimum speed (at least 5), range up to the maximum (at most 64, never
// below the minimum), 3-wire (255) or 2-wire (127) wiring.
QByteArray speedPot(const QString &minimum, const QString &maximum, bool threeWire);
QByteArray dotDashRatio(const QString &text);      // 33-66, 50 otherwise
QByteArray paddleSwitchpoint(const QString &text); // 10-90, 50 otherwise
QByteArray compensation(const QString &text);      // 0-250 ms
QByteArray firstExtension(const QString &text);    // 0-250 ms
QByteArray farnsworth(const QString &text);        // 0-99 wpm
QByteArray weight(int weight);                     // 10-90
// The chip's weight from the dot and dash weights' texts: dot / dash x 150,
// rounded half to even, held to 10-90; a text that does not convert, or a
// weight below 1, counts as 1 for the dot and 3 for the dash.
int chipWeight(const QString &dot, const QString &dash);
// Lead and tail in 10 ms units, rounded up, at most 250 each.
QByteArray pttTimes(const QString &leadMs, const QString &lagMs);
// frequency: the selector's list index 0-9.
QByteArray sidetone(int frequency, bool paddleOnly, int chipVersion);

struct PinConfig
{
    bool ptt = true;
    bool sidetone = false;
    bool port1 = true;
    bool port2 = false;
    QString hangTime = QStringLiteral("1");             // "1", "2", "4", "8"
    QString ultimaticPriority = QStringLiteral("norm"); // "norm", "dah", "dit"
};
// Before version 20 the chip takes no port, hang-time or priority bits; PTT
// and sidetone never go together, PTT first.
QByteArray pinConfig(const PinConfig &pins, int chipVersion);

struct PaddleMode
{
    bool echoBack = true;
    int mode = 1; // 0 iambic B, 1 iambic A, 2 ultimatic, 3 bug
    bool swap = false;
    bool autospace = false;
    bool shortWordSpace = false; // the word-space weight 6 or less
};
QByteArray paddleMode(const PaddleMode &paddle);

// The keying speed in words per minute; 0 hands it to the chip's pot.
QByteArray speed(int wpm);
inline constexpr char kGetSpeedPot = 0x07;

} // namespace cw::WinKeyCommands
