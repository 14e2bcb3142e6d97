// The CW keying paths: switching between them, the parallel port's lines and
// the PTT port's spare line.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWXcvr.h"
#include "cw/CWXcvrHelpers.h"
#include "cw/CwPanel.h"
#include "cw/CwShellLinks.h"
#include "cw/WinKeyModule.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace cw::CWXcvr {

namespace {

using common::CWKeys;
using config::CwCheck;
using config::CwFrame;
using config::CWKeyingMode;
using detail::cwCurrent;
using detail::procedureName;
using detail::save;

// Sets the switch-over's progress marker, which only its error report names.
using Marker = std::function<void(int)>;

// The path applied last, whose sending a switch stops; -1 none.
int s_appliedKeyingMode = -1;
// Holds the port last handed to UpdatePTTPort, or 0 when there is none or when that port could not
// be opened. SetCWSerialPortIndex compares the CW port with it through PTTPort.
qint16 s_pttPort = 0;

// PTT by RTS, DTR or both: the PTT tab's serial port is in use.
bool keyingSerialPtt()
{
    // Modes 0 and 4 fall outside the range, and UpdatePTTMode closes the port for exactly those
    // two.
    const qint16 mode = config::pttMode();
    return mode >= 1 && mode <= 3;
}

// ClearParallelPort writes nothing once the port's combo is unavailable, so the lines are put to
// rest before the controls are taken away.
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

// Without a panel this does nothing. The paths keyed by a port's own line ask for both, WinKey for
// the tune box alone and the external modem for neither; the transceiver application sets the two
// itself in keyingXcvrCtrlCapability.
void keyingLedAndTune(bool led, bool tune)
{
    if (CwPanel *panel = shellLinks().panel()) {
        keyingShow(panel->CWLED, led);
        panel->CWTuneCheck->setEnabled(tune);
    }
}

// The box and its two step buttons go together, so that the speed cannot be stepped while typing
// is barred.
void keyingSpeedBoxAvailable(bool available)
{
    if (CwPanel *panel = shellLinks().panel()) {
        panel->WPM->setEnabled(available);
        panel->WPMUpCmd->setEnabled(available);
        panel->WPMDownCmd->setEnabled(available);
    }
}

void keyingModemCommandShown(bool shown)
{
    if (CwPanel *panel = shellLinks().panel()) {
        keyingShow(panel->CWModemImmediateTransmitCheck, shown);
        keyingShow(panel->CWModemImmediateTransmitLabel, shown);
    }
}

void keyingSpeedPotShown(bool shown)
{
    if (CwPanel *panel = shellLinks().panel()) {
        keyingShow(panel->CWWinKeySpeedPotCheck, shown);
        keyingShow(panel->WinKeyPotLabel, shown);
    }
}

// A switch of path can interrupt a transmission, so UpdateCWKeyingMode puts the button's colour
// and tip back before anything else is decided.
void keyingCWButtonAtRest()
{
    shellLinks().setCwButtonLook(
        Qt::black, QStringLiteral("transmit CW; ctrl-double-click label 'CW' to configure CW"));
}

// The CW serial port's lines; they are kept while the port is closed.
void keyingLines(bool rts, bool dtr)
{
    platform::SerialPort &port = CWForm::instance().CommControl;
    port.setRTSEnable(rts);
    port.setDTREnable(dtr);
}

// Taking the frame away also unticks PTT, but giving it back does not tick it again: going from
// SerialPortRTS to ExternalModem and back leaves the check off until it is set elsewhere.
void keyingPTTFrame(bool on)
{
    config::setCwFrameAvailable(CwFrame::PTT, on);
    if (!on)
        config::setCwCheck(CwCheck::PTTEnable, false);
}

// The external modem and the keyer chip at rest, in CW only.
void keyingStopOthers()
{
    // Outside CW neither device is touched, as another mode may be using them.
    if (!cwCurrent())
        return;
    shellLinks().modemDisable();
    WinKeyModule::Disable();
}

// Leaves the CW tab with no serial port chosen and the port closed, for paths that do not key
// through it. Lower the lines with keyingLines first. Pending events run inside this call, so
// slots can execute in the middle of a switch.
void keyingSerialCleared()
{
    config::clearCwSerialPortSelection();
    CWForm::instance().ClosePort();
    QCoreApplication::processEvents();
}

void keyingSerialOpened()
{
    // An index of -1, no selection, becomes 0. With 0 SetCWSerialPortIndex closes the port, opens
    // none and saves 0.
    SetCWSerialPortIndex(std::max<qint16>(config::cwSerialPortIndex(), 0));
}

// Stops what the path applied last is sending.
void keyingStopPrevious()
{
    // The decision rests on the path recorded at the last switch, not on the configured mode,
    // which already names the new path by the time this runs.
    if (s_appliedKeyingMode == int(CWKeyingMode::ExternalModem)) {
        if (shellLinks().modemTransmitting())
            shellLinks().modemAbortTransmit();
        return;
    }
    // The keyer chip is stopped by disabling it whole; the WinKey case of keyingApply enables it
    // again if that path is chosen anew.
    if (s_appliedKeyingMode == int(CWKeyingMode::WinKey)) {
        if (WinKeyModule::Transmitting())
            WinKeyModule::Disable();
        return;
    }
    // The test for -1 comes first because the value is cast to CWKeyingMode right after it.
    if (s_appliedKeyingMode >= 0 && detail::transmittingOn(CWKeyingMode(s_appliedKeyingMode)))
        detail::abortTransmit(CWKeyingMode(s_appliedKeyingMode));
}

// Keying through the transceiver-control application: what it reports of
// its keyer decides the key indicator, the tune box and the speed.
void keyingXcvrCtrlCapability(const Marker &mark)
{
    mark(28);
    using suitelinks::radio::ClientItem;
    const QString capability =
        suitelinks::radio::loadedItemText(ClientItem::XCVRCWCapability).trimmed();
    // The speed box needs only the offer, while the indicator and the tune box also need
    // capability 2. With capability 1 and the offer present, the speed can be edited but the
    // indicator stays hidden and tuning is disabled.
    const bool offered = config::xcvrCtrlAppKeyingAvailable();
    // Keying mode 3 is offered only to a transceiver that keys whole text.
    const bool keys = capability == QLatin1String("2") && offered;
    CwPanel *panel = shellLinks().panel();
    if (panel)
        keyingShow(panel->CWLED, keys);
    keyingSpeedBoxAvailable(offered);
    const QString speed = suitelinks::radio::loadedItemText(ClientItem::XCVRCWSpeed).trimmed();
    mark(29);
    // An empty report or an unchanged speed leaves the box alone, so no change signal is raised
    // and the suppression is not switched on for nothing.
    if (panel && !speed.isEmpty() && speed != panel->WPM->text()) {
        mark(30);
        // The transceiver's own speed is not sent back to it.
        suitelinks::radio::suppressCWSpeedUpdate(true);
        // Setting the text emits the box's change signal inside this call, which is why the
        // suppression has to be on beforehand. The events processed next also run with it on.
        panel->WPM->setText(speed);
        QCoreApplication::processEvents();
    }
    if (panel)
        panel->CWTuneCheck->setEnabled(keys);
    mark(31);
}

// Puts every shared device into the state one path needs: PTT frame, modem and chip, engine
// frames, serial lines, parallel port, then indicator and tune box. A new path has to settle all
// of these, since the previous path's state is otherwise carried over. The marker numbers differ
// between paths, so a number in the error report identifies both path and step.
void keyingApply(CWKeyingMode mode, const Marker &mark)
{
    switch (mode) {
    case CWKeyingMode::SerialPortRTS:
    case CWKeyingMode::SerialPortDTR: {
        // RTS reports 11 to 13 and DTR 15 to 17, so the shared code still tells the two apart.
        const int base = mode == CWKeyingMode::SerialPortRTS ? 11 : 15;
        mark(base);
        keyingPTTFrame(true);
        keyingStopOthers();
        mark(base + 1);
        EnableCWEngineConfigFrames(true);
        // The line that does not key is held low.
        if (mode == CWKeyingMode::SerialPortRTS)
            CWForm::instance().CommControl.setDTREnable(false);
        else
            CWForm::instance().CommControl.setRTSEnable(false);
        keyingParallelOff();
        // This may change the configured mode: if the chosen port is also the PTT port,
        // SetCWSerialPortIndex can move the option to PTTPortRTS or PTTPortDTR.
        keyingSerialOpened();
        keyingLedAndTune(true, true);
        mark(base + 2);
        break;
    }
    case CWKeyingMode::ParallelPort:
        mark(20);
        keyingPTTFrame(true);
        keyingStopOthers();
        EnableCWEngineConfigFrames(true);
        // The controls are made available before the activation, which returns without writing
        // while the port's combo is unavailable.
        config::setCwParallelPortControlsAvailable(true);
        config::setCwParallelPortAddressAvailable(config::cwParallelPortIndex() == 5);
        ActivateParallelPort();
        mark(21);
        // Both serial lines go low before the port is closed, and being kept while it is closed,
        // they stay low for a later opening.
        keyingLines(false, false);
        mark(22);
        keyingSerialCleared();
        keyingLedAndTune(true, true);
        mark(23);
        break;
    case CWKeyingMode::XcvrCtrlApp:
        mark(25);
        // Unticks PTT as well as closing the frame. EnableCWEngineConfigFrames then works out the
        // frame again from the configured mode and also leaves it closed for this path.
        keyingPTTFrame(false);
        keyingStopOthers();
        EnableCWEngineConfigFrames(true);
        mark(26);
        keyingLines(false, false);
        mark(27);
        keyingParallelOff();
        keyingSerialCleared();
        // Comes last because it processes events when the speed changes, and by then the serial
        // and parallel ports have been released.
        keyingXcvrCtrlCapability(mark);
        break;
    case CWKeyingMode::WinKey:
        mark(65);
        keyingPTTFrame(true);
        mark(66);
        // Weights 2 and 3 are withdrawn for the chip, while weight 4 stays as UpdateCWKeyingMode
        // left it. The next switch makes 2 to 4 available again before applying its own path.
        for (qint16 i = 2; i <= 3; ++i) {
            mark(67);
            config::setCwWeightAvailable(i, false);
        }
        mark(68);
        config::setCwCheckAvailable(CwCheck::PTTEnable, true);
        // The modem is disabled directly, not through keyingStopOthers, because that would disable
        // the chip this path is about to use.
        if (cwCurrent())
            shellLinks().modemDisable();
        mark(69);
        EnableCWEngineConfigFrames(true);
        mark(70);
        keyingParallelOff();
        mark(71);
        // The chip takes its power from DTR.
        keyingLines(false, true);
        mark(72);
        // While LoadCWSettings runs, GetInitialized is false, so start-up prepares the controls
        // and lines but neither opens the port nor enables the chip.
        if (cwCurrent() && GetInitialized()) {
            // The port has to be open before the chip is enabled, as the chip is reached through
            // it.
            keyingSerialOpened();
            WinKeyModule::Enable();
            mark(73);
        }
        mark(74);
        keyingSpeedPotShown(true);
        keyingLedAndTune(false, true);
        mark(75);
        break;
    // None returns in UpdateCWKeyingMode before it gets here. Unused does arrive and changes no
    // device, though it has been recorded and saved as the applied path.
    case CWKeyingMode::Unused:
    case CWKeyingMode::None:
        break;
    case CWKeyingMode::ExternalModem:
        mark(55);
        // UpdateCWKeyingMode hides the command at the start of each switch, so this path has to
        // show it again.
        keyingModemCommandShown(true);
        keyingPTTFrame(false);
        if (cwCurrent())
            WinKeyModule::Disable();
        mark(56);
        EnableCWEngineConfigFrames(false);
        keyingParallelOff();
        mark(57);
        keyingLines(false, false);
        mark(58);
        keyingSerialCleared();
        // The modem is enabled after the chip is disabled and both ports are released, so two
        // keyers are not active together.
        if (cwCurrent())
            shellLinks().modemEnable();
        keyingLedAndTune(false, false);
        mark(59);
        break;
    case CWKeyingMode::PTTPortRTS:
    case CWKeyingMode::PTTPortDTR: {
        // RTS reports 35 to 39 and DTR 45 to 49.
        const int base = mode == CWKeyingMode::PTTPortRTS ? 35 : 45;
        mark(base);
        keyingPTTFrame(true);
        keyingStopOthers();
        EnableCWEngineConfigFrames(true);
        mark(base + 1);
        keyingParallelOff();
        mark(base + 2);
        // The key goes out on a line of the PTT port here, so the CW port's own lines are lowered
        // and that port is given up.
        keyingLines(false, false);
        mark(base + 3);
        keyingSerialCleared();
        keyingLedAndTune(true, true);
        mark(base + 4);
        break;
    }
    }
}

} // namespace

// Applies the configured path in a fixed order: reset the controls that paths alter, stop the old
// path, record and save the new one, set up its devices, then refresh the key route. Errors are
// trapped, with the last marker naming the step reached.
void UpdateCWKeyingMode()
{
    detail::announceStep("UpdateCWKeyingMode");
    // The error report names how far the switch came and the option reached.
    QString where;
    int index = 0;
    const Marker mark = [&where, &index](int marker) {
        where = QStringLiteral("CWXcvr.UpdateCWKeyingMode, state = %1, I = %2")
                    .arg(marker)
                    .arg(index);
    };
    mark(0);
    common::trapErrors(where, [&] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.UpdateCWKeyingMode"));
        keyingModemCommandShown(false);
        keyingCWButtonAtRest();
        // Undoes the withdrawal of weights 2 and 3 by an earlier WinKey path.
        for (qint16 i = 2; i <= 4; ++i)
            config::setCwWeightAvailable(i, true);
        mark(1);
        config::setCwCheckAvailable(CwCheck::PTTEnable, true);
        UpdateCWAutoStartStop();
        mark(2);
        // Runs before the check below, so a transmission is stopped even when the change itself is
        // then ignored.
        keyingStopPrevious();
        mark(3);
        // LoadCWSettings raises this flag while it fills the controls and calls this function once
        // after clearing it, so the path is applied from complete settings.
        if (GetIgnoreCWSettingChange()) {
            common::Common::DebugLog(QStringLiteral(
                "CWXcvr.UpdateCWKeyingMode terminating: IgnoreCWSettingChange=True"));
            return;
        }
        mark(4);
        keyingSpeedPotShown(false);
        keyingSpeedBoxAvailable(true);
        mark(5);
        const CWKeyingMode mode = config::cwKeyingMode();
        const QString xcvrEnabled =
            config::xcvrCtrlAppKeyingAvailable() ? QStringLiteral("True") : QStringLiteral("False");
        // With no mode selected, the recorded and the saved path both stay as they were. The
        // report uses 9, one above the highest mode the store accepts.
        if (mode == CWKeyingMode::None) {
            index = 9;
            mark(81);
            common::Common::DebugLog(
                QStringLiteral("CWXcvr.UpdateCWKeyingMode: no keying mode selected, "
                               "CWKeyingmode(KeyingModeXcvrCtrlSW).Enabled = ") +
                xcvrEnabled);
            return;
        }
        index = int(mode);
        mark(10);
        common::Common::DebugLog(QStringLiteral("   CWKeyingMode = ") + QString::number(int(mode)));
        // Recorded before the devices are touched, so that if keyingApply fails half-way, the next
        // switch still stops this path.
        s_appliedKeyingMode = int(mode);
        save(CWKeys::KeyingMode, QString::number(int(mode)));
        keyingApply(mode, mark);
        // The route is worked out after the ports have been opened or closed, since it has to
        // match their new state.
        RefreshKeyRoute();
        mark(80);
        if (CwPanel *panel = shellLinks().panel())
            panel->MainCWPTTCheck->setEnabled(config::cwFrameAvailable(CwFrame::PTT));
        common::Common::DebugLog(QStringLiteral("CWXcvr.UpdateCWKeyingMode: complete, "
                                                "CWKeyingmode(KeyingModeXcvrCtrlSW).Enabled = ") +
                                 xcvrEnabled);
    });
}

// LoadCWSettings calls this before it applies a path, so the first switch finds no earlier path to
// stop.
void ForgetAppliedKeyingMode()
{
    s_appliedKeyingMode = -1;
}

// --- The PTT port's spare line ----------------------------------------------------------

void UpdatePTTPort(qint16 port)
{
    common::trapErrors(procedureName("UpdatePTTPort"), [port] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.UpdatePTTPort, thePort = ") +
                                 QString::number(port));
        // Recorded even outside CW or without serial PTT, because the captions and the conflict
        // check for the CW port read it.
        s_pttPort = port;
        // In CW with serial PTT the port is reopened at once. OpenPTTPort has already refreshed
        // the route, but a failure then sets the port to 0, so the route is refreshed a second
        // time.
        if (cwCurrent() && keyingSerialPtt()) {
            shellLinks().closePttPort();
            OpenPTTPort(true);
            if (!shellLinks().pttPortOpened())
                s_pttPort = 0;
            RefreshKeyRoute();
        }
        const bool selected = config::pttPort() > 0;
        const qint16 mode = config::pttMode();
        // The options follow the PTT mode once a port is configured: mode 1 offers DTR, mode 2
        // offers RTS and mode 3 offers both.
        config::setCwKeyingOptionAvailable(CWKeyingMode::PTTPortRTS,
                                           selected && (mode == 2 || mode == 3));
        config::setCwKeyingOptionAvailable(CWKeyingMode::PTTPortDTR,
                                           selected && (mode == 1 || mode == 3));
        // Comes after a failed opening has reset the port, so that the captions print the final
        // number.
        UpdatePTTPortKeyingCaptions();
    });
}

void UpdatePTTPortKeyingCaptions()
{
    common::trapErrors(procedureName("UpdatePTTPortKeyingCaptions"), [] {
        QString rts = QStringLiteral("PTT port RTS");
        QString dtr = QStringLiteral("PTT port DTR");
        // In mode 1 with port 3 the captions read "PTT port (com 3) RTS" and "PTT port (com 3)
        // DTR". In mode 2 with port 0 they stay "PTT port RTS" and "PTT port DTR".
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

// Without serial PTT no port is opened, but the route is refreshed all the same. Pass false for
// showFailure when merely probing, as PTTPortAvailable does.
void OpenPTTPort(bool showFailure)
{
    common::trapErrors(procedureName("OpenPTTPort"), [showFailure] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.OpenPTTPort, PTTPort = ") +
                                 QString::number(s_pttPort));
        if (keyingSerialPtt())
            shellLinks().openPttPort(s_pttPort, showFailure);
        RefreshKeyRoute();
    });
}

void ClosePTTPort()
{
    common::trapErrors(procedureName("ClosePTTPort"), [] {
        if (keyingSerialPtt())
            shellLinks().closePttPort();
        RefreshKeyRoute();
    });
}

void UpdatePTTMode(qint16 mode)
{
    common::trapErrors(procedureName("UpdatePTTMode"), [mode] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.UpdatePTTMode, theMode = ") +
                                 QString::number(mode));
        // Outside CW the port belongs to whichever mode holds it.
        if (!cwCurrent())
            return;
        // These two modes use no serial port. For 1 to 3 an open port is left as it is, and
        // OpenPTTPort reads the mode from the configuration again, so the setting must be stored
        // before this call.
        if (mode == 0 || mode == 4) {
            shellLinks().closePttPort();
            RefreshKeyRoute();
        } else if (mode >= 1 && mode <= 3 && !shellLinks().pttPortOpened()) {
            OpenPTTPort(true);
        }
    });
}

namespace {
// While this holds a value, PTTPortAvailable returns it and touches no port; empty restores the
// real probe.
std::optional<bool> s_forcedPTTPortAvailable;
} // namespace

void SetPTTPortAvailable(std::optional<bool> available)
{
    s_forcedPTTPortAvailable = available;
}

// Answers by opening the port and closing it again. The result stays false if an error is trapped
// before it is known.
bool PTTPortAvailable()
{
    if (s_forcedPTTPortAvailable)
        return *s_forcedPTTPortAvailable;
    bool available = false;
    common::trapErrors(procedureName("PTTPortAvailable"), [&available] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.PTTPortAvailable"));
        // With no serial PTT or no configured port there is nothing to open, and that counts as
        // available.
        if (!keyingSerialPtt() || config::pttPort() == 0) {
            available = true;
            common::Common::DebugLog(QStringLiteral("   PTTPortAvailable = True"));
            return;
        }
        OpenPTTPort(false);
        available = shellLinks().pttPortOpened();
        // The probe ends with the port closed whatever its state was before, so PTT needs
        // OpenPTTPort again afterwards.
        shellLinks().closePttPort();
        RefreshKeyRoute();
        common::Common::DebugLog(QStringLiteral("   PTTPortAvailable = ") +
                                 (available ? QStringLiteral("True") : QStringLiteral("False")));
    });
    return available;
}

} // namespace cw::CWXcvr
