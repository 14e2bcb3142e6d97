/*
 * Translates between the program's settings and text and the bytes exchanged with a WinKey chip;
 * sending and receiving are left to the caller, and no state is kept between calls. Setting texts
 * go through boxNumber, are brought into range and become a command byte with its values. For
 * text, keyed pairs the bytes to send with the number of echoes to expect, echoesOf derives the
 * echoed bytes from that pair, and pieceLength says how much of a buffer to take next. Reply bytes
 * are sorted by replyClass before their bits or speed mean anything.
 */
#include "cw/WinKeyCommands.h"

#include "cw/KeyRoute.h"

#include <algorithm>
#include <cmath>

namespace cw::WinKeyCommands {

// Only whole numbers convert: an empty box or "18.5" gives the fallback.
int boxNumber(const QString &text, int otherwise)
{
    bool converts = false;
    const int value = text.trimmed().toInt(&converts);
    return converts ? value : otherwise;
}

namespace {

// The value must fit one byte, as only its low eight bits are kept: 256 would go out as 0.
QByteArray winKeyCommand(char code, int value)
{
    QByteArray bytes;
    bytes.append(code);
    bytes.append(char(quint8(value)));
    return bytes;
}

} // namespace

// The byte after the minimum is the span, not the maximum: 10 and 35 give 5, 10, 25. A maximum
// below the minimum gives span 0.
QByteArray speedPot(const QString &minimum, const QString &maximum, bool threeWire)
{
    const int low = std::max(boxNumber(minimum, 5), 5);
    const int high = std::min(boxNumber(maximum, 64), 64);
    QByteArray bytes = winKeyCommand(0x05, low);
    bytes.append(char(quint8(std::max(high - low, 0))));
    bytes.append(char(quint8(threeWire ? 0xFF : 0x7F)));
    return bytes;
}

// A number out of range moves to the nearer limit, so "70" gives 66, while text that is no number
// gives 50.
QByteArray dotDashRatio(const QString &text)
{
    return winKeyCommand(0x17, std::clamp(boxNumber(text, 50), 33, 66));
}

QByteArray paddleSwitchpoint(const QString &text)
{
    return winKeyCommand(0x12, std::clamp(boxNumber(text, 50), 10, 90));
}

QByteArray compensation(const QString &text)
{
    return winKeyCommand(0x11, std::clamp(boxNumber(text, 0), 0, 250));
}

QByteArray firstExtension(const QString &text)
{
    return winKeyCommand(0x10, std::clamp(boxNumber(text, 0), 0, 250));
}

QByteArray farnsworth(const QString &text)
{
    return winKeyCommand(0x0D, std::clamp(boxNumber(text, 0), 0, 99));
}

QByteArray weight(int weight)
{
    return winKeyCommand(0x03, std::clamp(weight, 10, 90));
}

// Scales the dot to dash ratio so that the usual 1 to 3 gives 50; 1.2 to 3 gives 60. Weights below
// 1 fall back to the defaults, which also keeps zero out of the divisor.
int chipWeight(const QString &dot, const QString &dash)
{
    auto weightOf = [](const QString &text, float otherwise) {
        bool converts = false;
        const float value = text.trimmed().toFloat(&converts);
        return converts && value >= 1.0f ? value : otherwise;
    };
    const float ratio = weightOf(dot, 1.0f) / weightOf(dash, 3.0f) * 150.0f;
    return std::clamp(int(std::nearbyint(ratio)), 10, 90);
}

QByteArray speed(int wpm)
{
    return winKeyCommand(0x02, wpm);
}

QByteArray pttTimes(const QString &leadMs, const QString &lagMs)
{
    // Counts in steps of 10 ms, rounded up so that a short time doesn't vanish: 41 ms gives 5, 0
    // stays 0, and anything from 2500 ms is held at 250.
    auto units = [](const QString &text) {
        const int ms = std::max(boxNumber(text, 0), 0);
        return std::min((ms + 9) / 10, 250);
    };
    QByteArray bytes = winKeyCommand(0x04, units(leadMs));
    bytes.append(char(quint8(units(lagMs))));
    return bytes;
}

QByteArray sidetone(int frequency, bool paddleOnly, int chipVersion)
{
    int value = std::clamp(frequency, 0, 9) + 1;
    if (paddleOnly && chipVersion >= 20)
        value += 128;
    return winKeyCommand(0x01, value);
}

// Before version 20 the ports, hang time and priority are ignored and the fixed 4 is used. From 20
// on, port 1, hang time "4", priority "dah" and PTT give 0x04 + 0x20 + 0x40 + 0x01 = 0x65.
QByteArray pinConfig(const PinConfig &pins, int chipVersion)
{
    int value = 4;
    if (chipVersion >= 20) {
        value = (pins.port1 ? 0x04 : 0) | (pins.port2 ? 0x08 : 0);
        static const char *const hangTimes[] = {"1", "2", "4", "8"};
        for (int i = 0; i < 4; ++i) {
            if (pins.hangTime.trimmed() == QLatin1String(hangTimes[i]))
                value |= i << 4;
        }
        const QString priority = pins.ultimaticPriority.trimmed().toLower();
        if (priority == QLatin1String("dah"))
            value |= 1 << 6;
        else if (priority == QLatin1String("dit"))
            value |= 2 << 6;
    }
    // PTT and sidetone exclude each other here; with both set, PTT wins.
    if (pins.ptt)
        value |= 0x01;
    else if (pins.sidetone)
        value |= 0x02;
    return winKeyCommand(0x09, value);
}

QByteArray paddleMode(const PaddleMode &paddle)
{
    int value = (std::clamp(paddle.mode, 0, 3) << 4) | 0x04;
    if (paddle.echoBack)
        value |= 0x40;
    if (paddle.swap)
        value |= 0x08;
    if (paddle.autospace)
        value |= 0x02;
    if (paddle.shortWordSpace)
        value |= 0x01;
    return winKeyCommand(0x0E, value);
}

QByteArray hostOpen()
{
    return QByteArray(1, kAdmin) + kHostOpen;
}

QByteArray hostClose()
{
    return QByteArray(1, kAdmin) + kHostClose;
}

QByteArray echoTest()
{
    return QByteArray(1, kAdmin) + kEchoTest + kEchoByte;
}

QByteArray keyImmediate(bool down)
{
    return winKeyCommand(kKeyImmediate, down ? 1 : 0);
}

Reply replyClass(quint8 reply)
{
    if (reply < 0x80)
        return Reply::Echo;
    return reply < 0xC0 ? Reply::SpeedPot : Reply::Status;
}

bool twoThirdsFull(quint8 status)
{
    return (status & 0x21) != 0;
}

bool breakIn(quint8 status)
{
    return (status & 0x02) != 0;
}

bool busy(quint8 status)
{
    return (status & 0x04) != 0;
}

// Expects a reply of class SpeedPot and the same minimum that was sent with speedPot: 0x8A with
// minimum 10 is 20 wpm.
int speedPotWpm(quint8 reply, int minimum)
{
    return int(reply) - 0x80 + minimum;
}

QByteArray entry(quint8 code)
{
    switch (code) {
    case '\\':
        return QByteArrayLiteral("+");
    case '*':
    case ']':
        return QByteArrayLiteral(">");
    case '&':
        return QByteArrayLiteral("[");
    case '^':
        return QByteArrayLiteral("K");
    case '~':
    case '{':
    case '}':
        return {};
    default:
        return QByteArray(1, char(code));
    }
}

namespace {

// Takes exactly two letters, since the echo count is fixed at 2. Run together they form the sign:
// A and C make .--.-. for "@".
Keyed merged(const char *letters)
{
    return {QByteArray(1, kMergeLetters) + QByteArray(letters), 2};
}

} // namespace

Keyed keyed(quint8 code, int chipVersion)
{
    switch (code) {
    case '@':
        return chipVersion >= 8 ? Keyed{QByteArrayLiteral("@"), 1} : merged("AC");
    case '(':
        return merged("KN");
    case ';':
        return merged("KR");
    case ':':
        return merged("OS");
    case '\'':
        return merged("WG");
    case '_':
        return merged("UK");
    case '!':
        return merged("SN");
    case '#':
        return merged("RD");
    case '%':
        return merged("KA");
    case '`':
        return merged("HH");
    case '|':
        return {QByteArrayLiteral("|"), 0};
    case 193: case 197: case 225: case 229:
        return merged("WA");
    case 196: case 198: case 228: case 230:
        return merged("AA");
    case 201: case 233:
        return merged("ID");
    case 209: case 241:
        return merged("GM");
    case 214: case 216: case 246: case 248:
        return merged("MN");
    case 220: case 252:
        return merged("IM");
    case quint8(kBackspace):
        return {QByteArray(1, kBackspace), 0};
    default:
        break;
    }
    // Backspace was already handled above; other control codes send nothing.
    if (code < 32)
        return {};
    // Upper case within the single-byte set; the chip keys what it knows.
    const QChar upper = QChar(char16_t(code)).toUpper();
    // Code 255 has its upper case at 376, outside one byte, so it is sent unchanged.
    const quint8 sent = upper.unicode() <= 0xFF ? quint8(upper.unicode()) : code;
    return {QByteArray(1, char(sent)), code == ' ' && chipVersion < 5 ? 0 : 1};
}

// The merge byte itself is not among the echoes: "AC" sent merged comes back as those two letters.
QByteArray echoesOf(const Keyed &k)
{
    if (k.echoes <= 0 || k.bytes.isEmpty())
        return {};
    return k.bytes.at(0) == kMergeLetters ? k.bytes.mid(1) : k.bytes;
}

qsizetype pieceLength(const QByteArray &buffer, bool wordMode)
{
    if (buffer.isEmpty())
        return 0;
    // A speed code and the value after it must leave together, hence 2.
    if (!wordMode)
        return buffer.at(0) == kBufferedSpeed && buffer.size() >= 2 ? 2 : 1;
    qsizetype end = -1;
    for (qsizetype i = 0; i < buffer.size(); ++i) {
        if (isTransmitTrigger(QString(QChar(char16_t(quint8(buffer.at(i))))))) {
            end = i + 1;
            break;
        }
    }
    // No trigger yet means the word is unfinished, so nothing is taken.
    if (end < 0)
        return 0;
    constexpr qsizetype kLongestWord = 24;
    if (end <= kLongestWord)
        return end;
    // A cut straight after a speed code would part it from its value, so the piece grows to 25.
    // That byte exists, because the word is longer than 24.
    return buffer.at(kLongestWord - 1) == kBufferedSpeed ? kLongestWord + 1 : kLongestWord;
}

} // namespace cw::WinKeyCommands
