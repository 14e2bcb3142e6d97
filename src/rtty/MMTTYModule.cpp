#include "rtty/MMTTYModule.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "multiradio/MultiRadio.h"
#include "phone/PhoneXcvr.h"
#include "platform/CallJournal.h"
#include "platform/EndProgram.h"
#include "platform/WindowMessages.h"
#include "psk/PSKXcvr.h"
#include "rtty/CWDelayedStart.h"
#include "rtty/PSKDelayedStart.h"
#include "rtty/PhoneDelayedStart.h"
#include "rttyengine/EngineProtocol.h"
#include "suitelinks/DDEClient.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace rtty {

namespace {

using platform::CallJournal::Quote;
using platform::CallJournal::Record;
namespace Mode = common::OperatingMode;

struct EngineState
{
    bool enabled = false;
    bool suspended = false;
    qint32 hWnd = 0;
    bool hasSerialPort = false;
    bool startPSKOnShutdown = false; // PSK starts once the engine's window has gone
    bool restartRTTYOnShutdown = false;
};

EngineState &engine()
{
    static EngineState s;
    return s;
}

// Any non-zero number stands for the engine window's handle.
constexpr qint32 kEngineWindowHandle = 1;

constexpr int kEnginePollMs = 100;

template <typename Notice> void hideNotice()
{
    if (Notice *notice = Notice::loaded())
        notice->hide();
}

// Over the middle of the main window, and whole on its screen.
void showNotice(QWidget &notice)
{
    const QWidget &main = mainwindow::MorvaneMain::instance();
    notice.adjustSize();
    QRect place(QPoint(0, 0), notice.frameGeometry().size());
    place.moveCenter(main.frameGeometry().center());
    if (const QScreen *screen = main.screen()) {
        const QRect free = screen->availableGeometry();
        place.moveLeft(std::clamp(place.left(), free.left(),
                                  std::max(free.left(), free.right() - place.width() + 1)));
        place.moveTop(std::clamp(place.top(), free.top(),
                                 std::max(free.top(), free.bottom() - place.height() + 1)));
    }
    notice.move(place.topLeft());
    notice.show();
}

template <typename Notice> void waitForSuspension()
{
    showNotice(Notice::instance());
    QTimer &timer = mainwindow::MorvaneMain::instance().MMTTYSuspendTimer;
    timer.setInterval(kEnginePollMs);
    timer.start();
}

// The first selected mode button in the switch's order; -1 when none is.
qint16 selectedMode()
{
    return mainwindow::MorvaneMain::instance().modes.currentMode();
}

// The end of a switch into PSK that waited for the engine.
void completePSKStart(qint16 mode)
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    multiradio::MultiRadio::instance().NewTransceiver();
    psk::PSKXcvr::Enable();
    main.SetPrevMode(mode);
    display::PSKDisplay::UpdateDisplayToolTips(Mode::PSK31);
    psk::PSKXcvr::ClearReceiveDisplay();
    display::PSKDisplay::AdjustWindowControls();
    display::PSKDisplay::UpdateFreqmarkerDisplay();
    display::PSKDisplay::SaveMode();
    main.RestoreFocus();
}

} // namespace

namespace MMTTYModule {

bool GetEnabled()
{
    Record("MMTTYModule.GetEnabled", {});
    return engine().enabled;
}

bool GetSuspended()
{
    Record("MMTTYModule.GetSuspended", {});
    return engine().suspended;
}

qint32 GetMMTTYEnable()
{
    Record("MMTTYModule.GetMMTTYEnable", {});
    return common::Common::GetIntegerSetting(common::MMTTYSettings::MMTTYEnabled);
}

QString GetMMTTYVersion()
{
    Record("MMTTYModule.GetMMTTYVersion", {});
    return QStringLiteral("not yet run");
}

bool MMTTYHasSerialPort()
{
    Record("MMTTYModule.MMTTYHasSerialPort", {});
    return engine().hasSerialPort;
}

qint32 MMTTYhWnd()
{
    return engine().hWnd;
}

void SetMMTTYhWnd(qint32 window)
{
    engine().hWnd = window;
}

quint32 MMTTYMessage()
{
    static const quint32 number = platform::registerMessage(rttyengine::kMessageName);
    return number;
}

void postToEngine(int code, qint32 value)
{
    platform::windowMessages().post(MMTTYhWnd(), {MMTTYMessage(), code, value});
}

void SaveNewChar(qint32 character)
{
    Record("MMTTYModule.SaveNewChar", {QString::number(character)});
}

void SetReceive()
{
    Record("MMTTYModule.SetReceive", {});
}

void SetTransmit()
{
    Record("MMTTYModule.SetTransmit", {});
}

void UpdateSpeed(float baud)
{
    Record("MMTTYModule.UpdateSpeed", {QString::number(double(baud))});
}

void NewMark(qint32 mark)
{
    Record("MMTTYModule.NewMark", {QString::number(mark)});
}

void NewSpace(qint32 space)
{
    Record("MMTTYModule.NewSpace", {QString::number(space)});
}

void SaveSquelchAndSignalStrength(qint32 level)
{
    Record("MMTTYModule.SaveSquelchAndSignalStrength", {QString::number(level)});
}

void SetMMTTYStateStoppedl()
{
    Record("MMTTYModule.SetMMTTYStateStoppedl", {});
}

void AbortStartPSKCWOnMMTTYSTermination()
{
    Record("MMTTYModule.AbortStartPSKCWOnMMTTYSTermination", {});
    mainwindow::MorvaneMain::instance().MMTTYSuspendTimer.stop();
    hideNotice<PSKDelayedStart>();
    hideNotice<CWDelayedStart>();
}

void ShowWindow(qint32 window, qint32 command)
{
    Record("MMTTYModule.ShowWindow", {QString::number(window), QString::number(command)});
}

void CheckForMMTTYSuspension()
{
    Record("MMTTYModule.CheckForMMTTYSuspension", {});
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    const qint16 mode = selectedMode();
    if (common::isPskMode(mode)) {
        if (!psk::PSKXcvr::PTTandSoundCardAvailable())
            return;
        main.MMTTYSuspendTimer.stop();
        hideNotice<PSKDelayedStart>();
        completePSKStart(mode);
    } else if (mode == Mode::CW) {
        if (!cw::CWXcvr::PTTPortAvailable())
            return;
        main.MMTTYSuspendTimer.stop();
        hideNotice<CWDelayedStart>();
        multiradio::MultiRadio::instance().NewTransceiver();
        main.UpdateWindowSizeForMode();
        cw::CWXcvr::Enable();
        main.SetPrevMode(Mode::CW);
        display::PSKDisplay::UpdateDisplayToolTips(Mode::CW);
        display::PSKDisplay::AdjustWindowControls();
        display::PSKDisplay::SaveMode();
        main.RestoreFocus();
    } else if (mode == Mode::Phone) {
        if (!phone::PhoneXcvr::PTTPortAvailable() || !psk::PSKXcvr::PTTandSoundCardAvailable())
            return;
        main.MMTTYSuspendTimer.stop();
        hideNotice<PhoneDelayedStart>();
        multiradio::MultiRadio::instance().NewTransceiver();
        main.UpdateWindowSizeForMode();
        phone::PhoneXcvr::Enable();
        main.SetPrevMode(Mode::Phone);
        display::PSKDisplay::SaveMode();
        main.RestoreFocus();
    } else {
        return;
    }
    suitelinks::DDEClient::instance().ResetOpSelectionInProgress();
}

void CheckForMMTTYTermination()
{
    Record("MMTTYModule.CheckForMMTTYTermination", {});
    if (MMTTYhWnd() != 0) {
        common::Common::DebugLog(
            QStringLiteral("MMTTYModule.CheckForMMTTYTermination: MMTTYHwnd not 0"));
        return;
    }
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    main.MMTTYShutdownTimer.stop();
    if (!main.RTTYModemShutdownTimer.isActive())
        main.modes.setModeEnabled(common::OperatingMode::RTTY, true);
    config::setMmttyEnabledAvailable(true);
    if (engine().startPSKOnShutdown) {
        engine().startPSKOnShutdown = false;
        hideNotice<PSKDelayedStart>();
        const qint16 mode = selectedMode();
        completePSKStart(common::isPskMode(mode) ? mode : qint16(Mode::PSK31));
    } else if (engine().restartRTTYOnShutdown) {
        engine().restartRTTYOnShutdown = false;
        multiradio::MultiRadio &radios = multiradio::MultiRadio::instance();
        if (radios.GetXcvrChangeInProgress())
            radios.NewTransceiver();
        main.SetStartEnabled(true);
        // The engine's sound-card settings, the modem's box, the RTTY
        // start-up macro and the engine's start belong to the link's own work.
        Record("MMTTYModule.RestartEngine", {});
    } else {
        return;
    }
    suitelinks::DDEClient::instance().ResetOpSelectionInProgress();
}

bool CancelDelayedStart()
{
    Record("MMTTYModule.CancelDelayedStart", {});
    QTimer &timer = mainwindow::MorvaneMain::instance().MMTTYSuspendTimer;
    const bool waiting = timer.isActive() || engine().startPSKOnShutdown;
    timer.stop();
    engine().startPSKOnShutdown = false;
    hideNotice<PSKDelayedStart>();
    hideNotice<CWDelayedStart>();
    hideNotice<PhoneDelayedStart>();
    return waiting;
}

namespace {
qint16 &tuningDisplayFrequencyVFO()
{
    static qint16 vfo = 0;
    return vfo;
}
} // namespace

qint16 GetTuningDisplayFrequencyVFO()
{
    return tuningDisplayFrequencyVFO();
}

void SetTuningDisplayFrequencyVFO(qint16 vfo)
{
    tuningDisplayFrequencyVFO() = vfo;
}

void DrawFrequencyScale()
{
    Record("MMTTYModule.DrawFrequencyScale", {});
}
void RestoreSwitchBits()
{
    Record("MMTTYModule.RestoreSwitchBits", {});
}
void UpdateSwitch(qint32 switchBits)
{
    Record("MMTTYModule.UpdateSwitch", {QString::number(switchBits)});
}
void SetOptimalRcvFrequency()
{
    Record("MMTTYModule.SetOptimalRcvFrequency", {});
}
void StartPSKOnMMTTYShutdown()
{
    Record("MMTTYModule.StartPSKOnMMTTYShutdown", {});
    engine().startPSKOnShutdown = true;
    showNotice(PSKDelayedStart::instance());
}

void StartPSKOnMMTTYSuspension()
{
    Record("MMTTYModule.StartPSKOnMMTTYSuspension", {});
    waitForSuspension<PSKDelayedStart>();
}

void StartCWOnMMTTYSuspension()
{
    Record("MMTTYModule.StartCWOnMMTTYSuspension", {});
    waitForSuspension<CWDelayedStart>();
}

void StartPhoneOnMMTTYSuspension()
{
    Record("MMTTYModule.StartPhoneOnMMTTYSuspension", {});
    waitForSuspension<PhoneDelayedStart>();
}

void StartShutdown(QWidget *form)
{
    Record("MMTTYModule.StartShutdown", {form ? form->objectName() : QStringLiteral("Nothing")});
    QTimer &timer = mainwindow::MorvaneMain::instance().MMTTYShutdownTimer;
    timer.setInterval(kEnginePollMs);
    timer.start();
}

void TransmitCharacter(qint16 code)
{
    Record("MMTTYModule.TransmitCharacter", {QString::number(code)});
}

void UpdateSoundcardRestartRTTYOnMMTTYShutdown()
{
    Record("MMTTYModule.UpdateSoundcardRestartRTTYOnMMTTYShutdown", {});
    engine().restartRTTYOnShutdown = true;
}

void EndOnMMTTYTermination()
{
    Record("MMTTYModule.EndOnMMTTYTermination", {});
    if (MMTTYhWnd() != 0) {
        common::Common::DebugLog(
            QStringLiteral("MMTTYModule.EndOnMMTTYTermination: MMTTYHwnd not 0"));
        return;
    }
    platform::EndProgram();
}

void SetEnabled(bool enabled)
{
    engine().enabled = enabled;
}

void SetSuspended(bool suspended)
{
    engine().suspended = suspended;
}

void SetEngineWindowPresent(bool present)
{
    if (!present)
        engine().hWnd = 0;
    else if (engine().hWnd == 0)
        engine().hWnd = kEngineWindowHandle;
}

void SetHasSerialPort(bool hasPort)
{
    engine().hasSerialPort = hasPort;
}


void UpdatePTTSetting()
{
    Record("MMTTYModule.UpdatePTTSetting", {});
}

void SendSoundSource(qint16 source)
{
    Record("MMTTYModule.SendSoundSource", {QString::number(source)});
    if (engine().enabled)
        postToEngine(rttyengine::Command::RXM_SOUND_SOURCE, source);
}

void UpdateSoundcardOnMMTTYShutdown()
{
    Record("MMTTYModule.UpdateSoundcardOnMMTTYShutdown", {});
}

void UpdateSoundcardRestartMMTTYOnMMTTYShutdown()
{
    Record("MMTTYModule.UpdateSoundcardRestartMMTTYOnMMTTYShutdown", {});
}
qint16 GetReceivePane()
{
    return 0;
}

void UpdateFreqPos()
{
    Record("MMTTYModule.UpdateFreqPos", {});
}

} // namespace MMTTYModule

namespace SorrelinModule {

namespace {
bool &sorrelinEnabled()
{
    static bool enabled = false;
    return enabled;
}
} // namespace

bool GetSorrelinEnabled()
{
    Record("SorrelinModule.GetSorrelinEnabled", {});
    return sorrelinEnabled();
}

void SetSorrelinEnabled(bool enabled)
{
    sorrelinEnabled() = enabled;
}

void StopSorrelin()
{
    Record("SorrelinModule.StopSorrelin", {});
}

qint16 GetReceivePane()
{
    return 2;
}

} // namespace SorrelinModule

namespace RTTYModemModule {

qint32 GetRTTYModemEnable()
{
    Record("RTTYModemModule.GetRTTYModemEnable", {});
    return common::Common::GetIntegerSetting(common::RTTYModemSettings::RTTYModemEnabled);
}

void HandleRTTYModemShutdownTimer()
{
    Record("RTTYModemModule.HandleRTTYModemShutdownTimer", {});
}


void UpdatePTTPort(qint16 port)
{
    Record("RTTYModemModule.UpdatePTTPort", {QString::number(port)});
}
namespace {
struct ModemState
{
    bool enabled = false;
    qint16 receivePane = 1;
};
ModemState &modem()
{
    static ModemState s;
    return s;
}
} // namespace

bool GetEnabled()
{
    Record("RTTYModemModule.GetEnabled", {});
    return modem().enabled;
}

qint16 GetReceivePane()
{
    return modem().receivePane;
}

void SetEnabled(bool enabled)
{
    modem().enabled = enabled;
}

void SetReceivePane(qint16 pane)
{
    modem().receivePane = pane;
}

// --- What the suite links' "displayrtty" reaches -------------------------------------

void HandleIncomingChar(const QString &text)
{
    Record("RTTYModemModule.HandleIncomingChar", {platform::CallJournal::Quote(text)});
}

bool ModemExternalReceive()
{
    Record("RTTYModemModule.ModemExternalReceive", {});
    return false;
}

bool Transmitting()
{
    Record("RTTYModemModule.Transmitting", {});
    return false;
}

} // namespace RTTYModemModule
} // namespace rtty
