#include "cw/WinKeyModule.h"

#include "common/Common.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CwPanel.h"
#include "cw/WinKeyCommands.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace cw::WinKeyModule {

namespace {

using config::WinKeyCheck;
using config::WinKeyText;

constexpr int kSpeedPotLowest = 5;
constexpr int kSpeedPotHighest = 64;

int s_version = 0;
int s_lastWeight = -1;
bool s_transmitting = false;
int s_speedPotMinimum = kSpeedPotLowest;
int s_speedPotMaximum = kSpeedPotHighest;
// The speed last taken from the chip's pot; 0 before any reading.
int s_winKeyWPM = 0;

void winKeySend(const QByteArray &bytes)
{
    CWForm::instance().WritePort(bytes);
}

void winKeyJournal(const char *procedure)
{
    platform::CallJournal::Record(QLatin1String("WinKeyModule.") + QLatin1String(procedure), {});
}

void winKeyWordSpaceAvailable()
{
    config::setCwWeightAvailable(4, true);
}

void winKeyCaption(const char *colourName, const char *tooltip)
{
    mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
    if (!main)
        return;
    QLabel *caption = main->modes.ModeCaption[std::size_t(common::OperatingMode::CW)];
    if (!caption)
        return;
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, QColor(QLatin1String(colourName)));
    caption->setPalette(palette);
    caption->setToolTip(QLatin1String(tooltip));
}

} // namespace

void Initialize()
{
    common::Common::DebugLog(QStringLiteral("WinKeyModule.Initialize: start"));
    s_version = 0;
    s_lastWeight = -1;
    s_transmitting = false;
    s_winKeyWPM = 0;
    s_speedPotMinimum = kSpeedPotLowest;
    s_speedPotMaximum = kSpeedPotHighest;
    winKeyWordSpaceAvailable();
    UpdatePinConfigRegister();
    common::Common::DebugLog(QStringLiteral("WinKeyModule.Initialize: complete"));
}

void Enable()
{
    winKeyJournal("Enable");
    winKeyWordSpaceAvailable();
}

void Disable()
{
    winKeyJournal("Disable");
    s_transmitting = false;
    winKeyWordSpaceAvailable();
}

void Terminate()
{
    winKeyJournal("Terminate");
    s_transmitting = false;
}

void SwitchWinKeySerialPort()
{
    winKeyJournal("SwitchWinKeySerialPort");
}

bool Transmitting()
{
    return s_transmitting;
}

void StartTransmit()
{
    winKeyJournal("StartTransmit");
}

void StopTransmit()
{
    winKeyJournal("StopTransmit");
}

void AbortTransmit()
{
    winKeyJournal("AbortTransmit");
}

void TransmitCharacters(const QString &text)
{
    platform::CallJournal::Record(QStringLiteral("WinKeyModule.TransmitCharacters"),
                                  {platform::CallJournal::Quote(text)});
}

void Transmit(const QString &text)
{
    platform::CallJournal::Record(QStringLiteral("WinKeyModule.Transmit"),
                                  {platform::CallJournal::Quote(text)});
}

void SetTransmitting(bool transmitting)
{
    s_transmitting = transmitting;
}

void HostOpened(int version)
{
    s_version = version;
    common::Common::DebugLog(QStringLiteral("WinKeyModule.DeQueueIncomingChar, WinKeyVersion = ") +
                             QString::number(version));
    winKeyCaption("black", "operate CW; ctrl-double-click label 'CW' to configure CW");
    static constexpr char kClearBuffer = 0x0A;
    static constexpr char kRequestStatus = 0x15;
    winKeySend(QByteArray(1, kClearBuffer));
    winKeySend(QByteArray(1, kRequestStatus));
    UpdateWinkeyHardware();
    UpdatePinConfigRegister();
    config::setWinKeyFrameCaption(QStringLiteral("WinKey (version ") + QString::number(version) +
                                  QLatin1Char(')'));
    config::setWinKeyOutputPortsAvailable(version >= 20);
    ApplySidetoneRules();
}

int GetWinkeyVersion()
{
    return s_version;
}

void SetWinkeyVersion(int version)
{
    s_version = version;
}

int SpeedPotMinimum()
{
    return s_speedPotMinimum;
}

int SpeedPotMaximum()
{
    return s_speedPotMaximum;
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
    winKeySend(WinKeyCommands::pinConfig(pins, s_version));
}

void UpdateSidetoneParams()
{
    winKeySend(WinKeyCommands::sidetone(config::winKeySidetoneIndex(),
                                        config::winKeyCheck(WinKeyCheck::PaddleOnlySideTone),
                                        s_version));
}

void UpdateWinkeyPaddleMode()
{
    // The word space decides the chip's spacing: without a number, nothing is sent.
    bool converts = false;
    const int wordSpace = config::cwWeight(4).trimmed().toInt(&converts);
    if (!converts)
        return;
    WinKeyCommands::PaddleMode paddle;
    paddle.echoBack = config::winKeyCheck(WinKeyCheck::PaddleEchoBack);
    paddle.mode = std::max<int>(config::winKeyPaddleMode(), 0);
    paddle.swap = config::winKeyCheck(WinKeyCheck::PaddleSwap);
    paddle.autospace = config::winKeyCheck(WinKeyCheck::AutoSpace);
    paddle.shortWordSpace = wordSpace <= 6;
    winKeySend(WinKeyCommands::paddleMode(paddle));
}

void UpdateSpeedPotParameters()
{
    const QString minimum = config::winKeyText(WinKeyText::SpeedPotMinimum);
    const QString maximum = config::winKeyText(WinKeyText::SpeedPotMaximum);
    using WinKeyCommands::boxNumber;
    s_speedPotMinimum = std::max(boxNumber(minimum, kSpeedPotLowest), kSpeedPotLowest);
    s_speedPotMaximum = std::max(std::min(boxNumber(maximum, kSpeedPotHighest), kSpeedPotHighest),
                                 s_speedPotMinimum);
    winKeySend(WinKeyCommands::speedPot(minimum, maximum, config::winKeySpeedPotThreeWire()));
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
    if (!config::cwCheck(config::CwCheck::PTTEnable)) {
        winKeySend(WinKeyCommands::pttTimes(QStringLiteral("0"), QStringLiteral("0")));
        return;
    }
    winKeySend(WinKeyCommands::pttTimes(config::cwPttOffset(0), config::cwPttOffset(1)));
}

void SetCWWeight()
{
    const int weight = WinKeyCommands::chipWeight(config::cwWeight(0), config::cwWeight(1));
    if (weight == s_lastWeight)
        return;
    s_lastWeight = weight;
    winKeySend(WinKeyCommands::weight(weight));
}

void UpdateWinkeyHardware()
{
    UpdateSpeedPotParameters();
    SetCWWeight();
    SetPTTParams();
    SetFirstExtension();
    SetCompensation();
    SetDotDashRatio();
    SetPaddleSwitchpoint();
    SetFarnsworthWPM();
    UpdateWinkeyPaddleMode();
    UpdateSidetoneParams();
    UpdateIgnoreSpeedPot();
}

void UpdateIgnoreSpeedPot()
{
    mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
    if (main && main->cw().CWWinKeySpeedPotCheck->isChecked()) {
        winKeySend(WinKeyCommands::speed(0));
        winKeySend(QByteArray(1, WinKeyCommands::kGetSpeedPot));
        return;
    }
    SetCWSpeed(true);
}

void SetCWSpeed(bool forced)
{
    mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
    if (!main)
        return;
    const int wpm = WinKeyCommands::boxNumber(main->cw().WPM->text(), 15);
    if (wpm < kSpeedPotLowest || wpm > kSpeedPotHighest || (!forced && wpm == s_winKeyWPM))
        return;
    winKeySend(WinKeyCommands::speed(wpm));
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

// Recorded until the keyer's macro work fills them.
void TransmitWinKeyCommand(const QString &command)
{
    platform::CallJournal::Record(QStringLiteral("WinKeyModule.TransmitWinKeyCommand"),
                                  {platform::CallJournal::Quote(command)});
}

void SetOutputPort(const QString &setting)
{
    platform::CallJournal::Record(QStringLiteral("WinKeyModule.SetOutputPort"),
                                  {platform::CallJournal::Quote(setting)});
}

} // namespace cw::WinKeyModule
