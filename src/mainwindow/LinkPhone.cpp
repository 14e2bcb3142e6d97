/*
 * Fills the hooks through which the phone code works the main window, the macros, the outgoing
 * spot and the PTT port. Hooks on the window ask for the loaded one at each call and turn into a
 * no-op, false, null or an empty text without it; audioButtons alone keeps a reference to the
 * window passed in. The spot frequency and PTT hooks use their own objects and work with or
 * without a main window. The set is moved across once it is complete.
 */
#include "mainwindow/LinkPhone.h"

#include "common/SharedTypes.h"
#include "cw/CWXcvr.h"
#include "logging/LoggingPanel.h"
#include "logging/OutgoingSpot.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MorvaneMain.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneShellLinks.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "rtty/PTTComm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace mainwindow {

// Each hook but one finds the window when it runs: they outlive this one and
// answer neutrally while none is loaded.
void linkPhone(MorvaneMain &main)
{
    using Main = MorvaneMain;
    phone::ShellLinks links;
    links.panel = [] {
        Main *m = Main::loaded();
        // Null stands for no loaded window, so the caller tests the pointer before each use and
        // does not keep it past the window's life.
        return m ? &m->phone() : nullptr;
    };
    links.isMode = [](qint16 mode) {
        const Main *m = Main::loaded();
        return m && m->modes.isMode(mode);
    };
    links.selectMode = [](qint16 mode) {
        if (Main *m = Main::loaded())
            m->modes.setMode(mode);
    };
    links.setStartEnabled = [](bool enabled) {
        if (Main *m = Main::loaded())
            m->SetStartEnabled(enabled);
    };
    links.setModeLabel = [](const QString &text) {
        if (Main *m = Main::loaded())
            m->modes.ModeLabel->setText(text);
    };
    links.qsoFrequency = [] {
        const Main *m = Main::loaded();
        // An empty text can mean an empty box or no window; the caller cannot tell the two apart.
        return m ? m->frequency.QSOFrequency->text() : QString();
    };
    links.setQsoFrequency = [](const QString &kHz) {
        if (Main *m = Main::loaded())
            m->frequency.QSOFrequency->setText(kHz);
    };
    links.receiveFrequency = [] {
        const Main *m = Main::loaded();
        return m ? m->frequency.XCVR_RXFreq->text() : QString();
    };
    links.setReceiveFrequency = [](const QString &kHz) {
        if (Main *m = Main::loaded())
            m->frequency.XCVR_RXFreq->setText(kHz);
    };
    links.frequencyEntry = [] {
        const Main *m = Main::loaded();
        return m ? m->frequency.FreqCombo->currentText() : QString();
    };
    links.restoreFocus = [] {
        if (Main *m = Main::loaded())
            m->RestoreFocus();
    };
    links.clearTransmitPane = [] {
        // The pane pointer is tested as well as the window, so the hook does nothing while either
        // is null.
        if (Main *m = Main::loaded(); m && m->Keyboard)
            m->Keyboard->clear();
    };
    links.startAnnounceTimer = [] {
        if (Main *m = Main::loaded())
            m->AnnounceDequeueTimer.start(1);
    };
    links.stopAnnounceTimer = [] {
        if (Main *m = Main::loaded()) {
            // The interval is set first and the stop comes last, so the timer ends up idle with an
            // interval of 1.
            m->AnnounceDequeueTimer.setInterval(1);
            m->AnnounceDequeueTimer.stop();
        }
    };
    // The panel wires them while the window is still being built; the panel
    // lives and dies with that window.
    links.audioButtons = [&main] { return main.AudioCmd; };
    links.callsign = [] {
        const Main *m = Main::loaded();
        return m && m->Callsign ? m->Callsign->text() : QString();
    };
    links.focusCallsign = [] {
        // The box takes the focus only while it is visible; a null window or box ends the test
        // before isVisible() is called.
        if (Main *m = Main::loaded(); m && m->Callsign && m->Callsign->isVisible())
            m->Callsign->setFocus();
    };
    links.setLogButtonToolTip = [](const QString &tip) {
        if (Main *m = Main::loaded())
            m->qsoInfo().SetLogCmdToolTip(tip);
    };

    links.runPhoneStartupMacro = [] {
        Main *m = Main::loaded();
        // The macro runs only if the main window and the macros window are both loaded and the box
        // is ticked. The pointers are tested first, since the check box is reached through the
        // second one. The macros window is not loaded just to read its setting.
        if (macros::MorvaneMacros *macrosWindow = macros::MorvaneMacros::loaded();
            m && macrosWindow && macrosWindow->PhoneStartupMacroCheck->isChecked())
            m->macros().ExecuteMacro(macros::MorvaneMacros::PhoneMacro(), 1);
    };
    links.terminateRepeatMacro = [] {
        if (Main *m = Main::loaded())
            m->macros().TerminateRepeatMacro();
    };
    links.checkRepeatMacro = [] {
        if (Main *m = Main::loaded())
            m->macros().CheckRepeatMacro();
    };

    links.setSpotFrequency = [](const QString &kHz) {
        // The text goes straight to the spot's own box and needs no main window, unlike
        // updateOutgoingSpot below.
        logging::OutgoingSpot::instance().Freq->setText(kHz);
    };
    links.updateOutgoingSpot = [] {
        if (Main *m = Main::loaded())
            m->logging().UpdateOutgoingSpot();
    };

    links.openPttPort = [](qint16 port, bool showFailure) {
        // Just the port and showFailure vary from call to call; the other settings are fixed here
        // at 2400, N, 8 and 1.
        rtty::PTTComm::instance().OpenPort(port, 2400, QStringLiteral("N"), QStringLiteral("8"),
                                           QStringLiteral("1"), showFailure);
    };
    links.closePttPort = [] { rtty::PTTComm::instance().ClosePort(); };
    links.pttPortOpened = [] { return rtty::PTTComm::instance().PortOpened(); };
    // Hands out the address of the member itself, so the caller works on the same object that
    // PTTComm uses.
    links.pttLines = [] { return &rtty::PTTComm::instance().CommControl; };
    links.closeLoadedPttPort = [] {
        // Where closePttPort goes through instance(), this one asks loaded(), so a PTT object is
        // not created merely to be closed.
        if (rtty::PTTComm *ptt = rtty::PTTComm::loaded())
            ptt->ClosePort();
    };
    links.setProgramTransmitting = &cw::CWXcvr::SetMorvaneTransmitting;
    phone::setShellLinks(std::move(links));
}

} // namespace mainwindow
