/*
 * Plays a macro's text into the transmitter of whatever mode is current, one character at a time.
 * send() tests the panel's abort flag before each character and lets Qt handle pending events
 * after it, so an abort or a mode change can arrive in mid-run. dispatch() sorts each position
 * into control triple, line end, printable character or low code, and echoes text to the transmit
 * pane before toTransmitter() sees it. Code 19 sets the started flags, which let later characters
 * through to a transmitter that does not yet report itself as transmitting; they belong to the
 * sender, so each run needs its own.
 */
#include "macros/MacroSender.h"

#include "common/Common.h"
#include "common/Transceiver.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "cw/WinKeyModule.h"
#include "display/PSKDisplay.h"
#include "macros/MacroPanel.h"
#include "macros/MacroShellLinks.h"
#include "mainwindow/KeyActions.h"
#include "mainwindow/TransmitPane.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTextEdit>

#include <algorithm>

namespace macros {

namespace {

using Family = mainwindow::keys::Family;

// A character as the transmitters take it: a code of 0 to 255.
qint16 codeOf(QChar ch)
{
    // A character above 255 becomes '?': the euro sign, 0x20AC, goes out as 63.
    return ch.unicode() > 255 ? qint16('?') : qint16(ch.unicode());
}

// A mode's "cmd" box; unticked without the main window.
template <typename Panel>
bool immediate(const Panel *panel)
{
    // The null test lets the mode checks call this when no panel is linked.
    return panel && panel->immediateTransmit();
}

// The CW panel of the window whose macro runs.
cw::CwPanel &cwPanel()
{
    // The panel must exist here. Only the speed code uses this, after checking that the mode is
    // CW, and unfilled links report no mode.
    return *shellLinks().cw();
}

} // namespace

MacroSender::MacroSender(MacroPanel &panel)
    : m_panel(panel)
{
}

bool MacroSender::send(const QString &text)
{
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        // Tested before the character is taken, so an abort raised during the previous yield stops
        // the run with nothing more sent. An abort that arrives in the yield after the last
        // character is not seen here, and send() returns false.
        if (m_panel.AbortMacroFlag) {
            m_panel.ExecutingMacroFlag = false;
            if (common::Transceiver *transceiver =
                    mainwindow::keys::TransceiverFor(shellLinks().family()))
                transceiver->AbortTransmit();
            m_started = false;
            m_panel.DelayCWRTTYTransmissionFlag = false;
            return true;
        }
        // Adds the characters a triple consumed; the loop's own increment steps over the first. A
        // triple at position 4 returns 2, so the next character read is at 7.
        i += dispatch(text, i);
        // Yield; a run the F10 key asked for keeps the loop timer armed
        // around it.
        if (shellLinks().shiftF10Pressed()) {
            m_panel.MacroLoopTimer.start(500);
            QCoreApplication::processEvents();
            m_panel.MacroLoopTimer.stop();
        } else {
            QCoreApplication::processEvents();
        }
    }
    return false;
}

int MacroSender::dispatch(const QString &text, qsizetype position)
{
    const QChar ch = text.at(position);
    const int c = codeOf(ch);
    const qsizetype after = text.size() - position - 1;
    if (c == 0) {
        // A zero with fewer than two characters behind it is no triple. Only the zero is dropped;
        // a single character after it is handled next as ordinary text.
        if (after < 2)
            return 0; // dropped
        const int code = codeOf(text.at(position + 1));
        const int argument = codeOf(text.at(position + 2));
        common::Common::DebugLog(
            QStringLiteral("MorvaneMain.ExecuteMacro: EmbeddedOpCode = %1, EmbeddedArg = %2")
                .arg(code)
                .arg(argument));
        controlCode(code, argument);
        return 2;
    }
    const Family family = shellLinks().family();
    if (c == 13 || c == 10) {
        // A line end is echoed only when the keyboard display has more than one line, but it goes
        // to the transmitter either way.
        if (display::PSKDisplay::GetKeyboardDisplayLines() > 1)
            echo(ch);
        toTransmitter(ch, true);
    } else if (c >= 32) {
        // Phone text is neither echoed nor sent, since toTransmitter() has no case for that mode.
        if (family != Family::Phone)
            echo(ch);
        toTransmitter(ch, false);
    } else if (family == Family::RTTY && rtty::RTTYXcvr::GetActiveChannel() == 1) {
        // Codes below 32 other than 0, 10 and 13 reach only the RTTY modem on channel 1 or the
        // external CW modem, without an echo. In other modes they are discarded.
        rtty::RTTYModemModule::TransmitCharacter(qint16(c), false);
    } else if (family == Family::CW
               && config::cwKeyingMode() == config::CWKeyingMode::ExternalModem) {
        cw::CWXcvr::TransmitCharacters(QString(ch));
    }
    return 0;
}

void MacroSender::echo(QChar ch)
{
    shellLinks().echoToTransmitPane(QString(ch));
}

void MacroSender::toTransmitter(QChar ch, bool lineEnd)
{
    const Family family = shellLinks().family();
    common::Transceiver *transceiver = mainwindow::keys::TransceiverFor(family);
    switch (family) {
    case Family::PSK:
        // Outside a transmission, and with no start code earlier in the run, the character stays
        // in the pane's echo and is not sent.
        if (transceiver && (m_started || transceiver->Transmitting()))
            transceiver->TransmitCharacter(codeOf(ch));
        break;
    case Family::RTTY:
        if (transceiver
            && (m_started || immediate(shellLinks().rtty()) || transceiver->Transmitting()))
            transceiver->TransmitCharacter(codeOf(ch));
        break;
    case Family::CW: cwCharacter(ch, lineEnd); break;
    default: break;
    }
}

void MacroSender::cwCharacter(QChar ch, bool lineEnd)
{
    // A start code lets printable characters through at once but not line ends, which still need a
    // running transmission or the "cmd" box, or else take the auto-start path below.
    if (cw::CWXcvr::CWTransmitting() || immediate(shellLinks().cw()) || (!lineEnd && m_cwStarted)) {
        cw::CWXcvr::TransmitCharacters(QString(ch));
        m_wordPending = false;
    } else if (config::cwAutoStart()) {
        if (config::cwKeyboardMode() == config::CWKeyboardMode::Word) {
            if (cw::CWXcvr::TransmitTrigger(QString(ch))) {
                // In word mode characters are held until one triggers sending, then the whole pane
                // text goes out. This relies on dispatch() having echoed the character first.
                cw::CWXcvr::TransmitCharacters(shellLinks().transmitPaneText());
                m_wordPending = false;
            } else if (!lineEnd) {
                // Remembers that the pane holds unsent text, so that a speed change can send it
                // first.
                m_wordPending = true;
            }
        } else {
            cw::CWXcvr::TransmitCharacters(QString(ch));
            m_wordPending = false;
        }
    }
    if (lineEnd)
        m_wordPending = false;
}

void MacroSender::controlCode(int code, int argument)
{
    const Family family = shellLinks().family();
    common::Transceiver *transceiver = mainwindow::keys::TransceiverFor(family);
    switch (code) {
    case 19:
        if (transceiver)
            transceiver->StartTransmit();
        // The flags are set even when no transceiver was found. Phone sets neither.
        if (family == Family::PSK || family == Family::RTTY)
            m_started = true;
        else if (family == Family::CW)
            m_cwStarted = true;
        break;
    case 17:
        if (family == Family::PSK)
            psk::PSKXcvr::TransmitAutoStop();
        else if (transceiver)
            transceiver->StopTransmit();
        // Done in every mode, after the stop request: the stop position is the length of the pane
        // text at this moment.
        display::PSKDisplay::SetAutostopKeyboardChar(
            qint32(shellLinks().transmitPaneText().size()));
        break;
    case 18:
        if (psk::PskPanel *psk = shellLinks().psk(); psk && family == Family::PSK)
            psk->TransmitCWID();
        break;
    case 1:
        if (family != Family::CW)
            break;
        switch (config::cwKeyingMode()) {
        case config::CWKeyingMode::ExternalModem:
            // When the box already shows the requested speed there is no text to change, so the
            // modem is told directly.
            if (cwPanel().wpmText() != QString::number(argument))
                cwPanel().setWpmText(QString::number(argument));
            else
                rtty::RTTYModemModule::SetCWSpeed();
            break;
        case config::CWKeyingMode::WinKey:
            cw::WinKeyModule::TransmitWinKeyCommand(QString(QChar(1)) + QChar(char16_t(argument)));
            break;
        case config::CWKeyingMode::XcvrCtrlApp:
            suitelinks::PSKDDEClient::SuppressDDECWSpeedUpdate(false);
            suitelinks::PSKDDEClient::UpdateCWSpeed(cwPanel().wpmText());
            break;
        default:
            // A word still held back goes out before the speed code; otherwise its characters
            // would follow the change and be keyed at the new speed.
            if (m_wordPending) {
                cw::CWXcvr::TransmitCharacters(shellLinks().transmitPaneText());
                m_wordPending = false;
            }
            // The argument is limited to 1 to 64 and shifted to the codes 128 to 191: 25 gives
            // 152, 0 gives 128 and 90 gives 191.
            cw::CWXcvr::TransmitCharacters(QString(QChar(char16_t(std::clamp(argument, 1, 64) + 127)))
                                           + QLatin1Char('~'));
            break;
        }
        break;
    default: break;
    }
}

} // namespace macros
