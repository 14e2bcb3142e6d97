#include "mainwindow/LinkRtty.h"

#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "logging/LoggingPanel.h"
#include "logging/OutgoingSpot.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Timers.h"
#include "multiradio/MultiRadio.h"
#include "phone/MixerModule.h"
#include "phone/PhoneXcvr.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace mainwindow {

namespace {

// The window of the moment: the hooks outlive the window they were filled
// by, and a test builds several in turn.
MorvaneMain *loadedWindow()
{
    return MorvaneMain::loaded();
}

} // namespace

void linkRtty(MorvaneMain &)
{
    rtty::RttyShellLinks links;

    links.panel = [] { return loadedWindow() ? &loadedWindow()->rtty() : nullptr; };
    links.ensurePanel = [] { return &MorvaneMain::instance().rtty(); };
    links.window = [] { return static_cast<QWidget *>(loadedWindow()); };
    links.windowHandle = [] { return loadedWindow() ? loadedWindow()->windowHandle() : platform::WindowHandle(0); };
    links.tuningPanel = [] { return loadedWindow() ? &loadedWindow()->tuning() : nullptr; };
    links.receivePanes = [] { return loadedWindow() ? &loadedWindow()->panes() : nullptr; };

    links.modeIsRtty = [] { return loadedWindow() && loadedWindow()->ModeIsRTTY(); };
    links.isMode = [](qint16 mode) { return loadedWindow() && loadedWindow()->modes.isMode(mode); };
    links.isModeEnabled = [](qint16 mode) { return loadedWindow() && loadedWindow()->modes.isModeEnabled(mode); };
    links.setModeEnabled = [](qint16 mode, bool enabled) {
        if (loadedWindow())
            loadedWindow()->modes.setModeEnabled(mode, enabled);
    };
    links.selectMode = [](qint16 mode) {
        if (loadedWindow())
            loadedWindow()->modes.setMode(mode);
    };
    links.currentMode = [] { return loadedWindow() ? loadedWindow()->modes.currentMode() : qint16(-1); };
    links.setPrevMode = [](qint16 mode) {
        if (loadedWindow())
            loadedWindow()->SetPrevMode(mode);
    };
    links.setStartEnabled = [](bool enabled) {
        if (loadedWindow())
            loadedWindow()->SetStartEnabled(enabled);
    };
    links.currentOperatingMode = [] { return loadedWindow() ? loadedWindow()->GetCurrentOperatingMode() : QString(); };
    links.setCurrentOperatingMode = [](const QString &mode) {
        if (loadedWindow())
            loadedWindow()->SetCurrentOperatingMode(mode);
    };
    links.updateWindowSizeForMode = [] {
        if (loadedWindow())
            loadedWindow()->UpdateWindowSizeForMode();
    };
    links.restoreFocus = [] {
        if (loadedWindow())
            loadedWindow()->RestoreFocus();
    };

    links.extendIdleTimer = [] {
        if (loadedWindow())
            loadedWindow()->ExtendIdleTimer();
    };
    links.stopIdleTimer = [] {
        if (loadedWindow())
            loadedWindow()->clock.TransmitIdleTimer.stop();
    };
    links.transmitPaneText = [] {
        return loadedWindow() && loadedWindow()->Keyboard ? loadedWindow()->Keyboard->toPlainText() : QString();
    };
    links.clearTransmitPane = [] {
        if (loadedWindow() && loadedWindow()->Keyboard)
            loadedWindow()->Keyboard->clear();
    };
    links.enableEqualize = [](bool enabled) {
        if (loadedWindow())
            loadedWindow()->transmit.popEqualize->setEnabled(enabled);
    };
    links.terminateRepeatMacro = [] {
        if (loadedWindow())
            loadedWindow()->macros().TerminateRepeatMacro();
    };
    links.checkRepeatMacro = [] {
        if (loadedWindow())
            loadedWindow()->macros().CheckRepeatMacro();
    };
    links.runStartupMacro = [] {
        if (loadedWindow() && macros::MorvaneMacros::instance().RTTYStartupMacroCheck->isChecked())
            loadedWindow()->macros().ExecuteMacro(macros::MorvaneMacros::RTTYMacro(), 1);
    };
    links.delayTransmission = [] { return loadedWindow() && loadedWindow()->macros().DelayCWRTTYTransmission(); };

    links.qsoFrequencyText = [] { return loadedWindow() ? loadedWindow()->frequency.QSOFrequency->text() : QString(); };
    links.setQsoFrequencyText = [](const QString &text) {
        if (loadedWindow())
            loadedWindow()->frequency.QSOFrequency->setText(text);
    };
    links.receiveFrequencyText = [] { return loadedWindow() ? loadedWindow()->frequency.XCVR_RXFreq->text() : QString(); };
    links.setReceiveFrequencyText = [](const QString &text) {
        if (loadedWindow())
            loadedWindow()->frequency.XCVR_RXFreq->setText(text);
    };
    links.bandName = [] { return loadedWindow() ? loadedWindow()->frequency.BandCombo->currentText() : QString(); };
    links.qsoFrequencyChanged = [] {
        if (loadedWindow())
            loadedWindow()->QSOFrequency_Change();
    };
    links.receiveFrequencyChanged = [] {
        if (loadedWindow())
            loadedWindow()->XCVR_RXFreq_Change();
    };
    links.restoreSwitchBitsLater = [] { Timers::instance().RestoreMMTTYSwitchTimer.start(); };
    links.restoringSwitchBits = [] { return Timers::instance().RestoreMMTTYSwitchTimer.isActive(); };

    links.setTransmitting = &cw::CWXcvr::SetMorvaneTransmitting;
    links.cwPttPortAvailable = &cw::CWXcvr::PTTPortAvailable;
    links.enableCw = &cw::CWXcvr::Enable;
    links.showCwTransmitColours = &cw::CWXcvr::SetCWTransmitColors;
    links.showCwReceiveColours = &cw::CWXcvr::SetCWReceiveColors;
    links.refreshCwKeyRoute = &cw::CWXcvr::RefreshKeyRoute;
    links.updateCwAutoStartStop = &cw::CWXcvr::UpdateCWAutoStartStop;
    links.cwModemImmediateTransmit = [] {
        return loadedWindow() && loadedWindow()->cw().immediateTransmit();
    };
    links.cwSpeedText = [] { return loadedWindow() ? loadedWindow()->cw().wpmText() : QString(); };
    links.setCwSpeedText = [](const QString &text) {
        if (loadedWindow())
            loadedWindow()->cw().setWpmText(text);
    };
    links.phonePttPortAvailable = &phone::PhoneXcvr::PTTPortAvailable;
    links.enablePhone = &phone::PhoneXcvr::Enable;
    links.inputSoundcardNumber = &phone::MixerModule::GetInputSoundcardNumber;
    links.outputSoundcardNumber = &phone::MixerModule::GetOutputSoundcardNumber;
    links.waveInName = &phone::MixerModule::GetWaveInName;

    links.newTransceiver = [] { multiradio::MultiRadio::instance().NewTransceiver(); };
    links.multiRadioEnabled = [] {
        return multiradio::MultiRadio::instance().MultiRadioEnabled->isChecked();
    };
    links.transceiverChanging = [] {
        const multiradio::MultiRadio *radios = multiradio::MultiRadio::loaded();
        return radios && radios->GetXcvrChangeInProgress();
    };
    links.finishTransceiverChange = [] {
        multiradio::MultiRadio &radios = multiradio::MultiRadio::instance();
        if (radios.GetXcvrChangeInProgress())
            radios.NewTransceiver();
    };
    links.populateFskSelectors = [] { multiradio::MultiRadio::instance().PopulateFSKSelectors(); };
    links.setSpotFrequency = [](const QString &text) {
        logging::OutgoingSpot::instance().Freq->setText(text);
    };
    links.updateOutgoingSpot = [] {
        if (loadedWindow())
            loadedWindow()->logging().UpdateOutgoingSpot();
    };

    rtty::setShellLinks(std::move(links));
}

} // namespace mainwindow
