#include "cw/WinKeyCommands.h"

#include <algorithm>
#include <cmath>

namespace cw::WinKeyCommands {

int boxNumber(const QString &text, int otherwise)
{
    bool converts = false;
    const int value = text.trimmed().toInt(&converts);
    return converts ? value : otherwise;
}

namespace {

QByteArray winKeyCommand(char code, int value)
{
    QByteArray bytes;
    bytes.append(code);
    bytes.append(char(quint8(value)));
    return bytes;
}

} // namespace

QByteArray speedPot(const QString &minimum, const QString &maximum, bool threeWire)
{
    const int low = std::max(boxNumber(minimum, 5), 5);
    const int high = std::min(boxNumber(maximum, 64), 64);
    QByteArray bytes = winKeyCommand(0x05, low);
    bytes.append(char(quint8(std::max(high - low, 0))));
    bytes.append(char(quint8(threeWire ? 0xFF : 0x7F)));
    return bytes;
}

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

} // namespace cw::WinKeyCommands
