// The PSK transmitter: the transmit frequency, starting, stopping and
// aborting the engine's transmitter with the operator's characters, the
// window's transmit and receive states, and the identification reminders.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/FrameCaption.h"
#include "display/PSKDisplay.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/SingleByte.h"
#include "psk/PSKSpec.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace psk::PSKXcvr {

namespace {

// Length of the tail of sent characters that TransmitCharacter searches for the identification. An
// identification longer than 16 characters could not fit in the tail and so would not be found.
constexpr qsizetype kRememberedChars = 16;
// In this mode StartTransmit and SetReceive switch the radio through suitelinks::radio, and the
// probe treats it as having no serial line to test.
constexpr qint16 kPttViaControlApp = 4;
constexpr qint16 kModulationBpskLsb = 5;

void txDebug(const QString &text)
{
    common::Common::DebugLog(text);
}

// Modes 1 to 3 need a serial port, and port 0 means there is none. Mode 2 on port 3 gives true;
// mode 4 on port 3, or mode 2 on port 0, gives false.
bool pttOnSerialLine(qint16 mode, qint32 port)
{
    return mode >= 1 && mode <= 3 && port != 0;
}

void setHeardOptimalOffsetEnabled(bool enabled)
{
    shellLinks().setHeardOptimalOffsetEnabled(enabled);
}

// A character code of the transmit pane; a paragraph break is CR LF.
QList<qint16> paneCodes(const QString &text)
{
    QList<qint16> codes;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            // One newline becomes two codes, so "A", newline, "B" gives 65, 13, 10, 66. Positions
            // in the pane's text therefore do not match positions in this list; cut the text
            // before converting it, as StartTransmit does.
            codes << 13 << 10;
            continue;
        }
        const QByteArray byte = platform::toSingleByte(QString(c));
        // Going through quint8 keeps codes above 127 positive: byte 0xE9 becomes 233, not -23. A
        // character that converts to nothing is sent as a question mark, so it still takes up a
        // place.
        codes << qint16(quint8(byte.isEmpty() ? '?' : byte.front()));
    }
    return codes;
}

void setReminder(QLabel *label, const QString &tip, const QColor &colour)
{
    label->setToolTip(tip);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->show();
}

} // namespace

// --- Frequencies ------------------------------------------------------------------------

void UpdateTransmitFrequency(double hz)
{
    common::trapErrors(QStringLiteral("PSKXcvr.UpdateTransmitFrequency"), [hz] {
        State &s = state();
        // With no sideband known the sum below has no sign to use, and during a hold the transmit
        // frequency must stay where it was put.
        if (s.Sideband == -1 || s.OptimalOffsetHold)
            return;
        const double dial = dialKHz(true);
        const double offset = pskOffsetHz() / 1000.0;
        // Stored before the panel is looked up, so the audio frequency is kept even when there is
        // no panel to show it.
        s.TransmitFrequencyHz = hz;
        // Sideband 0 counts audio downwards from the dial, the others upwards. With a dial of
        // 14070 kHz, 1000 Hz of audio and no offset, the result is 14069.000 or 14071.000.
        const double rf = s.Sideband == 0 ? dial - hz / 1000.0 - offset
                                          : dial + hz / 1000.0 + offset;
        PskPanel *p = panel();
        if (!p)
            return;
        const QString text = platform::formatNumber(rf, QStringLiteral("#,###.000"));
        if (p->TXFreq->text() != text) {
            p->TXFreq->setText(text);
            p->TXFreq_Change();
        }
        p->TXFreq_Change();
    });
}

// Derives the transmit audio frequency from the receive one and the configured offset, then shows
// the resulting radio frequency. It obeys the same sideband and hold conditions as
// UpdateTransmitFrequency.
void UpdateTransmitToReceiveFrequency()
{
    common::trapErrors(QStringLiteral("PSKXcvr.UpdateTransmitToReceiveFrequency"), [] {
        State &s = state();
        if (s.Sideband == -1 || s.OptimalOffsetHold)
            return;
        const double dial = dialKHz(true);
        const double offset = pskOffsetHz() / 1000.0;
        // Text that does not parse as a number counts as no offset.
        const double rxTx =
            platform::textToDouble(config::pskText(config::PskText::XmitOffset)).valueOr(0.0);
        const double receive = GetReceiveAudioFrequency();
        double rf = 0.0;
        // The offset's sign flips with the sideband so that it moves the radio frequency the same
        // way in both. With a dial of 14070 kHz, receive audio of 1000 Hz and an offset of 100,
        // sideband 0 gives 1100 Hz and 14068.900 kHz, the other 900 Hz and 14070.900 kHz: each 0.1
        // kHz below its receive frequency.
        if (s.Sideband == 0) {
            s.TransmitFrequencyHz = receive + rxTx;
            rf = dial - s.TransmitFrequencyHz / 1000.0 - offset;
        } else {
            s.TransmitFrequencyHz = receive - rxTx;
            rf = dial + s.TransmitFrequencyHz / 1000.0 + offset;
        }
        const QString text = platform::formatNumber(rf, QStringLiteral("#,###.000"));
        if (PskPanel *p = panel(); p && p->TXFreq->text() != text) {
            p->TXFreq->setText(text);
            p->TXFreq_Change();
        }
    });
}

void SetTransmitFrequency()
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetTransmitFrequency"), [] {
        // The engine takes whole hertz, so the stored fraction is rounded to the nearest one here
        // and kept in the state.
        pskengine::fnSetTXFrequency(qint32(std::nearbyint(state().TransmitFrequencyHz)));
    });
}

qint16 GetTransmitPTTPort()
{
    return qint16(state().TransmitPTTPort);
}

qint16 GetTransmitPTTMode()
{
    return state().XmitPTTMode;
}

// --- Probe --------------------------------------------------------------------------------

bool PTTandSoundCardAvailable()
{
    // The probe really opens the sound card and then the PTT line, and puts each back afterwards.
    // The answer stays false until the last needed step has succeeded; without a serial PTT line
    // the sound card alone decides.
    bool available = false;
    common::trapErrors(QStringLiteral("PSKXcvr.PTTandSoundCardAvailable"), [&available] {
        const State &s = state();
        txDebug(QStringLiteral("PSKXcvr.PTTandSoundCardAvailable: start, TransmitPTTPort = ") +
                QString::number(s.TransmitPTTPort));
        constexpr qint32 kProbeChannels = 3;
        constexpr qint32 kSoundCardBusy = 23;
        const qint32 result = pskengine::fnStartRXTXSoundCard(
            shellLinks().windowHandle(), s.Soundcard, s.OutputSoundcard, kProbeChannels);
        if (result == kSoundCardBusy) {
            txDebug(QStringLiteral("   soundcard not available"));
        } else {
            // The card was started only to see whether it could be, so it is stopped before the
            // PTT test.
            pskengine::fnStopSoundCard();
            if (pttOnSerialLine(s.XmitPTTMode, s.TransmitPTTPort)) {
                txDebug(QStringLiteral("   setting PTT mode to ") + QString::number(s.XmitPTTMode));
                // A nonzero result means the port was accepted. It is then set back to mode 0, so
                // that the probe does not leave the line in a transmit mode.
                if (pskengine::fnSetComPort(s.TransmitPTTPort, s.XmitPTTMode) != 0) {
                    pskengine::fnSetComPort(s.TransmitPTTPort, 0);
                    available = true;
                } else {
                    txDebug(QStringLiteral("   PTT port ") + QString::number(s.TransmitPTTPort) +
                            QStringLiteral(" not available"));
                }
            } else {
                txDebug(QStringLiteral("   setting PTT mode to XmitPTTNone"));
                pskengine::fnSetComPort(s.TransmitPTTPort, 0);
                available = true;
            }
        }
        txDebug(QStringLiteral("PSKXcvr.PTTandSoundCardAvailable complete: ") +
                (available ? QStringLiteral("True") : QStringLiteral("False")));
    });
    return available;
}

// --- Start, stop, abort, characters -------------------------------------------------

void StartTransmit()
{
    common::trapErrors(QStringLiteral("PSKXcvr.StartTransmit"), [] {
        const ShellLinks &links = shellLinks();
        PskPanel *p = panel();
        txDebug(QStringLiteral("PSKXcvr.StartTransmit"));
        SetMonitorTransmit();
        const QString netChannel = p ? p->QSOPaneCombo->currentText() : QString();
        // With the transmit frequency locked and a net channel chosen, that channel is made active
        // before the engine starts. An empty choice leaves the active channel alone.
        if (p && p->TXFreqLock->isChecked() && !netChannel.isEmpty())
            SelectActiveChannel(qint16(netChannel.toInt()), false);
        if (p)
            p->OptimalOffsetCmd->setEnabled(false);
        setHeardOptimalOffsetEnabled(false);
        if (p && p->PSKSplitCheck->isChecked())
            SetOptimalTXFrequency();
        // The radio is told to transmit before the engine is started, so the switch is already
        // requested when the signal begins.
        if (state().XmitPTTMode == kPttViaControlApp)
            suitelinks::radio::transmit();
        links.extendIdleTimer();
        const qint16 modulation = state().TransmitModulationIndex;
        // The engine is given 0 for index 5; the other indexes pass through unchanged, so 2 stays
        // 2.
        const bool started = PSKSpec::StartTx(modulation == kModulationBpskLsb ? 0 : modulation);
        // The status message comes later: until then the pane's text is
        // handed over here; during a transmission each typed key was.
        if (!state().Transmitting) {
            // From here TakesCharacters answers true if the engine accepted the start, although
            // Transmitting stays false until SetTransmit runs.
            state().StartPending = started;
            const QString pane = links.transmitPaneText();
            // A macro's stop given while receiving marks where it stood in
            // the pane; the engine forgets it at the start, so it goes again
            // at its place, or the carrier would stay on after the macro.
            const qint32 stopAt = display::PSKDisplay::GetAutostopKeyboardChar();
            // The mark counts only if it still lies within the pane. With "CQ CQ de" and a mark at
            // 5, "CQ CQ" is sent and then the stop; a mark equal to the length sends the whole
            // pane first.
            const bool pendingStop =
                state().StopBeforeStart && stopAt >= 0 && stopAt <= pane.size();
            // Going through TransmitCharacter lets an identification already waiting in the pane
            // restart the reminder, just as a typed one does.
            for (const qint16 code : paneCodes(pendingStop ? pane.left(stopAt) : pane))
                TransmitCharacter(code);
            if (pendingStop)
                TransmitAutoStop();
            // Cleared after TransmitAutoStop, because that call sets the flag again if the engine
            // did not accept the start.
            state().StopBeforeStart = false;
            // Leaving here keeps the mark at the macro's stop; the line below would move it to the
            // end of the pane.
            if (pendingStop)
                return;
        }
        // The mark is a zero-based position, so it is the count less one. An empty pane gives -1,
        // which the range test above rejects.
        display::PSKDisplay::SetAutostopKeyboardChar(links.transmitPaneCharacterCount() - 1);
    });
}

// Requests a normal stop. The window and the Transmitting flag change later, in SetReceive; until
// then characters still count as accepted.
void StopTransmit()
{
    common::trapErrors(QStringLiteral("PSKXcvr.StopTransmit"), [] {
        shellLinks().stopIdleTimer();
        state().ClearPaneOnReceive = true;
        txDebug(QStringLiteral("PSKXcvr.StopTransmit"));
        pskengine::fnStopTX();
    });
}

// Unlike StopTransmit, this leaves the pane marked as not to be cleared and also ends a repeating
// macro, which SetReceive would otherwise check for at its end.
void AbortTransmit()
{
    common::trapErrors(QStringLiteral("PSKXcvr.AbortTransmit"), [] {
        txDebug(QStringLiteral("PSKXcvr.AbortTransmit"));
        shellLinks().stopIdleTimer();
        state().ClearPaneOnReceive = false;
        pskengine::fnAbortTX();
        shellLinks().terminateRepeatMacro();
    });
}

void TransmitCharacter(qint16 code)
{
    common::trapErrors(QStringLiteral("PSKXcvr.TransmitCharacter"), [code] {
        State &s = state();
        // The tail is kept in capitals, so letters typed in lower case still match an
        // identification given in capitals.
        s.LastTransmittedChars += QChar(quint8(code)).toUpper();
        if (s.LastTransmittedChars.size() > kRememberedChars)
            s.LastTransmittedChars = s.LastTransmittedChars.right(kRememberedChars);
        if (s.LastTransmittedChars.contains(GetIdentification())) {
            Identify();
            // Without this the same identification would be found again with each following
            // character until it left the tail, restarting the reminder every time.
            s.LastTransmittedChars.clear();
        }
        pskengine::fnSendTXCharacter(code, 0);
    });
}

// Queues a stop in the character stream, so it takes effect after the characters sent before it.
// The second argument of 1 sets it apart from ordinary text, which is sent with 0.
void TransmitAutoStop()
{
    common::trapErrors(QStringLiteral("PSKXcvr.TransmitAutoStop"), [] {
        // Remembers a stop given while no start is accepted, so that StartTransmit can send it
        // again at its place.
        state().StopBeforeStart = !TakesCharacters();
        pskengine::fnSendTXCharacter(1, 1);
    });
}

bool Transmitting()
{
    return state().Transmitting;
}

// Covers the gap between an accepted start and SetTransmit, when the engine already takes
// characters but Transmitting is still false.
bool TakesCharacters()
{
    return state().Transmitting || state().StartPending;
}

void Replay()
{
    constexpr qint32 kReplaySeconds = 99;
    common::trapErrors(QStringLiteral("PSKXcvr.Replay"),
                           [] { pskengine::fnRewindInput(kReplaySeconds); });
}

// --- The window's states -------------------------------------------------------------

void SetTransmit()
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetTransmit"), [] {
        txDebug(QStringLiteral("PSKXcvr.SetTransmit"));
        // Set before StartPending is cleared, so TakesCharacters stays true across the change.
        state().Transmitting = true;
        state().StartPending = false;
        if (PskPanel *p = panel()) {
            display::setFrameCaptionColour(p->TransmitFrame, QColor(255, 0, 0));
            display::setFrameCaptionColour(shellLinks().receiveFrame(), QColor(0, 0, 0));
            p->StartXmitCmd->setEnabled(false);
            // Identification by button stays off while tuning.
            p->IDCmd->setEnabled(!p->TuneCheckbox->isChecked());
            p->StopTransmitCmd->setEnabled(true);
            p->AbortTransmitCmd->setEnabled(true);
        }
        if (tuning::TuningPanel *t = tuningPanel())
            t->clearSignalStrength();
        DrawFrequencyScale();
    });
}

void SetReceive()
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetReceive"), [] {
        const ShellLinks &links = shellLinks();
        PskPanel *p = panel();
        State &s = state();
        txDebug(QStringLiteral("PSKXcvr.SetReceive"));
        links.stopIdleTimer();
        // During a hold both update functions return early, so it has to be dealt with before the
        // frequency can follow again.
        if (s.OptimalOffsetHold)
            ResetOptimalTXFrequency();
        if (s.XmitPTTMode == kPttViaControlApp)
            suitelinks::radio::receive();
        s.Transmitting = false;
        // Cleared here too, for a start that was accepted but never reached SetTransmit.
        s.StartPending = false;
        if (p) {
            display::setFrameCaptionColour(p->TransmitFrame, QColor(0, 0, 0));
            display::setFrameCaptionColour(links.receiveFrame(), QColor(0, 0, 0));
            p->StartXmitCmd->setEnabled(true);
            p->IDCmd->setEnabled(false);
            p->StopTransmitCmd->setEnabled(false);
            p->AbortTransmitCmd->setEnabled(false);
        }
        // StartTransmit switched these controls off; they come back only while the radio server is
        // connected.
        if (suitelinks::radio::serverConnected(0)) {
            if (p)
                p->OptimalOffsetCmd->setEnabled(true);
            setHeardOptimalOffsetEnabled(true);
        }
        display::PSKDisplay::ClearToAutostopKeyboardChar();
        SetMonitorReceive();
        DrawFrequencyScale();
        // Comes last, so that a repeat which starts a new transmission finds the flags and buttons
        // already in the receive state.
        links.checkRepeatMacro();
    });
}

// --- Identification reminders --------------------------------------------------------

void Identify()
{
    common::trapErrors(QStringLiteral("PSKXcvr.Identify"), [] {
        const std::size_t channel = std::size_t(ActiveChannel());
        PskPanel *p = panel();
        if (p)
            p->XmitStatus.at(channel)->hide();
        // Zeroing the count and restarting the timer gives the active channel a full interval
        // before its next reminder. Other channels keep their own counts.
        state().IdentificationTicks.at(channel) = 0;
        if (p) {
            p->IdentificationTimer.at(channel).stop();
            p->IdentificationTimer.at(channel).start();
        }
    });
}

// Escalates in two steps for one channel: the first tick shows a yellow reminder, the second a red
// one and stops the timer. The red one then stays until Identify runs with that channel active,
// which hides it and starts the timer again.
void IdentificationTimerTick(qint16 channel)
{
    common::trapErrors(QStringLiteral("PSKXcvr.IdentificationTimerTick"), [channel] {
        // Checked by hand because the lookups below use [] where Identify uses at().
        if (channel < 0 || channel >= common::kReceivePaneCount)
            throw int(platform::Err::SubscriptOutOfRange);
        const std::size_t c = std::size_t(channel);
        PskPanel *p = panel();
        if (!p)
            return;
        // A reference, so both the increment and the reset reach the shared state.
        qint16 &ticks = state().IdentificationTicks[c];
        ++ticks;
        const QString number = QString::number(channel);
        if (ticks == 1) {
            setReminder(p->XmitStatus[c],
                        QStringLiteral("identification required on channel ") + number,
                        QColor(255, 255, 0));
        } else if (ticks >= 2) {
            setReminder(p->XmitStatus[c],
                        QStringLiteral("identification overdue on channel ") + number,
                        QColor(255, 0, 0));
            p->IdentificationTimer[c].stop();
            ticks = 0;
        }
    });
}

} // namespace psk::PSKXcvr
