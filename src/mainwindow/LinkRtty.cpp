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
MorvaneMain *window()
{
    return MorvaneMain::loaded();
}

} // namespace

void linkRtty(MorvaneMain &)
{
    rtty::RttyShellLinks links;

    links.panel = [] { return window() ? &window()->rtty() : nullptr; };
    links.ensurePanel = [] { return &MorvaneMain::instance().rtty(); };
    links.window = [] { return static_cast<QWidget *>(window()); };
    links.windowHandle = [] { return window() ? window()->windowHandle() : platform::WindowHandle(0); };
    links.tuningPanel = [] { return window() ? &window()->tuning() : nullptr; };
    links.receivePanes = [] { return window() ? &window()->panes() : nullptr; };

    links.modeIsRtty = [] { return window() && window()->ModeIsRTTY(); };
    links.isMode = [](qint16 mode) { return window() && window()->modes.isMode(mode); };
    links.isModeEnabled = [](qint16 mode) { return window() && window()->modes.isModeEnabled(mode); };
    links.setModeEnabled = [](qint16 mode, bool enabled) {
        if (window())
            window()->modes.setModeEnabled(mode, enabled);
    };
    links.selectMode = [](qint16 mode) {
        if (window())
            window()->modes.setMode(mode);
    };
    links.currentMode = [] { return window() ? window()->modes.currentMode() : qint16(-1); };
    links.setPrevMode = [](qint16 mode) {
        if (window())
            window()->SetPrevMode(mode);
    };
    links.setStartEnabled = [](bool enabled) {
        if (window())
            window()->SetStartEnabled(enabled);
    };
    links.currentOperatingMode = [] { return window() ? window()->GetCurrentOperatingMode() : QString(); };
    links.setCurrentOperatingMode = [](const QString &mode) {
        if (window())
            window()->SetCurrentOperatingMode(mode);
    };
    links.updateWindowSizeForMode = [] {
        if (window())
            window()->UpdateWindowSizeForMode();
    };
    links.restoreFocus = [] {
        if (window())
            window()->RestoreFocus();
    };

    links.extendIdleTimer = [] {
        if (window())
            window()->ExtendIdleTimer();
    };
    links.stopIdleTimer = [] {
        if (window())
            window()->clock.TransmitIdleTimer.stop();
    };
    links.transmitPaneText = [] {
        return window() && window()->Keyboard ? window()->Keyboard->toPlainText() : QString();
    };
    links.clearTransmitPane = [] {
        if (window() && window()->Keyboard)
            window()->Keyboard->clear();
    };
    links.enableEqualize = [](bool enabled) {
        if (window())
            window()->transmit.popEqualize->setEnabled(enabled);
    };
    links.terminateRepeatMacro = [] {
        if (window())
            window()->macros().TerminateRepeatMacro();
    };
    links.checkRepeatMacro = [] {
        if (window())
            window()->macros().CheckRepeatMacro();
    };
    links.runStartupMacro = [] {
        if (window() && macros::MorvaneMacros::instance().RTTYStartupMacroCheck->isChecked())
            window()->macros().ExecuteMacro(macros::MorvaneMacros::RTTYMacro(), 1);
    };
    links.delayTransmission = [] { return window() && window()->macros().DelayCWRTTYTransmission(); };

    links.qsoFrequencyText = [] { return window() ? window()->frequency.QSOFrequency->text() : QString(); };
    links.setQsoFrequencyText = [](const QString &text) {
        if (window())
            window()->frequency.QSOFrequency->setText(text);
    };
    links.receiveFrequencyText = [] { return window() ? window()->frequency.XCVR_RXFreq->text() : QString(); };
    links.setReceiveFrequencyText = [](const QString &text) {
        if (window())
            window()->frequency.XCVR_RXFreq->setText(text);
    };
    links.bandName = [] { return window() ? window()->frequency.BandCombo->currentText() : QString(); };
    links.qsoFrequencyChanged = [] {
        if (window())
            window()->QSOFrequency_Change();
    };
    links.receiveFrequencyChanged = [] {
        if (window())
            window()->XCVR_RXFreq_Change();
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
        return window() && window()->cw().modemImmediateTransmit();
    };
    links.cwSpeedText = [] { return window() ? window()->cw().wpmText() : QString(); };
    links.setCwSpeedText = [](const QString &text) {
        if (window())
            window()->cw().setWpmText(text);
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
        if (window())
            window()->logging().UpdateOutgoingSpot();
    };

    rtty::setShellLinks(std::move(links));
}

} // namespace mainwindow
