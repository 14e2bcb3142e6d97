// Phone transmit: start, the stop that waits for the voice messages, abort;
// the voice-message queue; PTT on the shared PTT port.
#include "common/Common.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "config/MultiMedia.h"
#include "display/PSKDisplay.h"
#include "phone/PhoneLogic.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneShellLinks.h"
#include "phone/PhoneState.h"
#include "phone/PhoneXcvr.h"
#include "platform/AppFolders.h"
#include "platform/PromptService.h"
#include "platform/SerialPort.h"
#include "platform/Services.h"
#include "suitelinks/radio/RadioControl.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QPalette>
#include <QPushButton>

namespace phone {

namespace {

using common::PttMethod;

void debug(const QString &line)
{
    common::Common::DebugLog(line);
}

// A stored mode outside 0 to 4 counts as None, so a setting of 7 keys nothing instead of becoming
// a method value that no branch knows.
PttMethod pttMethod()
{
    const qint16 mode = config::pttMode();
    return mode >= 0 && mode <= 4 ? PttMethod(mode) : PttMethod::None;
}

void setCaptionColor(QGroupBox *frame, const QColor &color)
{
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, color);
    frame->setPalette(palette);
}

// Without a panel this does nothing, so the callers can still change the transmit state and PTT
// while there is none.
void SetPhoneTransmitColors()
{
    PhonePanel *phone = shellLinks().panel();
    if (!phone)
        return;
    setCaptionColor(phone->PhoneTransmitFrame, Qt::red);
    setCaptionColor(phone->PhoneReceiveFrame, Qt::black);
    PhonePanel &panel = *phone;
    panel.PhoneStartCmd->setEnabled(false);
    if (panel.PhoneStopCmd)
        panel.PhoneStopCmd->setEnabled(true);
    if (panel.PhoneAbortCmd)
        panel.PhoneAbortCmd->setEnabled(true);
}

void SetPhoneReceiveColors()
{
    PhonePanel *phone = shellLinks().panel();
    if (!phone)
        return;
    setCaptionColor(phone->PhoneTransmitFrame, Qt::black);
    setCaptionColor(phone->PhoneReceiveFrame, Qt::black);
    PhonePanel &panel = *phone;
    panel.PhoneStartCmd->setEnabled(true);
    if (panel.PhoneStopCmd)
        panel.PhoneStopCmd->setEnabled(false);
    if (panel.PhoneAbortCmd)
        panel.PhoneAbortCmd->setEnabled(false);
}

// Transmission ends because playback cannot start.
void endTransmit()
{
    // The failure branches of DequeueAnnouncement call this before they show their message, so PTT
    // is already released while the message is up. The release does not depend on the Phone PTT
    // setting, and the queue reset drops the file that failed together with those behind it.
    PhoneState &st = phoneState();
    st.Transmitting = false;
    st.StopPending = false;
    SetPhoneReceiveColors();
    PhoneXcvr::SetPTT(false);
    PhoneXcvr::InitializeAnnounceQueue();
}

// Works from the stored PTT method and port number, so a caller changing either must store it
// first. Methods without a serial line open nothing.
void OpenPTTPort(bool show)
{
    if (!isSerialPtt(pttMethod()))
        return;
    shellLinks().openPttPort(phoneState().PTTPort, show);
}

// Judges by the method stored now. Once the setting has moved to a method without a serial line
// this closes nothing; UpdatePTTMode closes the port directly in that case.
void ClosePTTPort()
{
    if (isSerialPtt(pttMethod()))
        shellLinks().closePttPort();
}

bool phoneIsSelected()
{
    return shellLinks().isMode(common::OperatingMode::Phone);
}

} // namespace

namespace PhoneXcvr {

void StartTransmit()
{
    PhoneState &st = phoneState();
    st.Transmitting = true;
    // A stop left pending from before would end this new transmission as soon as the message queue
    // drained.
    st.StopPending = false;
    SetPhoneTransmitColors();
    if (config::phonePttEnabled())
        SetPTT(true);
}

// Ends transmission now if no message is queued or playing. Otherwise it marks the stop as
// pending, and DequeueAnnouncement completes it when the ring has drained.
void StopTransmit()
{
    PhoneState &st = phoneState();
    // This flag stays false while the last message plays, because DequeueAnnouncement sets it on a
    // call that finds nothing playing and nothing next. Asking the ring itself would cut that last
    // message off.
    if (st.AnnounceQueueEmpty) {
        if (config::phonePttEnabled())
            SetPTT(false);
        SetPhoneReceiveColors();
        st.Transmitting = false;
        return;
    }
    if (PhonePanel *panel = shellLinks().panel(); panel && panel->PhoneStopCmd)
        panel->PhoneStopCmd->setEnabled(false);
    // Messages can also play without transmitting. A stop must then leave nothing pending, or the
    // drain would release PTT and count down a repeating macro.
    st.StopPending = st.Transmitting;
}

void AbortTransmit()
{
    PhoneState &st = phoneState();
    // Playback stops before the transmitter is released. The queue reset below then forgets the
    // waiting messages, so a later dequeue finds nothing to play.
    config::voicePlayer().Stop();
    if (config::phonePttEnabled())
        SetPTT(false);
    st.Transmitting = false;
    st.StopPending = false;
    InitializeAnnounceQueue();
    SetPhoneReceiveColors();
    shellLinks().terminateRepeatMacro();
}

// --- Voice messages -----------------------------------------------------------------

void InitializeAnnounceQueue()
{
    PhoneState &st = phoneState();
    // Returns the queue to idle: nothing waiting, nothing playing, no timer. The player itself is
    // not stopped here; AbortTransmit does that beforehand.
    st.AnnounceQueueEmpty = true;
    st.AnnouncementPlaying = false;
    st.AnnounceQueue.reset();
    shellLinks().stopAnnounceTimer();
}

void EnqueueAnnouncement(const QString &name)
{
    debug(QStringLiteral("PhoneXcvr.EnqueueAnnouncement: ") + name);
    PhoneState &st = phoneState();
    // Macros hand names over lower-cased; the file keeps its stored case.
    const QString path =
        platform::resolvePath(platform::joinPath(config::waveFileFolder(), name));
    // Only regular files: a FIFO or folder would stall or fail the player.
    if (!QFileInfo(path).isFile()) {
        platform::prompts().messageBox(QStringLiteral("Morvane Phone"),
                                       QStringLiteral("the file ") + path +
                                           QStringLiteral(" does not exist"));
        debug(QStringLiteral("   file does not exist: ") + path);
        return;
    }
    // A full ring refuses the file, which is then reported and dropped; the messages already
    // waiting stay queued.
    if (!st.AnnounceQueue.enqueue(path)) {
        common::Common::ReportProgramError(0, QStringLiteral("PhoneXcvr.EnqueueAnnouncement"));
        return;
    }
    // From here a StopTransmit waits, even if the timer has not yet started the first message.
    st.AnnounceQueueEmpty = false;
    shellLinks().startAnnounceTimer();
}

void Announce(const QString &text, bool phonetic)
{
    for (const QString &name : announceFileNames(text, phonetic))
        EnqueueAnnouncement(name + QStringLiteral(".wav"));
}

// Called by the timer and again at the end of each message; one call starts at most one message.
// It also completes a pending stop.
void DequeueAnnouncement()
{
    debug(QStringLiteral("PhoneXcvr.DequeueAnnouncement: start"));
    PhoneState &st = phoneState();
    // A tick during playback must not load another file into the player. The end of the current
    // message brings the next call.
    if (st.AnnouncementPlaying)
        return;
    if (!st.AnnounceQueue.hasNext()) {
        debug(QStringLiteral("PhoneXcvr.DequeueAnnouncement: AnnounceQueueEmpty"));
        st.AnnounceQueueEmpty = true;
        // Without a pending stop an empty ring leaves the transmitter as it is, keyed or not.
        if (st.StopPending) {
            st.Transmitting = false;
            st.StopPending = false;
            SetPhoneReceiveColors();
            // Unlike the immediate path in StopTransmit, this does not ask whether Phone PTT is
            // enabled, so a line that is up for another reason drops too.
            SetPTT(false);
            shellLinks().checkRepeatMacro();
        }
        return;
    }
    const QString path = st.AnnounceQueue.peekNext();
    debug(QStringLiteral("PhoneXcvr.DequeueAnnouncement: ") + path);
    config::MultiMedia &player = config::voicePlayer();
    player.Close();
    player.setFileName(path);
    player.Open();
    if (st.PhoneSoundcard == -1) {
        endTransmit();
        const QString message = QStringLiteral("no soundcard selected for phone operation");
        debug(QStringLiteral("PhoneXcvr.DequeueAnnouncement: ") + message);
        platform::prompts().messageBox(QString::fromLatin1(common::kProductName), message);
        return;
    }
    debug(QStringLiteral("PhoneXcvr.DequeueAnnouncement: soundcard ") +
          QString::number(st.PhoneSoundcard));
    QString text;
    // Zero means the output was accepted. Any other result ends the transmission and appears in
    // the message as the number in brackets.
    const int r = player.SelectOutput(int(st.PhoneSoundcard), &text);
    if (r != 0) {
        endTransmit();
        const QString message = QStringLiteral("attempt to play ") + path +
                                QStringLiteral(" on soundcard ") +
                                QString::number(st.PhoneSoundcard) + QStringLiteral(" failed: (") +
                                QString::number(r) + QStringLiteral("), ") + DeNull(text);
        debug(QStringLiteral("PhoneXcvr.DequeueAnnouncement: ") + message);
        platform::prompts().messageBox(QString::fromLatin1(common::kProductName), message);
        return;
    }
    st.AnnouncementPlaying = true;
    player.Play();
    debug(QStringLiteral("PhoneXcvr.DequeueAnnouncement: played ") + path);
    // The file was only peeked at above. Taking it now frees its place, so a full ring can wait
    // behind the message being played.
    st.AnnounceQueue.takeNext();
}

void HandleMultimediaDone()
{
    // Must be cleared first: DequeueAnnouncement returns at once while it is set, and the queue
    // would stall.
    phoneState().AnnouncementPlaying = false;
    DequeueAnnouncement();
}

// --- PTT --------------------------------------------------------------------------------

void SetPTT(bool on)
{
    // Told to the rest of the program for every method, None included, before the method decides
    // whether anything is keyed.
    shellLinks().setProgramTransmitting(on);
    const PttMethod method = pttMethod();
    if (method == PttMethod::XcvrControl) {
        if (on)
            suitelinks::radio::transmit();
        else
            suitelinks::radio::receive();
        return;
    }
    // Lines used for CW keying are left out. With mode 3 and CW on the PTT port's RTS, only DTR
    // follows the switch; with mode 0 the list is empty.
    const std::vector<PttLine> lines =
        pttLines(method, qint16(config::cwKeyingMode()));
    if (lines.empty())
        return;
    platform::SerialPort *port = shellLinks().pttLines();
    if (!port)
        return;
    for (PttLine line : lines) {
        if (line == PttLine::Rts)
            port->setRTSEnable(on);
        else
            port->setDTREnable(on);
    }
}

void UpdatePTTPort(qint16 port)
{
    // Stored even when Phone is not selected, so that the next Enable opens the new port.
    phoneState().PTTPort = port;
    if (!phoneIsSelected() || !isSerialPtt(pttMethod()))
        return;
    shellLinks().closePttPort();
    OpenPTTPort(true);
}

void UpdatePTTMode(qint16 mode)
{
    if (!phoneIsSelected())
        return;
    // The argument decides whether to close or open, but OpenPTTPort checks the stored method
    // again, so the setting must be stored before this call. Changing among modes 1 to 3 keeps a
    // port that is already open.
    if (mode == qint16(PttMethod::None) || mode == qint16(PttMethod::XcvrControl))
        shellLinks().closePttPort();
    else if (mode >= 1 && mode <= 3 && !shellLinks().pttPortOpened())
        OpenPTTPort(true);
}

void Enable()
{
    announceStep("Enable");
    debug(QStringLiteral("PhoneXcvr.Enable"));
    display::PSKDisplay::SetReceivePane(0);
    SetPhoneReceiveColors();
    OpenPTTPort(true);
    config::UpdatePTTPortFrameCaption();
    SetPhoneControlVisibility(true);
    NewXcvrMode();
    shellLinks().setStartEnabled(true);
    // The startup macro runs last, after the port is opened, the controls are shown and the
    // transceiver mode is set.
    shellLinks().runPhoneStartupMacro();
    debug(QStringLiteral("PhoneXcvr.Enable: complete"));
}

// Leaves the player and the message queue alone, so a message under way plays to its end.
void Disable()
{
    announceStep("Disable");
    debug(QStringLiteral("PhoneXcvr.Disable"));
    SetPhoneControlVisibility(false);
    ClosePTTPort();
    debug(QStringLiteral("PhoneXcvr.Disable: complete"));
}

void Terminate()
{
    announceStep("Terminate");
    shellLinks().closeLoadedPttPort();
}

} // namespace PhoneXcvr
} // namespace phone
