// The PSK transmitter: the transmit frequency, starting, stopping and
// aborting the engine's transmitter with the operator's characters, the
// window's transmit and receive states, and the identification reminders.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/FrameCaption.h"
#include "display/PSKDisplay.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "monitor/HeardForm.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/SingleByte.h"
#include "psk/PSKSpec.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

namespace psk::PSKXcvr {

namespace {

constexpr qsizetype kRememberedChars = 16;
constexpr qint16 kPttViaControlApp = 4;
constexpr qint16 kModulationBpskLsb = 5;

void txDebug(const QString &text)
{
    common::Common::DebugLog(text);
}

mainwindow::MorvaneMain &txMain()
{
    return mainwindow::MorvaneMain::instance();
}

bool pttOnSerialLine(qint16 mode, qint32 port)
{
    return mode >= 1 && mode <= 3 && port != 0;
}

void setHeardOptimalOffsetEnabled(bool enabled)
{
    monitor::HeardForm *heard = monitor::HeardForm::loaded();
    if (heard && heard->isVisible())
        heard->OptimalOffsetCmd->setEnabled(enabled);
}

// A character code of the transmit pane; a paragraph break is CR LF.
QList<qint16> paneCodes(const QString &text)
{
    QList<qint16> codes;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            codes << 13 << 10;
            continue;
        }
        const QByteArray byte = platform::toSingleByte(QString(c));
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
        if (s.Sideband == -1 || s.OptimalOffsetHold)
            return;
        const double dial = dialKHz(true);
        const double offset = pskOffsetHz() / 1000.0;
        s.TransmitFrequencyHz = hz;
        const double rf = s.Sideband == 0 ? dial - hz / 1000.0 - offset
                                          : dial + hz / 1000.0 + offset;
        mainwindow::MorvaneMain &m = txMain();
        const QString text = platform::formatNumber(rf, QStringLiteral("#,###.000"));
        if (m.psk().TXFreq->text() != text) {
            m.psk().TXFreq->setText(text);
            m.psk().TXFreq_Change();
        }
        m.psk().TXFreq_Change();
    });
}

void UpdateTransmitToReceiveFrequency()
{
    common::trapErrors(QStringLiteral("PSKXcvr.UpdateTransmitToReceiveFrequency"), [] {
        State &s = state();
        if (s.Sideband == -1 || s.OptimalOffsetHold)
            return;
        const double dial = dialKHz(true);
        const double offset = pskOffsetHz() / 1000.0;
        const double rxTx =
            platform::textToDouble(config::pskText(config::PskText::XmitOffset)).valueOr(0.0);
        const double receive = GetReceiveAudioFrequency();
        double rf = 0.0;
        if (s.Sideband == 0) {
            s.TransmitFrequencyHz = receive + rxTx;
            rf = dial - s.TransmitFrequencyHz / 1000.0 - offset;
        } else {
            s.TransmitFrequencyHz = receive - rxTx;
            rf = dial + s.TransmitFrequencyHz / 1000.0 + offset;
        }
        mainwindow::MorvaneMain &m = txMain();
        const QString text = platform::formatNumber(rf, QStringLiteral("#,###.000"));
        if (m.psk().TXFreq->text() != text) {
            m.psk().TXFreq->setText(text);
            m.psk().TXFreq_Change();
        }
    });
}

void SetTransmitFrequency()
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetTransmitFrequency"), [] {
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
    bool available = false;
    common::trapErrors(QStringLiteral("PSKXcvr.PTTandSoundCardAvailable"), [&available] {
        const State &s = state();
        txDebug(QStringLiteral("PSKXcvr.PTTandSoundCardAvailable: start, TransmitPTTPort = ") +
                QString::number(s.TransmitPTTPort));
        constexpr qint32 kProbeChannels = 3;
        constexpr qint32 kSoundCardBusy = 23;
        const qint32 result = pskengine::fnStartRXTXSoundCard(
            txMain().windowHandle(), s.Soundcard, s.OutputSoundcard, kProbeChannels);
        if (result == kSoundCardBusy) {
            txDebug(QStringLiteral("   soundcard not available"));
        } else {
            pskengine::fnStopSoundCard();
            if (pttOnSerialLine(s.XmitPTTMode, s.TransmitPTTPort)) {
                txDebug(QStringLiteral("   setting PTT mode to ") + QString::number(s.XmitPTTMode));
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
        mainwindow::MorvaneMain &m = txMain();
        txDebug(QStringLiteral("PSKXcvr.StartTransmit"));
        SetMonitorTransmit();
        const QString netChannel = m.psk().QSOPaneCombo->currentText();
        if (m.psk().TXFreqLock->isChecked() && !netChannel.isEmpty())
            SelectActiveChannel(qint16(netChannel.toInt()), false);
        m.psk().OptimalOffsetCmd->setEnabled(false);
        setHeardOptimalOffsetEnabled(false);
        if (m.psk().PSKSplitCheck->isChecked())
            SetOptimalTXFrequency();
        if (state().XmitPTTMode == kPttViaControlApp)
            suitelinks::radio::transmit();
        m.ExtendIdleTimer();
        const qint16 modulation = state().TransmitModulationIndex;
        PSKSpec::StartTx(modulation == kModulationBpskLsb ? 0 : modulation);
        // The status message comes later: until then the pane's text is
        // handed over here; during a transmission each typed key was.
        if (!state().Transmitting) {
            const QString pane = m.Keyboard->toPlainText();
            // A macro's stop given while receiving marks where it stood in
            // the pane; the engine forgets it at the start, so it goes again
            // at its place, or the carrier would stay on after the macro.
            const qint32 stopAt = display::PSKDisplay::GetAutostopKeyboardChar();
            const bool pendingStop =
                state().StopBeforeStart && stopAt >= 0 && stopAt <= pane.size();
            for (const qint16 code : paneCodes(pendingStop ? pane.left(stopAt) : pane))
                TransmitCharacter(code);
            if (pendingStop)
                TransmitAutoStop();
            state().StopBeforeStart = false;
            if (pendingStop)
                return;
        }
        display::PSKDisplay::SetAutostopKeyboardChar(m.Keyboard->document()->characterCount() -
                                                     1);
    });
}

void StopTransmit()
{
    common::trapErrors(QStringLiteral("PSKXcvr.StopTransmit"), [] {
        txMain().clock.TransmitIdleTimer.stop();
        state().ClearPaneOnReceive = true;
        txDebug(QStringLiteral("PSKXcvr.StopTransmit"));
        pskengine::fnStopTX();
    });
}

void AbortTransmit()
{
    common::trapErrors(QStringLiteral("PSKXcvr.AbortTransmit"), [] {
        txDebug(QStringLiteral("PSKXcvr.AbortTransmit"));
        txMain().clock.TransmitIdleTimer.stop();
        state().ClearPaneOnReceive = false;
        pskengine::fnAbortTX();
        txMain().macros().TerminateRepeatMacro();
    });
}

void TransmitCharacter(qint16 code)
{
    common::trapErrors(QStringLiteral("PSKXcvr.TransmitCharacter"), [code] {
        State &s = state();
        s.LastTransmittedChars += QChar(quint8(code)).toUpper();
        if (s.LastTransmittedChars.size() > kRememberedChars)
            s.LastTransmittedChars = s.LastTransmittedChars.right(kRememberedChars);
        if (s.LastTransmittedChars.contains(GetIdentification())) {
            Identify();
            s.LastTransmittedChars.clear();
        }
        pskengine::fnSendTXCharacter(code, 0);
    });
}

void TransmitAutoStop()
{
    common::trapErrors(QStringLiteral("PSKXcvr.TransmitAutoStop"), [] {
        state().StopBeforeStart = !state().Transmitting;
        pskengine::fnSendTXCharacter(1, 1);
    });
}

bool Transmitting()
{
    return state().Transmitting;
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
        mainwindow::MorvaneMain &m = txMain();
        txDebug(QStringLiteral("PSKXcvr.SetTransmit"));
        state().Transmitting = true;
        display::setFrameCaptionColour(m.psk().TransmitFrame, QColor(255, 0, 0));
        display::setFrameCaptionColour(m.ReceiveFrame, QColor(0, 0, 0));
        m.psk().StartXmitCmd->setEnabled(false);
        m.psk().IDCmd->setEnabled(!m.psk().TuneCheckbox->isChecked());
        m.psk().StopTransmitCmd->setEnabled(true);
        m.psk().AbortTransmitCmd->setEnabled(true);
        m.tuning().SignalStrengthLabel->clear();
        DrawFrequencyScale();
    });
}

void SetReceive()
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetReceive"), [] {
        mainwindow::MorvaneMain &m = txMain();
        State &s = state();
        txDebug(QStringLiteral("PSKXcvr.SetReceive"));
        m.clock.TransmitIdleTimer.stop();
        if (s.OptimalOffsetHold)
            ResetOptimalTXFrequency();
        if (s.XmitPTTMode == kPttViaControlApp)
            suitelinks::radio::receive();
        s.Transmitting = false;
        display::setFrameCaptionColour(m.psk().TransmitFrame, QColor(0, 0, 0));
        display::setFrameCaptionColour(m.ReceiveFrame, QColor(0, 0, 0));
        m.psk().StartXmitCmd->setEnabled(true);
        m.psk().IDCmd->setEnabled(false);
        m.psk().StopTransmitCmd->setEnabled(false);
        m.psk().AbortTransmitCmd->setEnabled(false);
        if (suitelinks::radio::serverConnected(0)) {
            m.psk().OptimalOffsetCmd->setEnabled(true);
            setHeardOptimalOffsetEnabled(true);
        }
        display::PSKDisplay::ClearToAutostopKeyboardChar();
        SetMonitorReceive();
        DrawFrequencyScale();
        m.macros().CheckRepeatMacro();
    });
}

// --- Identification reminders --------------------------------------------------------

void Identify()
{
    common::trapErrors(QStringLiteral("PSKXcvr.Identify"), [] {
        const std::size_t channel = std::size_t(ActiveChannel());
        mainwindow::MorvaneMain &m = txMain();
        m.psk().XmitStatus.at(channel)->hide();
        state().IdentificationTicks.at(channel) = 0;
        m.psk().IdentificationTimer.at(channel).stop();
        m.psk().IdentificationTimer.at(channel).start();
    });
}

void IdentificationTimerTick(qint16 channel)
{
    common::trapErrors(QStringLiteral("PSKXcvr.IdentificationTimerTick"), [channel] {
        if (channel < 0 || channel >= common::kReceivePaneCount)
            throw int(platform::Err::SubscriptOutOfRange);
        const std::size_t c = std::size_t(channel);
        mainwindow::MorvaneMain &m = txMain();
        qint16 &ticks = state().IdentificationTicks[c];
        ++ticks;
        const QString number = QString::number(channel);
        if (ticks == 1) {
            setReminder(m.psk().XmitStatus[c],
                        QStringLiteral("identification required on channel ") + number,
                        QColor(255, 255, 0));
        } else if (ticks >= 2) {
            setReminder(m.psk().XmitStatus[c],
                        QStringLiteral("identification overdue on channel ") + number,
                        QColor(255, 0, 0));
            m.psk().IdentificationTimer[c].stop();
            ticks = 0;
        }
    });
}

} // namespace psk::PSKXcvr
