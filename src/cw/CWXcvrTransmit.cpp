// CW transmission control: start, stop, abort and tune, the keyboard buffer
// with its word and character modes, and the hand-over of text to the path
// the keying mode chooses (the external modem, the keyer chip, the
// transceiver-control application as whole text, or local keying).
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWXcvr.h"
#include "cw/CWXcvrHelpers.h"
#include "cw/CwPanel.h"
#include "cw/CwShellLinks.h"
#include "cw/KeyRoute.h"
#include "cw/CwTiming.h"
#include "cw/WinKeyModule.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "platform/SingleByte.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <atomic>

namespace cw::CWXcvr {

namespace {

using config::CWKeyingMode;
using detail::engine;
using detail::executingMacro;
using detail::procedureName;

// The keyboard buffer: typed or macro text held back until a word is
// complete, auto start fires, or a delaying macro ends.
QString s_txBuffer;
// Set when Start keys a steady carrier, cleared by stop or abort. StopTransmit tests this and not
// the check box, so unticking Tune during a carrier still lets Stop end it.
bool s_tuning = false;
// Covers local keying and the whole-text path, written through SetCWTransmitting by SetTransmit
// and SetReceive. The modem and the keyer chip are asked for their own state instead, see
// transmittingOn.
bool s_transmitting = false;

} // namespace

// Clears the held text and both flags together with the engine, so neither side keeps a state the
// other has dropped.
void detail::ResetTransmitState()
{
    s_txBuffer.clear();
    s_tuning = false;
    s_transmitting = false;
    engine().reset();
}

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}


bool modemPath()
{
    return config::cwKeyingMode() == CWKeyingMode::ExternalModem;
}

bool winKeyPath()
{
    return config::cwKeyingMode() == CWKeyingMode::WinKey;
}

// Trimmed because callers compare with exactly "1" or "2"; a padded "2 " would otherwise miss the
// whole-text path.
QString xcvrCapability()
{
    return suitelinks::radio::loadedItemText(suitelinks::radio::ClientItem::XCVRCWCapability)
        .trimmed();
}

// Choosing the mode is not enough. While the application's keying is unavailable this is false,
// and Transmit then gives the text to the local engine.
bool xcvrCtrlKeying()
{
    return config::cwKeyingMode() == CWKeyingMode::XcvrCtrlApp &&
           config::xcvrCtrlAppKeyingAvailable();
}

// The transceiver-control application takes the text whole.
bool wholeTextPath()
{
    return xcvrCtrlKeying() && xcvrCapability() == QLatin1String("2");
}

bool pttTicked()
{
    return config::cwCheck(config::CwCheck::PTTEnable);
}

// A ticked but disabled box does not count, so a leftover tick cannot turn a normal start into a
// carrier.
bool tuneOn()
{
    const CwPanel *panel = shellLinks().panel();
    return panel && panel->CWTuneCheck->isChecked() && panel->CWTuneCheck->isEnabled();
}

QString paneText()
{
    return shellLinks().transmitPaneText();
}

QString wpmText()
{
    const CwPanel *panel = shellLinks().panel();
    return panel ? panel->WPM->text() : QString();
}

void disableStop()
{
    if (CwPanel *panel = shellLinks().panel())
        panel->CWStopCmd->setEnabled(false);
}

// A running macro holds CW back until it has set up the transmission.
bool delayCWRTTYTransmission()
{
    return shellLinks().delayTransmission();
}

bool isSpeedCodeChar(QChar c)
{
    return isSpeedCode(c.unicode());
}

// False for empty text, so an empty buffer never causes an auto start.
bool holdsNonSpeedCode(const QString &text)
{
    for (const QChar c : text)
        if (!isSpeedCodeChar(c))
            return true;
    return false;
}

// 1-based position of the last trigger character, 0 without one.
qsizetype lastTrigger(const QString &text)
{
    // Searching from the end releases all finished words in one go. If a space is a trigger, "CQ
    // DE K" gives 6: the caller takes "CQ DE " and "K" stays behind.
    for (qsizetype i = text.size(); i >= 1; --i)
        if (isTransmitTrigger(text.mid(i - 1, 1)))
            return i;
    return 0;
}

// Sends the transmit pane's text, the way Start does when auto start does not.
void sendTransmitPane()
{
    // With auto start on, or with an empty pane, there is nothing to do here.
    const QString pane = paneText();
    if (pane.isEmpty() || config::cwAutoStart())
        return;
    if (common::Common::GetDebug()) {
        common::Common::DebugLog(QStringLiteral("CWXcvr.StartTransmit sending ") +
                                 QString::number(pane.size()) +
                                 QStringLiteral(" characters from Transmit Pane"));
        for (qsizetype i = 0; i < pane.size(); ++i)
            common::Common::DebugLog(QStringLiteral("   %1 %2").arg(i + 1).arg(pane.at(i).unicode()));
    }
    TransmitCharacters(pane);
    // The pane is read again after sending, so the position matches its length at this moment and
    // not that of the copy taken above.
    display::PSKDisplay::SetAutostopKeyboardChar(qint32(paneText().size()));
}

// Auto stop on the whole-text path: the application keys on its own, so the
// program is back in receive at once.
void wholeTextAutoStop(qint32 position)
{
    // The position has to be recorded before SetReceive, which calls ClearToAutostopKeyboardChar.
    disableStop();
    display::PSKDisplay::SetAutostopKeyboardChar(position);
    engine().stop();
    SetPTT(false);
    SetReceive();
}

// Starts every path other than the modem and the keyer chip. It either renews the request of a
// running engine, keys a tune carrier, gives up for want of a timer, or starts normal keying.
void startLocal()
{
    // Taken before SetTransmit changes the flag; read afterwards it would always be true on a
    // fresh start, and the pane's text would never be sent.
    const bool wasTransmitting = s_transmitting;
    const auto option = [](CWKeyingMode mode) {
        return flag(config::cwKeyingMode() == mode);
    };
    common::Common::DebugLog(QStringLiteral("   CWKeyingMode(KeyingModeRTS).Value = ") +
                             option(CWKeyingMode::SerialPortRTS));
    common::Common::DebugLog(QStringLiteral("   CWKeyingMode(KeyingModeDTR).Value = ") +
                             option(CWKeyingMode::SerialPortDTR));
    common::Common::DebugLog(QStringLiteral("   CWKeyingMode(KeyingModePTTPortRTS).Value = ") +
                             option(CWKeyingMode::PTTPortRTS));
    common::Common::DebugLog(QStringLiteral("   CWKeyingMode(KeyingModePTTPortDTR).Value = ") +
                             option(CWKeyingMode::PTTPortDTR));
    common::Common::DebugLog(QStringLiteral("   CWKeyingMode(KeyingModeParallel).Value = ") +
                             option(CWKeyingMode::ParallelPort));
    common::Common::DebugLog(QStringLiteral("   CWKeyingMode(KeyingModeXcvrCtrlSW).Value = ") +
                             option(CWKeyingMode::XcvrCtrlApp));
    common::Common::DebugLog(QStringLiteral("   WPM = ") + wpmText());
    common::Common::DebugLog(QStringLiteral("   Tune = ") + flag(tuneOn()));
    common::Common::DebugLog(config::cwKeyboardMode() == config::CWKeyboardMode::Word
                                 ? QStringLiteral("   WordMode = true")
                                 : QStringLiteral("   CharacterMode = true"));

    // An engine still at work only needs its request renewed; calling start() again would begin a
    // new transmission in the middle of one. StateFinalPTT is treated like StateStopped and gets a
    // full start.
    const qint16 state = engine().transmitState();
    if (state != StateStopped && state != StateFinalPTT) {
        engine().setTransmitRequested(true);
    } else if (tuneOn()) {
        // Tuning does not start the engine: the key simply stays down until StopTransmit or
        // abortTransmit releases it. PTT goes on first, and the route is refreshed so that Key
        // acts on the current settings.
        s_tuning = true;
        SetTransmit();
        if (pttTicked())
            SetPTT(true);
        RefreshKeyRoute();
        Key(true);
    } else if (!CWForm::instance().MMTimerAvailable && !wholeTextPath()) {
        // Without the element timer nothing would ever end the transmission:
        // no transmit state and no PTT.
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true))
            common::Common::WriteLogLine(QStringLiteral(
                "CWXcvr.StartTransmit: no element timer, so CW cannot be keyed"));
        // Leaves before the pane is sent as well, since no transmission exists to carry it.
        return;
    } else {
        SetTransmit();
        if (pttTicked())
            SetPTT(true);
        StartLocalKeying();
        // Empty text adds nothing but makes TransmitCharacters look at the held buffer again. This
        // is how text buffered before an auto start gets out.
        TransmitCharacters(QString());
    }
    // Only a start from receive sends the pane. Pressing Start again while transmitting would
    // otherwise send the same text twice.
    if (!wasTransmitting)
        sendTransmitPane();
}

} // namespace

QString GetTXBuffer()
{
    return s_txBuffer;
}

bool GetTuning()
{
    return s_tuning;
}

void SetCWTransmitting(bool transmitting)
{
    s_transmitting = transmitting;
}

void StartTransmit()
{
    common::trapErrors(procedureName("StartTransmit"), [] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.StartTransmit, Tune = ") +
                                 flag(tuneOn()));
        // Cleared on every start; startLocal sets it again if Tune is on.
        s_tuning = false;
        if (modemPath()) {
            shellLinks().modemStartTransmit();
        } else if (winKeyPath()) {
            // Read before the chip is started, for the same reason as in startLocal: afterwards
            // the old state is lost.
            const bool wasTransmitting = WinKeyModule::Transmitting();
            WinKeyModule::StartTransmit();
            if (!wasTransmitting)
                sendTransmitPane();
        } else {
            startLocal();
        }
    });
}

// Ends a transmission in an orderly way. On the local path it releases the word in progress and
// withdraws the request, without dropping PTT or returning to receive itself; only a tune carrier
// is ended on the spot.
void StopTransmit()
{
    common::trapErrors(procedureName("StopTransmit"), [] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.StopTransmit, Tuning = ") +
                                 flag(s_tuning));
        if (modemPath()) {
            display::PSKDisplay::SetAutostopKeyboardChar(qint32(paneText().size()));
            shellLinks().modemStopTransmit();
        } else if (winKeyPath()) {
            display::PSKDisplay::SetAutostopKeyboardChar(qint32(paneText().size()));
            WinKeyModule::StopTransmit();
        } else if (s_tuning) {
            s_tuning = false;
            // The key goes up before PTT drops, so the carrier is over when the transmitter
            // switches back.
            Key(false);
            if (pttTicked())
                SetPTT(false);
            SetReceive();
        } else {
            // The NUL is a trigger: it releases the word in progress.
            if (config::cwKeyboardMode() == config::CWKeyboardMode::Word)
                TransmitCharacters(QString(QChar(0)));
            if (!s_transmitting)
                engine().setStopRequested(true);
            // Must follow the NUL sent above, because in word mode TransmitCharacters hands words
            // over only while the request is on. With "TES" held, the NUL makes four characters,
            // the last trigger is at 4, and all of them go to Transmit.
            engine().setTransmitRequested(false);
            display::PSKDisplay::SetAutostopKeyboardChar(qint32(paneText().size()));
        }
        disableStop();
    });
}

void AbortTransmit()
{
    detail::abortTransmit(config::cwKeyingMode());
}

bool CWTransmitting()
{
    return detail::transmittingOn(config::cwKeyingMode());
}

namespace detail {

// Takes the mode as an argument, so the path being aborted need not be the one now configured.
void abortTransmit(CWKeyingMode mode)
{
    common::trapErrors(procedureName("AbortTransmit"), [mode] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.AbortTransmit, Tuning = ") +
                                 flag(s_tuning));
        const ShellLinks &links = shellLinks();
        // The macro is stopped first, so it is no longer in progress when the path it feeds is
        // shut down.
        if (executingMacro())
            links.abortMacro();
        // The modem and the keyer chip have their own abort and skip the local part. Capability
        // "1" aborts in the application and still cleans up here; any other value except "2" gets
        // the local clean-up alone.
        bool localCleanUp = true;
        if (mode == CWKeyingMode::ExternalModem) {
            links.modemAbortTransmit();
            localCleanUp = false;
        } else if (mode == CWKeyingMode::WinKey) {
            WinKeyModule::AbortTransmit();
            localCleanUp = false;
        } else if (mode == CWKeyingMode::XcvrCtrlApp && config::xcvrCtrlAppKeyingAvailable()) {
            const QString capability = xcvrCapability();
            if (capability == QLatin1String("1")) {
                suitelinks::radio::abortCW();
            } else if (capability == QLatin1String("2")) {
                // The application drops what it still holds; nothing here changes.
                suitelinks::radio::clearCWBuffer();
                // Leaves the lambda, and so skips both the local clean-up and the end of the
                // repeat macro.
                return;
            }
        }
        if (localCleanUp) {
            s_tuning = false;
            if (pttTicked())
                SetPTT(false);
            Key(false);
            engine().abort();
            // Emptied before SetReceive, so text meant for the aborted transmission cannot go out
            // with the next one.
            s_txBuffer.clear();
            SetReceive();
            SetPriority(32, 0, 0, 0);
        }
        // Comes after SetReceive, which calls checkRepeatMacro; ending the repeat earlier would
        // leave that call the last word.
        links.terminateRepeatMacro();
    });
}

// Local keying and the whole-text path share the last return.
bool transmittingOn(CWKeyingMode mode)
{
    if (mode == CWKeyingMode::ExternalModem)
        return shellLinks().modemTransmitting();
    if (mode == CWKeyingMode::WinKey)
        return WinKeyModule::Transmitting();
    return s_transmitting;
}

} // namespace detail

void ClearTXBuffer()
{
    s_txBuffer.clear();
}

// Backspaces edit the held text and are not stored: "AB", backspace, "C" leaves "AC". Other
// control characters, the NUL of StopTransmit among them, are appended like letters.
void BufferCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c == QChar(8)) {
            // One character left stays: the threshold is two.
            if (s_txBuffer.size() > 1)
                s_txBuffer.chop(1);
        } else {
            s_txBuffer.append(c);
        }
    }
}

// Entry point for typed and macro text. The modem and the keyer chip get it at once; otherwise it
// is held or passed to Transmit, depending on the keyboard mode, auto start and whether a
// transmission is requested. StartTransmit calls back into this function with empty text.
void TransmitCharacters(const QString &theCharacters)
{
    common::trapErrors(procedureName("TransmitCharacters"), [theCharacters] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.TransmitCharacters, theCharacters = ") +
                                 theCharacters);
        QString text = theCharacters;
        // Done before the path is chosen, so all paths get the converted text.
        if (config::cwCheck(config::CwCheck::SendSlash))
            text = display::PSKDisplay::DeSlash(text);

        if (modemPath()) {
            const ShellLinks &links = shellLinks();
            links.modemStopAutoStopTimer();
            const CwPanel *panel = links.panel();
            const bool immediate = panel && panel->CWModemImmediateTransmitCheck->isChecked();
            // Codes up to 26 do not start the modem: a carriage return, 13, is passed on without a
            // start, while a space, 32, starts it. Only the first character is tested.
            if (!immediate && !engine().transmitRequested() && !executingMacro() &&
                config::cwAutoStart() && !text.isEmpty() && text.at(0).unicode() > 26)
                links.modemStartTransmit();
            for (const QChar c : text)
                links.modemTransmitCharacter(qint16(c.unicode()), false);
            return;
        }
        if (winKeyPath()) {
            WinKeyModule::TransmitCharacters(text);
            return;
        }
        // Held text waits for a later call once the macro no longer delays. This test precedes the
        // mode check, so it applies to word and character mode alike.
        if (delayCWRTTYTransmission()) {
            BufferCharacters(text);
            return;
        }
        const config::CWKeyboardMode mode = config::cwKeyboardMode();
        if (mode == config::CWKeyboardMode::Word) {
            BufferCharacters(text);
            if (engine().transmitRequested()) {
                // Everything up to the last trigger leaves the buffer and the unfinished word
                // stays. If a space is a trigger, "CQ TE" sends "CQ " and keeps "TE", which a
                // backspace can still change.
                if (const qsizetype i = lastTrigger(s_txBuffer)) {
                    const QString word = s_txBuffer.left(i);
                    s_txBuffer.remove(0, i);
                    Transmit(word);
                }
            } else if (config::cwAutoStart() && lastTrigger(s_txBuffer) > 0) {
                common::Common::DebugLog(QStringLiteral("   autostart activating"));
                // The words are already in the buffer, and the empty call made by startLocal sends
                // them once the request is on. Without a complete word no start happens.
                StartTransmit();
            }
            return;
        }
        if (mode != config::CWKeyboardMode::Character)
            return;
        // Held text goes out ahead of the new text, which keeps the typing order.
        const auto send = [&text] {
            if (!s_txBuffer.isEmpty()) {
                const QString held = s_txBuffer + text;
                // Emptied before Transmit, which on the whole-text path can return to receive and
                // check the repeat macro; anything run from there must not find this text still
                // waiting.
                s_txBuffer.clear();
                Transmit(held);
            } else {
                Transmit(text);
            }
        };
        // Text left over from a macro delay or from manual starting can begin the transmission
        // too, but speed codes alone do not.
        if (!engine().transmitRequested() && config::cwAutoStart() &&
            holdsNonSpeedCode(s_txBuffer)) {
            common::Common::DebugLog(QStringLiteral("   autostart activating"));
            StartTransmit();
        }
        // Asked again, because the start just above may have switched the request on.
        if (engine().transmitRequested()) {
            send();
            return;
        }
        // Without auto start the text waits in the buffer until Start is pressed.
        if (!config::cwAutoStart()) {
            BufferCharacters(text);
            return;
        }
        if (text.isEmpty() || isSpeedCodeChar(text.at(0)))
            return;
        common::Common::DebugLog(QStringLiteral("   autostart activating"));
        // The order differs by path. Whole text is sent explicitly after the start. For local
        // keying the text must be in the buffer first, because the start itself releases it
        // through its empty call.
        if (wholeTextPath()) {
            StartTransmit();
            send();
        } else {
            BufferCharacters(text);
            StartTransmit();
        }
    });
}

// Sends everything held in one piece, without looking for a trigger, so an unfinished word goes
// too. An empty buffer returns before the transmit state or the colours are touched.
void TransmitBufferedCWCharacters()
{
    common::trapErrors(procedureName("TransmitBufferedCWCharacters"), [] {
        if (s_txBuffer.isEmpty())
            return;
        SetTransmit();
        engine().setTransmitRequested(true);
        const QString held = s_txBuffer;
        Transmit(held);
        s_txBuffer.clear();
        engine().setTransmitRequested(false);
        SetReceive();
    });
}

// Last step for text that is ready to go: to the keyer chip, to the application as a whole, or
// into the engine's output buffer.
void Transmit(const QString &text)
{
    common::trapErrors(procedureName("Transmit"), [text] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.Transmit, RawData = ") + text);
        // A lone NUL is what remains when Stop finds no word in progress; there is nothing to key.
        // A NUL behind other characters is kept.
        if (text.isEmpty() || text == QString(QChar(0)))
            return;
        if (winKeyPath()) {
            WinKeyModule::Transmit(text);
            return;
        }
        if (wholeTextPath()) {
            suitelinks::radio::transmitCharacters(text);
            // Echo writes only the first character of its argument, so the text is passed one
            // character at a time.
            for (const QChar c : text)
                Echo(QString(c));
            if (!config::cwAutoStop())
                return;
            const qint32 pane = qint32(paneText().size());
            // Macro text may never have been in the pane, so the longer count wins: an empty pane
            // and five characters sent give 5, while 12 in the pane and one typed character give
            // 12. In word mode only text ending in a trigger stops the transmission.
            if (config::cwKeyboardMode() == config::CWKeyboardMode::Character)
                wholeTextAutoStop(std::max(pane, qint32(text.size())));
            else if (config::cwKeyboardMode() == config::CWKeyboardMode::Word &&
                     isTransmitTrigger(text.right(1)))
                wholeTextAutoStop(pane);
            return;
        }
        // The engine's lock is the output buffer's; a backspace there takes
        // back only what has not started.
        engine().append(text);
    });
}

void Echo(const QString &text)
{
    common::trapErrors(procedureName("Echo"), [text] {
        if (config::cwDisplayTransmittedCharacters() != config::CheckValue::Ticked ||
            text.isEmpty())
            return;
        // A character without a single-byte form can leave the array empty; code 0 then stands in,
        // and at(0) is not reached.
        const QByteArray bytes = platform::toSingleByte(text.left(1));
        const quint8 code = bytes.isEmpty() ? 0 : quint8(bytes.at(0));
        if (display::ReceivePanes *panes = display::ReceivePanes::current())
            panes->write(0, code, {display::PaneWriter::CwEcho, 0, true});
    });
}

// The modem, the keyer chip and the application are told at once. Local modes do nothing here;
// UpdateKeyingSettings reads their speed from the panel when keying starts.
void CWSpeedChange()
{
    common::trapErrors(procedureName("CWSpeedChange"), [] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.CWSpeedChange"));
        const CWKeyingMode mode = config::cwKeyingMode();
        if (mode == CWKeyingMode::ExternalModem)
            shellLinks().modemSetCwSpeed();
        else if (mode == CWKeyingMode::WinKey)
            WinKeyModule::SetCWSpeed(false);
        else if (mode == CWKeyingMode::XcvrCtrlApp)
            suitelinks::radio::updateCWSpeed(wpmText());
    });
}

} // namespace cw::CWXcvr
