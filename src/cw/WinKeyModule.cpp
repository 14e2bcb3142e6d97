#include "cw/WinKeyModule.h"

#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/WinKeyCommands.h"

#include <algorithm>

namespace cw::WinKeyModule {

namespace {

using config::WinKeyCheck;
using config::WinKeyText;

int s_version = 0;
int s_lastWeight = -1;

void winKeySend(const QByteArray &bytes)
{
    CWForm::instance().WritePort(bytes);
}

int winKeyWeight(qint16 index, int otherwise)
{
    bool converts = false;
    const int value = config::cwWeight(index).trimmed().toInt(&converts);
    return converts && value >= 1 ? value : otherwise;
}

} // namespace

int GetWinkeyVersion()
{
    return s_version;
}

void SetWinkeyVersion(int version)
{
    s_version = version;
}

void UpdatePinConfigRegister()
{
    WinKeyCommands::PinConfig pins;
    pins.ptt = config::cwCheck(config::CwCheck::PTTEnable);
    pins.sidetone = config::winKeyCheck(WinKeyCheck::SideTone);
    pins.port1 = config::winKeyCheck(WinKeyCheck::OutputPort1);
    pins.port2 = config::winKeyCheck(WinKeyCheck::OutputPort2);
    pins.hangTime = config::winKeyText(WinKeyText::HangTime);
    pins.ultimaticPriority = config::winKeyText(WinKeyText::UltimaticPriority);
    winKeySend(WinKeyCommands::pinConfig(pins));
}

void UpdateSidetoneParams()
{
    winKeySend(WinKeyCommands::sidetone(config::winKeySidetoneIndex(),
                                        config::winKeyCheck(WinKeyCheck::PaddleOnlySideTone),
                                        s_version));
}

void UpdateWinkeyPaddleMode()
{
    WinKeyCommands::PaddleMode paddle;
    paddle.echoBack = config::winKeyCheck(WinKeyCheck::PaddleEchoBack);
    paddle.mode = std::max<int>(config::winKeyPaddleMode(), 0);
    paddle.swap = config::winKeyCheck(WinKeyCheck::PaddleSwap);
    paddle.autospace = config::winKeyCheck(WinKeyCheck::AutoSpace);
    paddle.shortWordSpace = winKeyWeight(4, 7) <= 6;
    winKeySend(WinKeyCommands::paddleMode(paddle));
}

void UpdateSpeedPotParameters()
{
    winKeySend(WinKeyCommands::speedPot(config::winKeyText(WinKeyText::SpeedPotMinimum),
                                        config::winKeyText(WinKeyText::SpeedPotMaximum),
                                        config::winKeySpeedPotThreeWire()));
}

void SetFarnsworthWPM()
{
    winKeySend(WinKeyCommands::farnsworth(config::winKeyText(WinKeyText::Farnsworth)));
}

void SetCompensation()
{
    winKeySend(WinKeyCommands::compensation(config::winKeyText(WinKeyText::Compensation)));
}

void SetFirstExtension()
{
    winKeySend(WinKeyCommands::firstExtension(config::winKeyText(WinKeyText::FirstExtension)));
}

void SetDotDashRatio()
{
    winKeySend(WinKeyCommands::dotDashRatio(config::winKeyText(WinKeyText::DotDashRatio)));
}

void SetPaddleSwitchpoint()
{
    winKeySend(
        WinKeyCommands::paddleSwitchpoint(config::winKeyText(WinKeyText::PaddleSwitchPoint)));
}

void SetPTTParams()
{
    winKeySend(WinKeyCommands::pttTimes(config::cwPttOffset(0), config::cwPttOffset(1)));
}

void SetCWWeight()
{
    const int weight = std::clamp(winKeyWeight(0, 1) * 150 / winKeyWeight(1, 3), 10, 90);
    if (weight == s_lastWeight)
        return;
    s_lastWeight = weight;
    winKeySend(WinKeyCommands::weight(weight));
}

void SetPaddleOnlySidetoneVisibility()
{
    config::setWinKeyCheckAvailable(WinKeyCheck::PaddleOnlySideTone,
                                    s_version >= 20 && config::winKeyCheck(WinKeyCheck::SideTone));
}

void ApplySidetoneRules()
{
    config::setWinKeyCheckAvailable(
        WinKeyCheck::SideTone, !config::cwCheck(config::CwCheck::PTTEnable) || s_version >= 20);
    config::setWinKeySidetoneSelectorAvailable(config::winKeyCheck(WinKeyCheck::SideTone) &&
                                               config::winKeyCheckAvailable(WinKeyCheck::SideTone));
    SetPaddleOnlySidetoneVisibility();
}

} // namespace cw::WinKeyModule
