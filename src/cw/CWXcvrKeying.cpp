// The CW keying paths: switching between them, the parallel port's lines and
// the PTT port's spare line.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWXcvr.h"
#include "cw/CWXcvrHelpers.h"
#include "cw/CwPanel.h"
#include "cw/WinKeyModule.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "rtty/PTTComm.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace cw::CWXcvr {

namespace {

using common::CWKeys;
using config::CwCheck;
using config::CwFrame;
using config::CWKeyingMode;
using detail::cwCurrent;
using detail::journal;
using detail::procedureName;
using detail::save;

// The path applied last, whose sending a switch stops; -1 none.
int s_appliedKeyingMode = -1;
qint16 s_pttPort = 0;

// PTT by RTS, DTR or both: the PTT tab's serial port is in use.
bool keyingSerialPtt()
{
    const qint16 mode = config::pttMode();
    return mode >= 1 && mode <= 3;
}

void keyingParallelOff()
{
    ClearParallelPort();
    config::setCwParallelPortControlsAvailable(false);
}

// --- The main window's CW panel -----------------------------------------------------

void keyingShow(QWidget *widget, bool shown)
{
    widget->setVisible(shown);
}

void keyingLedAndTune(bool led, bool tune)
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    keyingShow(main.cw().CWLED, led);
    main.cw().CWTuneCheck->setEnabled(tune);
}

void keyingSpeedBoxAvailable(bool available)
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    main.cw().WPM->setEnabled(available);
    main.cw().WPMUpCmd->setEnabled(available);
    main.cw().WPMDownCmd->setEnabled(available);
}

void keyingModemCommandShown(bool shown)
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    keyingShow(main.cw().CWModemImmediateTransmitCheck, shown);
    keyingShow(main.cw().CWModemImmediateTransmitLabel, shown);
}

void keyingSpeedPotShown(bool shown)
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    keyingShow(main.cw().CWWinKeySpeedPotCheck, shown);
    keyingShow(main.cw().WinKeyPotLabel, shown);
}

void keyingCWButtonAtRest()
{
    mainwindow::MorvaneMain::instance().modes.setModeLook(
        common::OperatingMode::CW, Qt::black,
        QStringLiteral("transmit CW; ctrl-double-click label 'CW' to configure CW"));
}

// The CW serial port's lines; they are kept while the port is closed.
void keyingLines(bool rts, bool dtr)
{
    platform::SerialPort &port = CWForm::instance().CommPort;
    port.setRTSEnable(rts);
    port.setDTREnable(dtr);
}

void keyingPTTFrame(bool on)
{
    config::setCwFrameAvailable(CwFrame::PTT, on);
    if (!on)
        config::setCwCheck(CwCheck::PTTEnable, false);
}

// The external modem and the keyer chip at rest, in CW only.
void keyingStopOthers()
{
    if (!cwCurrent())
        return;
    platform::CallJournal::Record(QStringLiteral("RTTYModemModule.Disable"), {});
    WinKeyModule::Disable();
}

void keyingSerialCleared()
{
    config::clearCwSerialPortSelection();
    CWForm::instance().ClosePort();
    QCoreApplication::processEvents();
}

void keyingSerialOpened()
{
    SetCWSerialPortIndex(std::max<qint16>(config::cwSerialPortIndex(), 0));
}

// Stops what the path applied last is sending.
void keyingStopPrevious()
{
    if (s_appliedKeyingMode == int(CWKeyingMode::ExternalModem))
        return; // the modem's sending is the modem link's, not yet kept here
    if (s_appliedKeyingMode == int(CWKeyingMode::WinKey)) {
        if (WinKeyModule::Transmitting())
            WinKeyModule::Disable();
        return;
    }
    if (s_appliedKeyingMode >= 0 && detail::transmittingOn(CWKeyingMode(s_appliedKeyingMode)))
        detail::abortTransmit(CWKeyingMode(s_appliedKeyingMode));
}

// Keying through the transceiver-control application: what it reports of
// its keyer decides the key indicator, the tune box and the speed.
void keyingXcvrCtrlCapability()
{
    suitelinks::DDEClient *client = suitelinks::DDEClient::loaded();
    const QString capability = client ? client->XCVRCWCapability.text().trimmed() : QString();
    const bool offered = config::xcvrCtrlAppKeyingAvailable();
    // Keying mode 3 is offered only to a transceiver that keys whole text.
    const bool keys = capability == QLatin1String("2") && offered;
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    keyingShow(main.cw().CWLED, keys);
    keyingSpeedBoxAvailable(offered);
    const QString speed = client ? client->XCVRCWSpeed.text().trimmed() : QString();
    if (!speed.isEmpty() && speed != main.cw().WPM->text()) {
        // The transceiver's own speed is not sent back to it.
        suitelinks::PSKDDEClient::SuppressDDECWSpeedUpdate(true);
        main.cw().WPM->setText(speed);
        QCoreApplication::processEvents();
    }
    main.cw().CWTuneCheck->setEnabled(keys);
}

void keyingApply(CWKeyingMode mode)
{
    switch (mode) {
    case CWKeyingMode::SerialPortRTS:
    case CWKeyingMode::SerialPortDTR:
        keyingPTTFrame(true);
        keyingStopOthers();
        EnableCWEngineConfigFrames(true);
        // The line that does not key is held low.
        if (mode == CWKeyingMode::SerialPortRTS)
            CWForm::instance().CommPort.setDTREnable(false);
        else
            CWForm::instance().CommPort.setRTSEnable(false);
        keyingParallelOff();
        keyingSerialOpened();
        keyingLedAndTune(true, true);
        break;
    case CWKeyingMode::ParallelPort:
        keyingPTTFrame(true);
        keyingStopOthers();
        EnableCWEngineConfigFrames(true);
        config::setCwParallelPortControlsAvailable(true);
        config::setCwParallelPortAddressAvailable(config::cwParallelPortIndex() == 5);
        ActivateParallelPort();
        keyingLines(false, false);
        keyingSerialCleared();
        keyingLedAndTune(true, true);
        break;
    case CWKeyingMode::XcvrCtrlApp:
        keyingPTTFrame(false);
        keyingStopOthers();
        EnableCWEngineConfigFrames(true);
        keyingLines(false, false);
        keyingParallelOff();
        keyingSerialCleared();
        keyingXcvrCtrlCapability();
        break;
    case CWKeyingMode::WinKey:
        keyingPTTFrame(true);
        config::setCwWeightAvailable(2, false);
        config::setCwWeightAvailable(3, false);
        config::setCwCheckAvailable(CwCheck::PTTEnable, true);
        if (cwCurrent())
            platform::CallJournal::Record(QStringLiteral("RTTYModemModule.Disable"), {});
        EnableCWEngineConfigFrames(true);
        keyingParallelOff();
        // The chip takes its power from DTR.
        keyingLines(false, true);
        if (cwCurrent() && GetInitialized()) {
            keyingSerialOpened();
            WinKeyModule::Enable();
        }
        keyingSpeedPotShown(true);
        keyingLedAndTune(false, true);
        break;
    case CWKeyingMode::Unused:
    case CWKeyingMode::None:
        break;
    case CWKeyingMode::ExternalModem:
        keyingModemCommandShown(true);
        keyingPTTFrame(false);
        if (cwCurrent())
            WinKeyModule::Disable();
        EnableCWEngineConfigFrames(false);
        keyingParallelOff();
        keyingLines(false, false);
        keyingSerialCleared();
        if (cwCurrent())
            platform::CallJournal::Record(QStringLiteral("RTTYModemModule.Enable"), {});
        keyingLedAndTune(false, false);
        break;
    case CWKeyingMode::PTTPortRTS:
    case CWKeyingMode::PTTPortDTR:
        keyingPTTFrame(true);
        keyingStopOthers();
        EnableCWEngineConfigFrames(true);
        keyingParallelOff();
        keyingLines(false, false);
        keyingSerialCleared();
        keyingLedAndTune(true, true);
        break;
    }
}

} // namespace

void UpdateCWKeyingMode()
{
    journal("UpdateCWKeyingMode");
    mainwindow::trapErrors(procedureName("UpdateCWKeyingMode"), [] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.UpdateCWKeyingMode"));
        keyingModemCommandShown(false);
        keyingCWButtonAtRest();
        for (qint16 i = 2; i <= 4; ++i)
            config::setCwWeightAvailable(i, true);
        config::setCwCheckAvailable(CwCheck::PTTEnable, true);
        UpdateCWAutoStartStop();
        keyingStopPrevious();
        if (GetIgnoreCWSettingChange()) {
            common::Common::DebugLog(QStringLiteral(
                "CWXcvr.UpdateCWKeyingMode terminating: IgnoreCWSettingChange=True"));
            return;
        }
        keyingSpeedPotShown(false);
        keyingSpeedBoxAvailable(true);
        const CWKeyingMode mode = config::cwKeyingMode();
        const QString xcvrEnabled =
            config::xcvrCtrlAppKeyingAvailable() ? QStringLiteral("True") : QStringLiteral("False");
        if (mode == CWKeyingMode::None) {
            common::Common::DebugLog(
                QStringLiteral("CWXcvr.UpdateCWKeyingMode: no keying mode selected, "
                               "CWKeyingmode(KeyingModeXcvrCtrlSW).Enabled = ") +
                xcvrEnabled);
            return;
        }
        common::Common::DebugLog(QStringLiteral("   CWKeyingMode = ") + QString::number(int(mode)));
        s_appliedKeyingMode = int(mode);
        save(CWKeys::KeyingMode, QString::number(int(mode)));
        keyingApply(mode);
        RefreshKeyRoute();
        mainwindow::MorvaneMain::instance().cw().MainCWPTTCheck->setEnabled(
            config::cwFrameAvailable(CwFrame::PTT));
        common::Common::DebugLog(QStringLiteral("CWXcvr.UpdateCWKeyingMode: complete, "
                                                "CWKeyingmode(KeyingModeXcvrCtrlSW).Enabled = ") +
                                 xcvrEnabled);
    });
}

void ForgetAppliedKeyingMode()
{
    s_appliedKeyingMode = -1;
}

// --- The PTT port's spare line ----------------------------------------------------------

void UpdatePTTPort(qint16 port)
{
    journal("UpdatePTTPort", {QString::number(port)});
    mainwindow::trapErrors(procedureName("UpdatePTTPort"), [port] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.UpdatePTTPort, thePort = ") +
                                 QString::number(port));
        s_pttPort = port;
        if (cwCurrent() && keyingSerialPtt()) {
            rtty::PTTComm::instance().ClosePort();
            OpenPTTPort(true);
            if (!rtty::PTTComm::instance().PortOpened())
                s_pttPort = 0;
            RefreshKeyRoute();
        }
        const bool selected = config::pttPort() > 0;
        const qint16 mode = config::pttMode();
        config::setCwKeyingOptionAvailable(CWKeyingMode::PTTPortRTS,
                                           selected && (mode == 2 || mode == 3));
        config::setCwKeyingOptionAvailable(CWKeyingMode::PTTPortDTR,
                                           selected && (mode == 1 || mode == 3));
        UpdatePTTPortKeyingCaptions();
    });
}

void UpdatePTTPortKeyingCaptions()
{
    mainwindow::trapErrors(procedureName("UpdatePTTPortKeyingCaptions"), [] {
        QString rts = QStringLiteral("PTT port RTS");
        QString dtr = QStringLiteral("PTT port DTR");
        const qint16 pttMode = config::pttMode();
        // PTT by RTS names the port even while none is recorded.
        if (pttMode == 1 || pttMode == 3 || (pttMode == 2 && s_pttPort != 0)) {
            const QString com = QStringLiteral("PTT port (com ") + QString::number(s_pttPort) +
                                QStringLiteral(") ");
            rts = com + QStringLiteral("RTS");
            dtr = com + QStringLiteral("DTR");
        }
        config::setCwKeyingOptionCaption(CWKeyingMode::PTTPortRTS, rts);
        config::setCwKeyingOptionCaption(CWKeyingMode::PTTPortDTR, dtr);
    });
}

qint16 PTTPort()
{
    return s_pttPort;
}

void OpenPTTPort(bool showFailure)
{
    mainwindow::trapErrors(procedureName("OpenPTTPort"), [showFailure] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.OpenPTTPort, PTTPort = ") +
                                 QString::number(s_pttPort));
        if (keyingSerialPtt())
            rtty::PTTComm::instance().OpenPort(s_pttPort, 2400, QStringLiteral("N"),
                                               QStringLiteral("8"), QStringLiteral("1"),
                                               showFailure);
        RefreshKeyRoute();
    });
}

void ClosePTTPort()
{
    mainwindow::trapErrors(procedureName("ClosePTTPort"), [] {
        if (keyingSerialPtt())
            rtty::PTTComm::instance().ClosePort();
        RefreshKeyRoute();
    });
}

void UpdatePTTMode(qint16 mode)
{
    journal("UpdatePTTMode", {QString::number(mode)});
    mainwindow::trapErrors(procedureName("UpdatePTTMode"), [mode] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.UpdatePTTMode, theMode = ") +
                                 QString::number(mode));
        // Outside CW the port belongs to whichever mode holds it.
        if (!cwCurrent())
            return;
        if (mode == 0 || mode == 4) {
            rtty::PTTComm::instance().ClosePort();
            RefreshKeyRoute();
        } else if (mode >= 1 && mode <= 3 && !rtty::PTTComm::instance().PortOpened()) {
            OpenPTTPort(true);
        }
    });
}

namespace {
std::optional<bool> s_forcedPTTPortAvailable;
} // namespace

void SetPTTPortAvailable(std::optional<bool> available)
{
    s_forcedPTTPortAvailable = available;
}

bool PTTPortAvailable()
{
    journal("PTTPortAvailable");
    if (s_forcedPTTPortAvailable)
        return *s_forcedPTTPortAvailable;
    bool available = false;
    mainwindow::trapErrors(procedureName("PTTPortAvailable"), [&available] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.PTTPortAvailable"));
        if (!keyingSerialPtt() || config::pttPort() == 0) {
            available = true;
            common::Common::DebugLog(QStringLiteral("   PTTPortAvailable = True"));
            return;
        }
        OpenPTTPort(false);
        rtty::PTTComm &ptt = rtty::PTTComm::instance();
        available = ptt.PortOpened();
        ptt.ClosePort();
        RefreshKeyRoute();
        common::Common::DebugLog(QStringLiteral("   PTTPortAvailable = ") +
                                 (available ? QStringLiteral("True") : QStringLiteral("False")));
    });
    return available;
}

} // namespace cw::CWXcvr
