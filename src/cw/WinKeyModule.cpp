/*
 * Runs the link to the keyer chip: it connects, passes text on at the pace the chip allows, and
 * sends the settings. HandleIncomingChar stores arrivals in a ring and DeQueueIncomingChar takes
 * them out, first as answers of the handshake and then as echo, pot or status replies. Each of
 * those replies ends in a send step, which moves the next piece of the transmit buffer through
 * Transmit, so the chip's own answers drive the text. HandleWinKeyTimer keeps the link alive and
 * starts it over when the chip falls silent. The functions share the one state object m, whose
 * abort flag holds text back until StartTransmit clears it. Commands that need an open host must
 * go out before host close.
 */
#include "cw/WinKeyModule.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWShutdown.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "cw/CwShellLinks.h"
#include "cw/WinKeyCommands.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"
#include "platform/Sleeper.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace cw::WinKeyModule {

namespace {

using config::WinKeyCheck;
using config::WinKeyText;
namespace wk = WinKeyCommands;

// These two limits serve twice: for the pot's range, and for the speeds the WPM box may send.
constexpr int kSpeedPotLowest = 5;
constexpr int kSpeedPotHighest = 64;
constexpr int kWatchdogMs = 500;
// Ten silent ticks of 500 ms each, so about five seconds without a reply.
constexpr int kSilentTicksBeforeReconnect = 10;
// A slot holds one whole arrival, which may be several bytes.
constexpr int kQueueSlots = 64;

// Connecting waits for the echo test's answer and Opening for the version byte; text is accepted
// only in Running.
enum ConnectionState { StateOff = 0, StateConnecting = 1, StateOpening = 2, StateRunning = 3 };

// The module's state, all of it on the GUI thread.
struct Module
{
    int state = StateOff;
    int version = 0;
    // True from the moment host open is sent, before the version is known. AbortTransmit sends its
    // commands only while it is set.
    bool hostOpen = false;
    // Set by arrivals and cleared by the watchdog's tick, so it tells whether anything came since
    // the last tick.
    bool replyReceived = false;
    int silentTicks = 0;
    // A status was asked for and has not come; most callers test it so as not to ask twice.
    bool statusRequestPending = false;
    bool twoThirdsFull = false;
    // Busy statuses in a row without a break-in; from 2 on, a break-in is taken as an interruption
    // of sent text.
    int busyNoBreakinCount = 0;
    bool previousBreakin = false;
    bool previousBusy = false;
    // The last speed the pot reported while its box was ticked; 0 means none is known.
    int winKeyWPM = 0;
    int speedPotMinimum = kSpeedPotLowest;
    int speedPotMaximum = kSpeedPotHighest;
    struct Slot
    {
        QByteArray text;
        bool full = false;
    };
    std::array<Slot, kQueueSlots> queue;
    int queueWrite = 0;
    int queueRead = 0;
    // Text not yet sent, one byte per character after entry()'s substitutions; a speed change is
    // the two bytes 1C and speed.
    QByteArray transmitBuffer;
    bool transmitActive = false;
    bool tuning = false;
    // Set by AbortTransmit and cleared by StartTransmit. Meanwhile no send step runs and echoes
    // are not counted.
    bool abortFlag = false;
    // Asks the send step to go back to receive once the buffer is empty and the echoes are in.
    bool terminateTransmission = false;
    // Echoes still to come. Paddle echoes lower it too, so it can fall below zero; tests compare
    // with <= 0 or > 0, not with equality.
    int echoesOutstanding = 0;
    // The characters sent whose echoes have not come, oldest first: only the
    // next of them is shown as sent text.
    QByteArray awaitingEcho;
    // Up while the module itself writes the WPM box, so that SetCWSpeed sends nothing for that
    // change.
    bool speedChangeInProgress = false;
    // -1 is no weight chipWeight can give, as that is held to 10-90, so the next SetCWWeight is
    // sure to send.
    int lastWeight = -1;
    // A piece is going out; send steps asked for meanwhile wait for it, so
    // that the text reaches the chip in its order.
    bool sendingPiece = false;
    int sendStepsWaiting = 0;
};

Module m;

QString flagText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

void debug(const QString &text)
{
    common::Common::DebugLog(text);
}

void winKeySend(const QByteArray &bytes)
{
    CWForm::instance().WritePort(bytes);
}

QString procedure(const char *name)
{
    return QLatin1String("WinKeyModule.") + QLatin1String(name);
}

// StartTransmit makes the word space unavailable and SetReceive gives it back; weight 4 is the
// word space that the paddle mode is built from.
void winKeyWordSpaceAvailable(bool available = true)
{
    config::setCwWeightAvailable(4, available);
}

void winKeyCaption(const char *colourName, const QString &tooltip)
{
    shellLinks().setCwCaptionLook(QColor(QLatin1String(colourName)), tooltip);
}

void captionOperating()
{
    winKeyCaption("black", QStringLiteral("operate CW; ctrl-double-click label 'CW' to configure CW"));
}

void captionNotResponding(const char *stage)
{
    winKeyCaption("red", QStringLiteral("WinKey not responding (") + QLatin1String(stage) +
                             QLatin1Char(')'));
}

// The silence count restarts with the timer, so a new connection gets its full ten ticks.
void armWatchdog()
{
    QTimer &watchdog = CWForm::instance().WinKeyTimer;
    watchdog.stop();
    m.silentTicks = 0;
    watchdog.setInterval(kWatchdogMs);
    watchdog.start();
}

// Sends without looking at the pending flag, which handleStatus clears. The watchdog relies on
// this to ask again when an earlier request got no answer.
void requestStatus()
{
    m.statusRequestPending = true;
    winKeySend(QByteArray(1, wk::kRequestStatus));
}

bool winKeyKeying()
{
    return config::cwKeyingMode() == config::CWKeyingMode::WinKey;
}

bool cwCurrent()
{
    return shellLinks().isMode(common::OperatingMode::CW);
}

// Null while there is no panel, which the callers test for.
QLineEdit *wpmBox()
{
    CwPanel *panel = shellLinks().panel();
    return panel ? panel->WPM : nullptr;
}

bool speedPotTicked()
{
    const CwPanel *panel = shellLinks().panel();
    return panel && panel->CWWinKeySpeedPotCheck->isChecked();
}

// The settings without PTT and sidetone: the chip keys nothing on its own
// once the program lets go of it.
void clearPinConfigPTT()
{
    WinKeyCommands::PinConfig pins;
    pins.ptt = false;
    pins.sidetone = false;
    pins.port1 = config::winKeyCheck(WinKeyCheck::OutputPort1);
    pins.port2 = config::winKeyCheck(WinKeyCheck::OutputPort2);
    pins.hangTime = config::winKeyText(WinKeyText::HangTime);
    pins.ultimaticPriority = config::winKeyText(WinKeyText::UltimaticPriority);
    winKeySend(WinKeyCommands::pinConfig(pins, m.version));
}

// --- Echoes on the modem's pane -----------------------------------------------------

// With "paddle echo back" the chip also echoes what the paddles key: a
// printable character while no sent one awaits its echo is theirs.
bool paddleEchoed(quint8 code)
{
    return code >= 32 && code < 127 && m.awaitingEcho.isEmpty() &&
           config::winKeyCheck(WinKeyCheck::PaddleEchoBack);
}

void showEcho(quint8 code)
{
    if (display::ReceivePanes *panes = display::ReceivePanes::current())
        panes->write(shellLinks().modemReceivePane(), code,
                     {display::PaneWriter::KeyerEcho, 0, true});
}

void sendStep();

// Takes in one status byte. The two-thirds flag is stored ahead of the keying check, and as it is
// assigned afresh each time, a later status without the bit lets sending go on.
void handleStatus(quint8 status)
{
    m.twoThirdsFull = wk::twoThirdsFull(status);
    m.statusRequestPending = false;
    if (m.twoThirdsFull)
        debug(QStringLiteral("   WinKeyBufferTwoThirdsFull = True"));
    if (!winKeyKeying()) {
        m.busyNoBreakinCount = 0;
        return;
    }
    const bool breakin = wk::breakIn(status);
    const bool busy = wk::busy(status);
    if (common::Common::GetDebug() && (breakin != m.previousBreakin || busy != m.previousBusy))
        common::Common::WriteLogLine(QStringLiteral("   WinKeyBusy = ") + flagText(busy) +
                                     QStringLiteral(", WinKeyBreakin = ") + flagText(breakin) +
                                     QStringLiteral(", WinKeyBusyNoBreakinCount = ") +
                                     QString::number(m.busyNoBreakinCount));
    // Kept only so that the log above gets a line when something changed.
    m.previousBreakin = breakin;
    m.previousBusy = busy;
    if (breakin) {
        shellLinks().terminateRepeatMacro();
    }
    // Statuses busy, busy, then busy with break-in bring the count to 2 and abort the text. With a
    // single busy status before the break-in the count is 1, and the text is kept.
    if (!busy) {
        m.busyNoBreakinCount = 0;
    } else if (!breakin) {
        // Falling back to 3 bounds the counter and still leaves it above the 2 that a break-in
        // needs for an abort.
        if (++m.busyNoBreakinCount > 30000)
            m.busyNoBreakinCount = 3;
    } else {
        // The paddle broke in on text the chip was already keying.
        if (m.busyNoBreakinCount >= 2)
            AbortTransmit();
        m.busyNoBreakinCount = 0;
    }
}

// Sorts one byte by its class and then, whatever the class, takes a send step, because a reply may
// have made room or brought the last echo.
void handleReply(quint8 reply)
{
    switch (wk::replyClass(reply)) {
    case wk::Reply::Echo:
        debug(QStringLiteral("WinKeyModule.DeQueueIncomingChar, theChar = ") +
              QChar(char16_t(reply)) + QStringLiteral(", theCharcode = ") +
              QString::number(reply) + QStringLiteral(", TransmitEchoCharsOutstanding = ") +
              QString::number(m.echoesOutstanding) + QStringLiteral(", AbortFlag = ") +
              flagText(m.abortFlag));
        // After an abort the count is already zero, and late echoes of the dropped text would push
        // it below.
        if (!m.abortFlag)
            --m.echoesOutstanding;
        // Echoes come in the order of sending, so just the oldest awaited character is compared; a
        // match is removed and shown.
        if (!m.awaitingEcho.isEmpty() && quint8(m.awaitingEcho.at(0)) == reply) {
            m.awaitingEcho.remove(0, 1);
            showEcho(reply);
        } else if (paddleEchoed(reply)) {
            showEcho(reply);
        } else {
            debug(QStringLiteral("WinKeyModule.DeQueueIncomingChar: echo ") +
                  QString::number(reply) + QStringLiteral(" is not the next character sent"));
        }
        break;
    case wk::Reply::SpeedPot: {
        const int wpm = wk::speedPotWpm(reply, m.speedPotMinimum);
        debug(QStringLiteral("WinKeyModule.DeQueueIncomingChar, WinKeyWPM = ") +
              QString::number(wpm));
        // With the box unticked the program sets the speed, and the pot's position is only logged.
        if (speedPotTicked()) {
            // Stored before the box is written, so that an unforced SetCWSpeed for the new text
            // finds the same speed and does not send it back over the pot.
            m.winKeyWPM = wpm;
            QLineEdit *box = wpmBox();
            // The box is rewritten only when its number differs; text that is no number reads as
            // -1 and is replaced.
            if (box && wk::boxNumber(box->text(), -1) != wpm)
                box->setText(QString::number(wpm));
        }
        break;
    }
    case wk::Reply::Status:
        handleStatus(reply);
        break;
    }
    sendStep();
}

// What answered the echo test gave no version a chip reports: whatever it
// is, it is treated as no chip, and the watchdog tries again.
void refuseVersion(quint8 byte)
{
    debug(QStringLiteral("WinKeyModule.DeQueueIncomingChar: ") + QString::number(byte) +
          QStringLiteral(" is not a WinKey version; no chip"));
    // Host open went out before this byte came, so it is taken back here. The next tick of the
    // watchdog, in the connecting state, sends a new echo test.
    winKeySend(wk::hostClose());
    m.hostOpen = false;
    m.state = StateConnecting;
    captionNotResponding("opening");
}

// Handles one arrival according to the connection state. The text must not be empty, since its
// first byte is read unchecked; DeQueueIncomingChar drops empty ones.
void handleArrival(QByteArray text)
{
    switch (m.state) {
    case StateOff:
        return;
    case StateConnecting:
        // Only the first byte is compared with the "W" of the echo test, and the rest of the
        // arrival is dropped.
        if (text.at(0) == wk::kEchoByte) {
            m.state = StateOpening;
            m.replyReceived = true;
            m.hostOpen = true;
            winKeySend(wk::hostOpen());
        }
        return;
    case StateOpening:
        if (!wk::isChipVersion(quint8(text.at(0)))) {
            refuseVersion(quint8(text.at(0)));
            return;
        }
        HostOpened(quint8(text.at(0)));
        // The version byte must go before the loop: version 23 is 17 hex, which would be taken for
        // an echo. Bytes that came along with it are ordinary replies, so 17 C0 is version 23
        // followed by a status.
        text.remove(0, 1);
        break;
    default:
        m.replyReceived = true;
        break;
    }
    for (char byte : text)
        handleReply(quint8(byte));
}

// --- Sending -------------------------------------------------------------------

bool wordMode()
{
    return config::cwKeyboardMode() == config::CWKeyboardMode::Word;
}

QString paneText()
{
    return shellLinks().transmitPaneText();
}

// Sends at most one piece, then looks whether the transmission is over. It ends only when the
// buffer is empty and no echo is due, either because a stop was asked for or through auto stop.
void sendStepOnce()
{
    // Waits for a status without the two-thirds bit, or after an abort for StartTransmit.
    if (m.twoThirdsFull || m.abortFlag)
        return;
    if (!m.transmitBuffer.isEmpty() && m.transmitActive) {
        debug(QStringLiteral("WinKeyModule.DeQueueIncomingChar: sending buffered characters to WinKey"));
        // 0 means that word mode has no finished word yet; the letters stay in the buffer until
        // its end is typed.
        const qsizetype length = wk::pieceLength(m.transmitBuffer, wordMode());
        if (length > 0) {
            const QByteArray piece = m.transmitBuffer.left(length);
            // Taken out before Transmit runs, because Transmit may process events, and what those
            // add or remove must meet a buffer without this piece.
            m.transmitBuffer.remove(0, length);
            Transmit(platform::fromSingleByte(piece));
        }
    }
    if (m.echoesOutstanding > 0 || !m.transmitBuffer.isEmpty())
        return;
    if (m.transmitActive && m.terminateTransmission) {
        debug(QStringLiteral("WinKeyModule.DeQueueIncomingChar: TransmitBuffer empty, "
                             "TerminateTransmissionFlag=True"));
        SetReceive();
        return;
    }
    // A running macro may still have text to come, so auto stop leaves it alone.
    const bool macro = shellLinks().executingMacro();
    if (config::cwAutoStop() && !macro && m.transmitActive) {
        debug(QStringLiteral("WinKeyModule.DeQueueIncomingChar: Transmitting, AutoStop=True"));
        // The pane's length is handed over first, because SetReceive calls
        // ClearToAutostopKeyboardChar.
        display::PSKDisplay::SetAutostopKeyboardChar(qint32(paneText().size()));
        SetReceive();
    }
}

// The step to call from outside Transmit: while a piece is going out it is only counted, and
// Transmit makes up for it afterwards.
void sendStep()
{
    if (m.sendingPiece) {
        ++m.sendStepsWaiting;
        return;
    }
    sendStepOnce();
}

// Keys a speed change at its place in the text, with 0 meaning the pot's speed. For 20 the chip
// gets 1C 14 and the box shows 20.
void bufferedSpeed(quint8 wpm)
{
    if (wpm == 0) {
        // Back to the pot: its speed is asked for unless one is known.
        if (m.winKeyWPM < 1) {
            // With no known pot speed only the question goes out and no speed change; handleReply
            // stores the answer.
            winKeySend(QByteArray(1, wk::kGetSpeedPot));
            return;
        }
        wpm = quint8(m.winKeyWPM);
    }
    m.speedChangeInProgress = true;
    if (QLineEdit *box = wpmBox())
        box->setText(QString::number(wpm));
    // Replies may be handled in here, in the middle of a piece. The flag above keeps SetCWSpeed
    // quiet, and sendingPiece holds back further text meanwhile.
    QCoreApplication::processEvents();
    m.speedChangeInProgress = false;
    QByteArray command(1, wk::kBufferedSpeed);
    command.append(char(wpm));
    winKeySend(command);
}

} // namespace

// Puts the whole state back to its start. The version is then 0, so the pin configuration goes out
// in the form without port, hang-time or priority bits until HostOpened sends it again.
void Initialize()
{
    common::Common::DebugLog(QStringLiteral("WinKeyModule.Initialize: start"));
    m = Module{};
    if (display::ReceivePanes *panes = display::ReceivePanes::current())
        panes->resetLines(display::PaneWriter::KeyerEcho);
    winKeyWordSpaceAvailable();
    UpdatePinConfigRegister();
    common::Common::DebugLog(QStringLiteral("WinKeyModule.Initialize: complete"));
}

// Starts the handshake from off. A running link is kept, with its flow flags cleared and the
// watchdog restarted, and a handshake under way goes on undisturbed.
void Enable()
{
    common::trapErrors(procedure("Enable"), [] {
        debug(QStringLiteral("WinKeyModule.Enable, WinKeyState = ") + QString::number(m.state));
        if (display::ReceivePanes *panes = display::ReceivePanes::current())
            panes->resetLines(display::PaneWriter::KeyerEcho);
        m.transmitActive = false;
        m.terminateTransmission = false;
        m.echoesOutstanding = 0;
        winKeyWordSpaceAvailable();
        if (m.state == StateOff) {
            m.replyReceived = false;
            m.twoThirdsFull = false;
            // Closing first makes the echo test start from a closed host, whatever state the chip
            // was left in.
            winKeySend(wk::hostClose());
            m.hostOpen = false;
            m.state = StateConnecting;
            winKeyCaption("red", QStringLiteral("connecting to WinKey; ctrl-double-click label "
                                                "'CW' to configure CW"));
            // Should the test get no answer, the ticks repeat it.
            armWatchdog();
            winKeySend(wk::echoTest());
        } else if (m.state == StateRunning) {
            m.twoThirdsFull = false;
            m.statusRequestPending = false;
            armWatchdog();
        }
        debug(QStringLiteral("WinKeyModule.Enable complete"));
    });
}

// The order matters: AbortTransmit clears the chip's buffer only while hostOpen is set, and the
// pin configuration must reach the chip before host close.
void Disable()
{
    common::trapErrors(procedure("Disable"), [] {
        debug(QStringLiteral("WinKeyModule.Disable"));
        if (CWForm *form = CWForm::loaded())
            form->WinKeyTimer.stop();
        AbortTransmit();
        m.state = StateOff;
        // The abort may just have asked for a status again, so the flag is cleared after it.
        m.statusRequestPending = false;
        clearPinConfigPTT();
        winKeySend(wk::hostClose());
        m.hostOpen = false;
    });
    captionOperating();
    winKeyWordSpaceAvailable();
    debug(QStringLiteral("WinKeyModule.Disable complete"));
}

// Lets go of the chip at the program's end. Unlike Disable it aborts only a running transmission,
// sends the closing commands only when the chip does the keying, and hands the speed back to the
// pot.
void Terminate()
{
    common::trapErrors(procedure("Terminate"), [] {
        debug(QStringLiteral("WinKeyModule.Terminate"));
        if (Transmitting())
            AbortTransmit();
        if (CWForm *form = CWForm::loaded())
            form->WinKeyTimer.stop();
        m.state = StateOff;
        m.statusRequestPending = false;
        if (!winKeyKeying())
            return;
        clearPinConfigPTT();
        debug(QStringLiteral("   sending ObeySpeedPot command"));
        // Must come before host close, like the pin configuration above it.
        winKeySend(wk::speed(0));
        winKeySend(wk::hostClose());
        m.hostOpen = false;
        ShowShutdownNotice();
    });
}

// Holds the caller for a little over three seconds: 31 passes of 100 ms, counting from 3 down to
// 0.
void ShowShutdownNotice()
{
    CWShutdown &notice = CWShutdown::instance();
    notice.setWindowTitle(QString::fromLatin1(common::kProductName) +
                          QStringLiteral(" WinKey shutdown"));
    QLabel *status = notice.findChild<QLabel *>(QStringLiteral("ShutdownStatus"));
    // The label is found by its name, so a notice that already has one gets no second label or
    // layout.
    if (!status) {
        status = new QLabel(&notice);
        status->setObjectName(QStringLiteral("ShutdownStatus"));
        (new QVBoxLayout(&notice))->addWidget(status);
    }
    status->setText(QStringLiteral("Returning speed control to WinKey"));
    if (const std::optional<QPoint> at = shellLinks().windowPosition())
        notice.move(*at);
    notice.show();
    common::Common::MakeTopMostZOrder(&notice);
    const QLocale locale;
    for (int n = 30; n >= 0; --n) {
        // The loop blocks the event loop, so without this call the countdown would not be painted.
        QCoreApplication::processEvents();
        platform::sleeper().sleep(100);
        status->setText(QString::fromLatin1(common::kProductName) +
                        QStringLiteral(" WinKey shutdown: ") + locale.toString(n / 10.0, 'g', 3));
    }
    CWShutdown::unload();
}

// An opening or running link falls back to connecting; no test is sent here, but the first tick,
// 500 ms later, sends it. A link that is off or already connecting needs nothing.
void SwitchWinKeySerialPort()
{
    debug(QStringLiteral("WinKeyModule.SwitchWinKeySerialPort"));
    if (m.state == StateOpening || m.state == StateRunning) {
        m.state = StateConnecting;
        m.hostOpen = false;
        armWatchdog();
    }
}

// Only stores the arrival and starts the queue timer, so that replies are not worked on inside the
// caller that delivers them.
void HandleIncomingChar(const QByteArray &text)
{
    Module::Slot &slot = m.queue[std::size_t(m.queueWrite)];
    // A full slot at the write position means that all 64 wait unread; the new arrival is logged
    // and dropped, and the older ones keep their order.
    if (slot.full) {
        common::Common::WriteLogLine(
            QStringLiteral("program error in WinKeyModule.HandleIncomingChar: buffer overrun"));
        return;
    }
    slot.text = text;
    slot.full = true;
    m.queueWrite = (m.queueWrite + 1) % kQueueSlots;
    QTimer &timer = CWForm::instance().WinKeyQueueTimer;
    timer.setInterval(1);
    timer.start();
}

// Empties the ring up to the first free slot, oldest arrival first.
void DeQueueIncomingChar()
{
    common::trapErrors(procedure("DeQueueIncomingChar"), [] {
        while (m.queue[std::size_t(m.queueRead)].full) {
            Module::Slot &slot = m.queue[std::size_t(m.queueRead)];
            // The text is copied, the slot freed and the read position moved before anything is
            // handled. Handling can process events and come back in here, and the inner call then
            // goes on with the next arrival instead of repeating this one.
            const QByteArray text = slot.text;
            slot.full = false;
            slot.text.clear();
            m.queueRead = (m.queueRead + 1) % kQueueSlots;
            debug(QStringLiteral("WinKeyModule.DeQueueIncomingChar, # chars received = ") +
                  QString::number(text.size()) + QStringLiteral(", WinKeyState = ") +
                  QString::number(m.state));
            // Outside CW, or with another way of keying, arrivals are still taken out so that the
            // ring does not fill up.
            if (!cwCurrent() || !winKeyKeying() || text.isEmpty())
                continue;
            handleArrival(text);
        }
    });
}

// One tick of the watchdog: it repeats the handshake while that is unfinished, and on a running
// link checks that the chip still answers.
void HandleWinKeyTimer()
{
    common::trapErrors(procedure("HandleWinKeyTimer"), [] {
        if (common::Common::GetDebug())
            common::Common::WriteLogLine(QStringLiteral("WinKeyModule.HandleWinKeyTimer, WinKeyState = ") +
                                         QString::number(m.state));
        switch (m.state) {
        case StateOff:
            CWForm::instance().WinKeyTimer.stop();
            break;
        case StateConnecting:
            captionNotResponding("connecting");
            winKeySend(wk::echoTest());
            break;
        // Still without a version since the last tick: the host is closed and the handshake begins
        // again.
        case StateOpening:
            winKeySend(wk::hostClose());
            m.hostOpen = false;
            m.state = StateConnecting;
            captionNotResponding("opening");
            winKeySend(wk::echoTest());
            break;
        default:
            // Something came since the last tick. Asking for a status now makes even an idle chip
            // answer before the next one, so that idleness does not count as silence.
            if (m.replyReceived) {
                m.replyReceived = false;
                m.silentTicks = 0;
                if (!m.statusRequestPending)
                    requestStatus();
                break;
            }
            // The first silent tick only counts, each from the second on asks for a status, and
            // the tenth drops the link.
            ++m.silentTicks;
            if (m.silentTicks >= 2)
                requestStatus();
            if (m.silentTicks >= kSilentTicksBeforeReconnect) {
                // The chip fell silent: what was not sent is dropped and the
                // connection starts over.
                m.transmitBuffer.clear();
                SetReceive();
                winKeySend(wk::hostClose());
                m.hostOpen = false;
                m.state = StateConnecting;
                captionNotResponding("running");
                m.silentTicks = 0;
                winKeySend(wk::echoTest());
            }
            break;
        }
    });
}

// Brings the chip to a known state: empty buffer, a fresh status and the settings. It runs after a
// host open and after an abort.
void InitializeWinkeyHardware()
{
    winKeySend(QByteArray(1, wk::kClearBuffer));
    requestStatus();
    UpdateWinkeyHardware();
}

// Finishes the handshake. The version is stored first, because the sidetone and pin commands sent
// below are built from it.
void HostOpened(int version)
{
    m.version = version;
    debug(QStringLiteral("WinKeyModule.DeQueueIncomingChar, WinKeyVersion = ") +
          QString::number(version));
    m.state = StateRunning;
    captionOperating();
    // A chip that reset or reconnected keys with its own default weight
    // until it is sent ours again.
    m.lastWeight = -1;
    InitializeWinkeyHardware();
    // UpdateWinkeyHardware leaves the pin configuration out, so it is sent here on its own.
    UpdatePinConfigRegister();
    config::setWinKeyFrameCaption(QStringLiteral("WinKey (version ") + QString::number(version) +
                                  QLatin1Char(')'));
    // Lets the first tick ask for a status instead of counting silence.
    m.replyReceived = true;
    m.twoThirdsFull = false;
    m.echoesOutstanding = 0;
    m.awaitingEcho.clear();
    // The same limit as in pinConfig, which sends no port bits below version 20.
    config::setWinKeyOutputPortsAvailable(version >= 20);
    ApplySidetoneRules();
}

int GetWinkeyVersion()
{
    return m.version;
}

// Only stores the number; nothing is sent, and the settings that depend on the version are not
// adjusted.
void SetWinkeyVersion(int version)
{
    m.version = version;
}

int SpeedPotMinimum()
{
    return m.speedPotMinimum;
}

int SpeedPotMaximum()
{
    return m.speedPotMaximum;
}

// The number of a ConnectionState: 0 off, 1 connecting, 2 opening, 3 running.
int State()
{
    return m.state;
}

QByteArray TransmitBuffer()
{
    return m.transmitBuffer;
}

int TransmitEchoCharsOutstanding()
{
    return m.echoesOutstanding;
}

bool BufferTwoThirdsFull()
{
    return m.twoThirdsFull;
}

// --- Text ----------------------------------------------------------------------

bool Transmitting()
{
    return m.transmitActive;
}

// Sets the flag alone, without the commands and colours of StartTransmit and SetReceive.
void SetTransmitting(bool transmitting)
{
    m.transmitActive = transmitting;
}

// Turns entered bytes into buffered ones. Nothing printable is sent from here; the send steps do
// that once a reply arrives.
void BufferCharacters(const QByteArray &text)
{
    common::trapErrors(procedure("BufferCharacters"), [&text] {
        debug(QStringLiteral("WinKeyModule.BufferCharacters, Count = ") +
              QString::number(text.size()) + QStringLiteral(", theCharacters = ") +
              platform::fromSingleByte(text));
        CwPanel *panel = shellLinks().panel();
        // Lives for one call only, so a speed code and its speed byte must come in the same text.
        bool speedByteNext = false;
        for (char byte : text) {
            const quint8 code = quint8(byte);
            if (speedByteNext) {
                // The byte after a speed code is taken as it is, so a speed of 8 is not read as a
                // backspace. 01 14 becomes 1C 14 in the buffer.
                speedByteNext = false;
                m.transmitBuffer.append(wk::kBufferedSpeed);
                m.transmitBuffer.append(byte);
                // The box follows the macro's choice; nothing goes to the
                // chip until the speed change is keyed.
                if (panel) {
                    // The flag is up just while the box is set by the program; a speed of 0 ticks
                    // it, and any other unticks it.
                    panel->SetInhibitSpeedPotUpdateFlag(true);
                    panel->CWWinKeySpeedPotCheck->setChecked(code == 0);
                    panel->SetInhibitSpeedPotUpdateFlag(false);
                }
            } else if (byte == wk::kBackspace) {
                if (m.transmitBuffer.size() < 2)
                    winKeySend(QByteArray(1, wk::kBackspace));
                else
                    m.transmitBuffer.chop(1);
            } else if (byte == wk::kSpeedCode) {
                speedByteNext = true;
            } else {
                m.transmitBuffer.append(wk::entry(code));
            }
            // With no echo due and no status pending, no reply would come to start a send step.
            // The status asked for here brings one.
            if (!m.transmitBuffer.isEmpty() && m.echoesOutstanding <= 0 &&
                !m.statusRequestPending)
                requestStatus();
        }
    });
}

namespace {

// Typed text starts the transmission by itself when auto start is on; otherwise it waits in the
// buffer for StartTransmit.
void autoStart()
{
    if (!m.transmitActive && config::cwAutoStart())
        StartTransmit();
}

} // namespace

// Typed text: line ends are dropped, and each byte goes to BufferCharacters in a call of its own.
// Nothing is accepted before the link runs.
void TransmitCharacters(const QString &text)
{
    if (m.state != StateRunning)
        return;
    for (char byte : platform::toSingleByte(text)) {
        if (byte != '\r' && byte != '\n')
            BufferCharacters(QByteArray(1, byte));
    }
    autoStart();
}

// Passes the command on in one call, which keeps a speed code and its speed byte together.
void TransmitWinKeyCommand(const QString &command)
{
    if (m.state != StateRunning)
        return;
    BufferCharacters(platform::toSingleByte(command));
    autoStart();
}

// Sends a piece to the chip at once, past the buffer, and books the echoes it will bring. Send
// steps asked for meanwhile are made up at the end.
void Transmit(const QString &text)
{
    common::trapErrors(procedure("Transmit"), [&text] {
        const QByteArray piece = platform::toSingleByte(text);
        debug(QStringLiteral("WinKeyModule.Transmit, count = ") + QString::number(piece.size()));
        if (QLineEdit *box = wpmBox()) {
            // A box without a number keys at 15, as elsewhere, and sends nothing for it.
            const int wpm = wk::boxNumber(box->text(), 15);
            // A box showing 70 is set to 64 and one showing 3 to 5, and that speed is sent. The
            // flag around the change keeps SetCWSpeed from sending it as well.
            const int held = std::clamp(wpm, kSpeedPotLowest, kSpeedPotHighest);
            if (held != wpm) {
                m.speedChangeInProgress = true;
                box->setText(QString::number(held));
                m.speedChangeInProgress = false;
                winKeySend(wk::speed(held));
            }
        }
        m.sendingPiece = true;
        // Clears the flag even when an exception leaves the loop; otherwise later send steps would
        // only be counted and the text would stop.
        struct Done
        {
            ~Done() { m.sendingPiece = false; }
        } done;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const quint8 code = quint8(piece.at(i));
            debug(QStringLiteral("   theChar = ") + QChar(char16_t(code)) +
                  QStringLiteral(", theCharCode = ") + QString::number(code));
            if (code == quint8(wk::kBufferedSpeed)) {
                // The speed byte is used up here, so it is not keyed as a character; a speed
                // change at the very end without its byte is skipped.
                if (i + 1 < piece.size())
                    bufferedSpeed(quint8(piece.at(++i)));
                continue;
            }
            const wk::Keyed keyed = wk::keyed(code, m.version);
            if (!keyed.bytes.isEmpty())
                winKeySend(keyed.bytes);
            // "(" goes out as 1B 4B 4E, so K and N are awaited and the count below grows by 2.
            m.awaitingEcho += wk::echoesOf(keyed);
            // A NUL only marks a word's end: it sends nothing and brings no echo.
            if (code != 0) {
                debug(QStringLiteral("WinKeyModule.Transmit, TransmitEchoCharsOutstanding "
                                     "increased from ") +
                      QString::number(m.echoesOutstanding) + QStringLiteral(" to ") +
                      QString::number(m.echoesOutstanding + keyed.echoes));
                m.echoesOutstanding += keyed.echoes;
            }
        }
    });
    m.sendingPiece = false;
    // The steps that replies asked for while the piece went out, in turn.
    while (m.sendStepsWaiting > 0 && !m.sendingPiece) {
        // Counted down before the step, because the step may call Transmit again, which works on
        // the same count.
        --m.sendStepsWaiting;
        sendStepOnce();
    }
}

// Begins sending, or keys down for tuning, on a running link only. Text buffered earlier starts
// moving with the next reply.
void StartTransmit()
{
    common::trapErrors(procedure("StartTransmit"), [] {
        CwPanel *panel = shellLinks().panel();
        QCheckBox *tune = panel ? panel->CWTuneCheck : nullptr;
        debug(QStringLiteral("WinKeyModule.StartTransmit, Tune = ") +
              flagText(tune && tune->isChecked()));
        if (m.state != StateRunning) {
            debug(QStringLiteral("   WinKeyStateRunning = false"));
            return;
        }
        // Lets send steps run again after an abort.
        m.abortFlag = false;
        winKeyWordSpaceAvailable(false);
        m.tuning = false;
        if (!m.transmitActive) {
            // Tuning holds the key down without text, so it returns before the settings and the
            // status request.
            if (tune && tune->isChecked() && tune->isEnabled()) {
                m.tuning = true;
                winKeySend(wk::keyImmediate(true));
                m.transmitActive = true;
                CWXcvr::SetCWTransmitColors();
                return;
            }
            // Sent only on the change from receive to transmit, so a call during a transmission
            // does not repeat them.
            UpdatePinConfigRegister();
            UpdateIgnoreSpeedPot();
            if (!m.statusRequestPending)
                requestStatus();
        }
        m.transmitActive = true;
        CWXcvr::SetCWTransmitColors();
    });
}

// Ends sending in a way that suits the mode: tuning stops at once, while buffered text is still
// keyed to its end.
void StopTransmit()
{
    common::trapErrors(procedure("StopTransmit"), [] {
        debug(QStringLiteral("WinKeyModule.StopTransmit, Tuning = ") + flagText(m.tuning));
        if (m.tuning) {
            // Cleared before SetReceive, which does nothing while tuning is set.
            m.tuning = false;
            winKeySend(wk::keyImmediate(false));
            SetReceive();
        } else if (!wordMode()) {
            TerminateTransmission();
        } else if (!m.transmitBuffer.isEmpty() || m.echoesOutstanding > 0 || !m.transmitActive) {
            // A NUL ends the last word so that it goes out; it is not keyed.
            TransmitCharacters(QString(QChar(0)));
            // The way back to receive is left to the send step, which takes it when the last word
            // is out and its echoes are in.
            m.terminateTransmission = true;
        } else {
            SetReceive();
        }
    });
}

// Goes to receive at once when nothing is buffered or awaited, and either the pane is empty or a
// transmission is on. Otherwise it leaves a request that the send step carries out.
void TerminateTransmission()
{
    if (m.transmitBuffer.isEmpty() && m.echoesOutstanding <= 0 &&
        (paneText().isEmpty() || m.transmitActive))
        SetReceive();
    else
        m.terminateTransmission = true;
}

// Drops the text in the program and, with the host open, in the chip too. The module then stays
// closed to send steps until StartTransmit.
void AbortTransmit()
{
    common::trapErrors(procedure("AbortTransmit"), [] {
        debug(QStringLiteral("WinKeyModule.AbortTransmit, Tuning = ") + flagText(m.tuning));
        if (m.tuning) {
            m.tuning = false;
            if (m.hostOpen)
                winKeySend(wk::keyImmediate(false));
        }
        // Set ahead of the clearing, so that echoes still under way do not change the zeroed
        // count.
        m.abortFlag = true;
        m.transmitBuffer.clear();
        m.awaitingEcho.clear();
        m.transmitActive = false;
        m.terminateTransmission = false;
        m.echoesOutstanding = 0;
        m.statusRequestPending = false;
        if (m.hostOpen)
            winKeySend(QByteArray(1, wk::kClearBuffer));
        SetReceive();
        // Loads the settings again and asks for a status, whose answer also renews the two-thirds
        // flag.
        if (m.hostOpen)
            InitializeWinkeyHardware();
    });
}

// Switches the program's side to receive and sends the chip nothing itself. While tuning it
// returns at once, so a caller that ends the tuning must clear that flag first.
void SetReceive()
{
    common::trapErrors(procedure("SetReceive"), [] {
        if (m.tuning)
            return;
        m.transmitActive = false;
        m.terminateTransmission = false;
        CWXcvr::SetCWReceiveColors();
        display::PSKDisplay::ClearToAutostopKeyboardChar();
        winKeyWordSpaceAvailable();
        // Comes last, so that whatever it starts finds the flags already down.
        shellLinks().checkRepeatMacro();
    });
}

bool SpeedChangeInProgress()
{
    return m.speedChangeInProgress;
}

// --- Settings --------------------------------------------------------------------

void UpdatePinConfigRegister()
{
    // Read from the settings at each call; the version decides which of them reach the chip.
    WinKeyCommands::PinConfig pins;
    pins.ptt = config::cwCheck(config::CwCheck::PTTEnable);
    pins.sidetone = config::winKeyCheck(WinKeyCheck::SideTone);
    pins.port1 = config::winKeyCheck(WinKeyCheck::OutputPort1);
    pins.port2 = config::winKeyCheck(WinKeyCheck::OutputPort2);
    pins.hangTime = config::winKeyText(WinKeyText::HangTime);
    pins.ultimaticPriority = config::winKeyText(WinKeyText::UltimaticPriority);
    winKeySend(WinKeyCommands::pinConfig(pins, m.version));
}

// With list index 4 and paddle-only ticked the chip gets 01 05 at version 19 and 01 85 from
// version 20.
void UpdateSidetoneParams()
{
    winKeySend(WinKeyCommands::sidetone(config::winKeySidetoneIndex(),
                                        config::winKeyCheck(WinKeyCheck::PaddleOnlySideTone),
                                        m.version));
}

void UpdateWinkeyPaddleMode()
{
    // The word space decides the chip's spacing: without a number, nothing is sent.
    bool converts = false;
    const int wordSpace = config::cwWeight(4).trimmed().toInt(&converts);
    if (!converts)
        return;
    WinKeyCommands::PaddleMode paddle;
    paddle.echoBack = config::winKeyCheck(WinKeyCheck::PaddleEchoBack);
    // A negative selection counts as mode 0, iambic B.
    paddle.mode = std::max<int>(config::winKeyPaddleMode(), 0);
    paddle.swap = config::winKeyCheck(WinKeyCheck::PaddleSwap);
    paddle.autospace = config::winKeyCheck(WinKeyCheck::AutoSpace);
    // A word space of 6 sets the bit, 7 does not.
    paddle.shortWordSpace = wordSpace <= 6;
    winKeySend(WinKeyCommands::paddleMode(paddle));
}

// Keeps the range in m as well as sending it, because pot replies count from the minimum. Texts of
// 30 and 20 give 30 for both ends, and a minimum of 3 is raised to 5.
void UpdateSpeedPotParameters()
{
    const QString minimum = config::winKeyText(WinKeyText::SpeedPotMinimum);
    const QString maximum = config::winKeyText(WinKeyText::SpeedPotMaximum);
    using WinKeyCommands::boxNumber;
    m.speedPotMinimum = std::max(boxNumber(minimum, kSpeedPotLowest), kSpeedPotLowest);
    m.speedPotMaximum = std::max(std::min(boxNumber(maximum, kSpeedPotHighest), kSpeedPotHighest),
                                 m.speedPotMinimum);
    winKeySend(WinKeyCommands::speedPot(minimum, maximum, config::winKeySpeedPotThreeWire()));
}

void SetFarnsworthWPM()
{
    winKeySend(WinKeyCommands::farnsworth(config::winKeyText(WinKeyText::Farnsworth)));
}

void SetCompensation()
{
    winKeySend(WinKeyCommands::compensation(config::winKeyText(WinKeyText::Compensation)));
}

void SetFirstExtension()
{
    winKeySend(WinKeyCommands::firstExtension(config::winKeyText(WinKeyText::FirstExtension)));
}

void SetDotDashRatio()
{
    winKeySend(WinKeyCommands::dotDashRatio(config::winKeyText(WinKeyText::DotDashRatio)));
}

void SetPaddleSwitchpoint()
{
    winKeySend(
        WinKeyCommands::paddleSwitchpoint(config::winKeyText(WinKeyText::PaddleSwitchPoint)));
}

// With PTT off both times are sent as zero, so that earlier ones do not stay in the chip.
void SetPTTParams()
{
    if (!config::cwCheck(config::CwCheck::PTTEnable)) {
        winKeySend(WinKeyCommands::pttTimes(QStringLiteral("0"), QStringLiteral("0")));
        return;
    }
    winKeySend(WinKeyCommands::pttTimes(config::cwPttOffset(0), config::cwPttOffset(1)));
}

// Sends only a changed weight: dot 1 and dash 3 give 50, and a second call with the same texts
// sends nothing. HostOpened resets the memory, as a reopened chip does not have the value.
void SetCWWeight()
{
    const int weight = WinKeyCommands::chipWeight(config::cwWeight(0), config::cwWeight(1));
    if (weight == m.lastWeight)
        return;
    m.lastWeight = weight;
    winKeySend(WinKeyCommands::weight(weight));
}

// Sends the settings except the pin configuration. The pot's range goes first, because the last
// call may ask for the pot's position, and the answer is converted with the new minimum.
void UpdateWinkeyHardware()
{
    UpdateSpeedPotParameters();
    SetCWWeight();
    SetPTTParams();
    SetFirstExtension();
    SetCompensation();
    SetDotDashRatio();
    SetPaddleSwitchpoint();
    SetFarnsworthWPM();
    UpdateWinkeyPaddleMode();
    UpdateSidetoneParams();
    UpdateIgnoreSpeedPot();
}

// Decides who sets the speed. With the box ticked, speed 0 hands it to the pot and the pot's
// position is asked for; otherwise the WPM box is sent, even if unchanged.
void UpdateIgnoreSpeedPot()
{
    if (speedPotTicked()) {
        winKeySend(WinKeyCommands::speed(0));
        winKeySend(QByteArray(1, WinKeyCommands::kGetSpeedPot));
        return;
    }
    SetCWSpeed(true);
}

// Sends the WPM box's speed when it lies within 5-64. Unless forced, a speed equal to the pot's
// last one is skipped, since a box that merely follows the pot must not take control from it.
void SetCWSpeed(bool forced)
{
    const QLineEdit *box = wpmBox();
    // A buffered speed change sends its own command at its place in the text.
    if (!box || m.speedChangeInProgress)
        return;
    // A box without a number counts as 15, which is in range and is sent.
    const int wpm = WinKeyCommands::boxNumber(box->text(), 15);
    if (wpm < kSpeedPotLowest || wpm > kSpeedPotHighest || (!forced && wpm == m.winKeyWPM))
        return;
    winKeySend(WinKeyCommands::speed(wpm));
}

// Paddle-only needs both version 20 and the sidetone switched on, as the command carries its bit
// only from that version.
void SetPaddleOnlySidetoneVisibility()
{
    config::setWinKeyCheckAvailable(WinKeyCheck::PaddleOnlySideTone,
                                    m.version >= 20 && config::winKeyCheck(WinKeyCheck::SideTone));
}

// Below version 20 the sidetone cannot be chosen together with PTT. The order counts: the
// selector's line reads the availability set just before it.
void ApplySidetoneRules()
{
    config::setWinKeyCheckAvailable(
        WinKeyCheck::SideTone, !config::cwCheck(config::CwCheck::PTTEnable) || m.version >= 20);
    config::setWinKeySidetoneSelectorAvailable(config::winKeyCheck(WinKeyCheck::SideTone) &&
                                               config::winKeyCheckAvailable(WinKeyCheck::SideTone));
    SetPaddleOnlySidetoneVisibility();
}

// Takes a port and a state, as in "1,E" or "2, disabled", and switches that port's box. Below
// version 20, or with text in another form, nothing happens.
void SetOutputPort(const QString &setting)
{
    common::trapErrors(procedure("SetOutputPort"), [&setting] {
        if (m.version < 20)
            return;
        const qsizetype comma = setting.indexOf(QLatin1Char(','));
        // Without a comma, or with nothing after it, there is no state to read.
        if (comma < 0 || comma == setting.size() - 1)
            return;
        const QString port = setting.left(comma).trimmed();
        // Only the first letter counts, in either case, so "enable" and "E" do the same.
        const QString state = setting.mid(comma + 1).trimmed().left(1).toUpper();
        if ((port != QLatin1String("1") && port != QLatin1String("2")) ||
            (state != QLatin1String("E") && state != QLatin1String("D")))
            return;
        // The box's own click sends the pin configuration and saves it.
        config::setWinKeyCheck(port == QLatin1String("1") ? WinKeyCheck::OutputPort1
                                                          : WinKeyCheck::OutputPort2,
                               state == QLatin1String("E"));
    });
}

} // namespace cw::WinKeyModule
