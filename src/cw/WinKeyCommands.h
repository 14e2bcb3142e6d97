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

// --- The link ------------------------------------------------------------------
inline constexpr char kAdmin = 0x00;
inline constexpr char kHostOpen = 0x02;  // after kAdmin
inline constexpr char kHostClose = 0x03; // after kAdmin
inline constexpr char kEchoTest = 0x04;  // after kAdmin, with "W"
inline constexpr char kEchoByte = 'W';
inline constexpr char kBackspace = 0x08;
inline constexpr char kClearBuffer = 0x0A;
inline constexpr char kKeyImmediate = 0x0B;
inline constexpr char kRequestStatus = 0x15;
inline constexpr char kMergeLetters = 0x1B;
inline constexpr char kBufferedSpeed = 0x1C;
// A speed code in entered text: 01, then the speed byte.
inline constexpr char kSpeedCode = 0x01;
QByteArray hostOpen();
QByteArray hostClose();
QByteArray echoTest();
QByteArray keyImmediate(bool down);

// --- Replies: each received byte is one ---------------------------------------------
enum class Reply { Echo, SpeedPot, Status };
Reply replyClass(quint8 reply);
// Status bits: 0 or 5 the chip's buffer two-thirds full, 1 break-in, 2 busy.
bool twoThirdsFull(quint8 status);
bool breakIn(quint8 status);
bool busy(quint8 status);
// The pot's position as words per minute above the range's minimum.
int speedPotWpm(quint8 reply, int minimum);

// --- Text ------------------------------------------------------------------------
// What an entered character is buffered as: "\" "+", "*" and "]" ">", "&"
// "[", "^" "K"; "~", "{" and "}" nothing; anything else itself. Speed codes and
// erase are the buffer's own rules.
QByteArray entry(quint8 code);

// One character of a piece as chip bytes and the echoes it will bring back:
// prosigns and accented letters as two merged letters, the rest upper case,
// control codes other than backspace nothing. Not for 1C, whose speed byte
// the sender handles.
struct Keyed
{
    QByteArray bytes;
    int echoes = 0;
};
Keyed keyed(quint8 code, int chipVersion);
// The characters the chip echoes for what keyed() gave, in order.
QByteArray echoesOf(const Keyed &keyed);

// A version byte a chip answers host open with: 10 to 39 (versions 1.0 to
// 3.9). Anything else (a second "W", a status byte) is no chip.
constexpr bool isChipVersion(int byte)
{
    return byte >= 10 && byte <= 39;
}

// How many bytes at the buffer's front make the next piece, 0 none yet. Word
// mode waits for a word's end and takes at most 24 bytes, 25 when the 24th is
// a buffered speed change, so that its speed byte stays with it; character
// mode takes one, or a speed change with its byte.
qsizetype pieceLength(const QByteArray &buffer, bool wordMode);

} // namespace cw::WinKeyCommands
