/*
 * Answers what the CW code asks of the main window, its macro and logging panels, the PTT port and
 * the RTTY modem, so that CW needs no knowledge of them. linkCw fills one cw::ShellLinks and
 * installs it at the end. Hooks that need the window fetch it at each call and turn a missing one
 * into null, false, an empty text or no action. The PTT and modem hooks do not depend on the main
 * window at all.
 */
#include "mainwindow/LinkCw.h"

#include "common/SharedTypes.h"
#include "cw/CwPanel.h"
#include "cw/CwShellLinks.h"
#include "logging/LoggingPanel.h"
#include "logging/OutgoingSpot.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MorvaneMain.h"
#include "rtty/PTTComm.h"
#include "rtty/modem/RTTYModemModule.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace mainwindow {

// Each hook finds the window when it runs: it outlives this one and answers
// neutrally while none is loaded.
void linkCw(MorvaneMain &)
{
    using Main = MorvaneMain;
    // Nothing below captures the window passed in, so the links stay usable when that window is
    // gone and another is built.
    cw::ShellLinks links;
    links.panel = [] {
        Main *m = Main::loaded();
        return m ? &m->cw() : nullptr;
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
    links.setCwButtonLook = [](const QColor &text, const QString &toolTip) {
        if (Main *m = Main::loaded())
            m->modes.setModeLook(common::OperatingMode::CW, text, toolTip);
    };
    links.setCwCaptionLook = [](const QColor &text, const QString &toolTip) {
        Main *m = Main::loaded();
        if (!m)
            return;
        // The caption is looked up at each call and may be null, in which case the look is
        // dropped.
        QLabel *caption = m->modes.ModeCaption[std::size_t(common::OperatingMode::CW)];
        if (!caption)
            return;
        // Works on a copy of the label's palette, so that only the text colour changes and the
        // other colours stay as they are.
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, text);
        caption->setPalette(palette);
        caption->setToolTip(toolTip);
    };
    links.windowPosition = [] {
        const Main *m = Main::loaded();
        // An optional tells a missing window from one that really stands at 0, 0.
        return m ? std::optional<QPoint>(m->pos()) : std::nullopt;
    };
    links.qsoFrequency = [] {
        const Main *m = Main::loaded();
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
    links.startDisplayQueueTimer = [] {
        if (Main *m = Main::loaded())
            m->DisplayQueueTimer.start();
    };
    links.restoreFocus = [] {
        if (Main *m = Main::loaded())
            m->RestoreFocus();
    };
    links.transmitPaneText = [] {
        const Main *m = Main::loaded();
        // The pane is tested apart from the window, which can be loaded while Keyboard is still
        // null.
        return m && m->Keyboard ? m->Keyboard->toPlainText() : QString();
    };
    links.clearTransmitPane = [] {
        if (Main *m = Main::loaded(); m && m->Keyboard)
            m->Keyboard->clear();
    };
    links.showCwDisplay = [](bool withDisplay) {
        if (Main *m = Main::loaded()) {
            if (withDisplay)
                m->CWDisplayfromCW();
            else
                m->CWfromCWDisplay();
        }
    };

    links.runCwStartupMacro = [] {
        Main *m = Main::loaded();
        // The window is tested first, so without one the Macros window is not even asked for its
        // check box.
        if (m && macros::MorvaneMacros::instance().CWStartupMacroCheck->isChecked())
            m->macros().ExecuteMacro(macros::MorvaneMacros::CWMacro(), 1);
    };
    links.macroInProgress = [] {
        const Main *m = Main::loaded();
        // A macro whose abort has been asked for no longer counts as in progress, even while
        // MacroInProgress is still set.
        return m && m->macros().MacroInProgress && !m->macros().AbortMacroFlag;
    };
    links.executingMacro = [] {
        const Main *m = Main::loaded();
        return m && m->macros().ExecutingMacro();
    };
    links.abortMacro = [] {
        // Only raises the flag and stops nothing by itself; from here on macroInProgress answers
        // false.
        if (Main *m = Main::loaded())
            m->macros().AbortMacroFlag = true;
    };
    links.terminateRepeatMacro = [] {
        if (Main *m = Main::loaded())
            m->macros().TerminateRepeatMacro();
    };
    links.checkRepeatMacro = [] {
        if (Main *m = Main::loaded())
            m->macros().CheckRepeatMacro();
    };
    links.delayTransmission = [] {
        const Main *m = Main::loaded();
        return m && m->macros().DelayCWRTTYTransmission();
    };

    links.setSpotFrequency = [](const QString &kHz) {
        // Writes to the spot window only when it is already loaded; a frequency change does not
        // open it.
        if (logging::OutgoingSpot *spot = logging::OutgoingSpot::loaded())
            spot->Freq->setText(kHz);
    };
    links.updateOutgoingSpot = [] {
        if (Main *m = Main::loaded())
            m->logging().UpdateOutgoingSpot();
    };

    links.openPttPort = [](qint16 port, bool showFailure) {
        // The line settings are fixed here; the caller chooses just the port and whether a failure
        // is shown.
        rtty::PTTComm::instance().OpenPort(port, 2400, QStringLiteral("N"), QStringLiteral("8"),
                                           QStringLiteral("1"), showFailure);
    };
    links.closePttPort = [] { rtty::PTTComm::instance().ClosePort(); };
    links.pttPortOpened = [] { return rtty::PTTComm::instance().PortOpened(); };
    // Goes through instance(), so the answer is never null. loadedPttLines is for callers that
    // must not bring the port object into being and can handle null.
    links.pttLines = [] { return &rtty::PTTComm::instance().CommControl; };
    links.loadedPttLines = [] {
        rtty::PTTComm *ptt = rtty::PTTComm::loaded();
        return ptt ? &ptt->CommControl : nullptr;
    };
    links.loadedPttPortOpened = [] {
        const rtty::PTTComm *ptt = rtty::PTTComm::loaded();
        // No loaded port object counts as a closed port.
        return ptt && ptt->PortOpened();
    };
    links.unloadPttPort = [] {
        // The test keeps instance() from creating a port object merely to close it. The port is
        // closed before the unload, while its object still exists.
        if (rtty::PTTComm::loaded()) {
            rtty::PTTComm::instance().ClosePort();
            rtty::PTTComm::unload();
        }
    };

    // The modem functions need no object and no window, so they are linked directly, without a
    // lookup.
    links.modemEnable = &rtty::RTTYModemModule::Enable;
    links.modemDisable = &rtty::RTTYModemModule::Disable;
    links.modemSwitch = &rtty::RTTYModemModule::Switch;
    links.modemSetReceivePane = &rtty::RTTYModemModule::SetReceivePane;
    links.modemReceivePane = &rtty::RTTYModemModule::GetReceivePane;
    links.modemStartTransmit = &rtty::RTTYModemModule::StartTransmit;
    links.modemStopTransmit = &rtty::RTTYModemModule::StopTransmit;
    links.modemAbortTransmit = &rtty::RTTYModemModule::AbortTransmit;
    links.modemTransmitting = &rtty::RTTYModemModule::Transmitting;
    // Wrapped in a lambda because the modem module offers the timer itself and no function that
    // stops it.
    links.modemStopAutoStopTimer = [] { rtty::RTTYModemModule::AutoStopTimer().stop(); };
    links.modemTransmitCharacter = &rtty::RTTYModemModule::TransmitCharacter;
    links.modemSetCwSpeed = &rtty::RTTYModemModule::SetCWSpeed;
    // Installed in one go after all hooks are set; a hook added later in this function has to come
    // before this line.
    cw::setShellLinks(std::move(links));
}

} // namespace mainwindow
