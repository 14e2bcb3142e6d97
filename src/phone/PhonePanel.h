#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace mainwindow {
class MorvaneMain;
}

namespace phone {

// The Phone panel of the main window: its receive and transmit frames,
// start, stop and abort, the frequencies, and the QSO audio procedures that
// the start-up and the shutdown call.
class PhonePanel
{
public:
    // The window is the controls' parent.
    explicit PhonePanel(QWidget &window);

    // Made and placed by the window's layout.
    QGroupBox *PhoneReceiveFrame = nullptr;  // "Phone receive"
    QGroupBox *PhoneTransmitFrame = nullptr; // "Phone transmit"
    QPushButton *PhoneStartCmd = nullptr;
    QPushButton *PhoneStopCmd = nullptr;  // "Stop"
    QPushButton *PhoneAbortCmd = nullptr; // "Abort"
    QLabel *PhoneReceiveFreq = nullptr;   // kHz
    QLabel *PhoneTransmitFreq = nullptr;  // kHz

    // Once every Phone control exists: the buttons' handlers.
    void connectSignals();
    void PhoneStartCmd_Click();
    void PhoneStopCmd_Click();
    void PhoneAbortCmd_Click();

    // A label has no change event: the caption is set here, and publishing
    // runs only when the text really changes.
    void setFrequencyCaption(QLabel *label, const QString &text);
    void PhoneReceiveFreq_Change();
    void PhoneTransmitFreq_Change();

    // --- QSO audio: one state for the window, the buttons, the macros ------
    // The shutdown and the clearing of the panel place ShutdownAudioRecording
    // and ClearCaptureAudio among the other modules' calls; an observer hears
    // each ("ClearCaptureAudio") as it begins.
    static void setAudioStepObserver(std::function<void(const char *procedure)> observer);
    void ShutdownAudioRecording();
    void InitializeAudio();

    // The QSO audio state: 0 ready, 1 recording, 2 stopped and playable,
    // 3 saved with the logged QSO, 4 disabled.
    qint16 GetAudioState() const { return m_audioState; }
    void SetAudioState(qint16 state) { m_audioState = state; }
    // Shows the one audio button of the state, with its tooltip.
    void UpdateQSOAudioState();
    void EnableQSOAudio(bool enable);
    // Gives up the cleared QSO's recording (automatic start and stop only).
    void ClearCaptureAudio();
    // Names the recording after the callsign (manual start and stop only).
    void RenameAudioFile();
    void StartAudioRecording();
    // "playable", "complete" or "discard", in any letter case.
    void StopAudioRecording(const QString &operation);
    // The QSO audio window's "Enable" and automatic start and stop boxes,
    // ticked or cleared; a change runs their handling.
    void SetQSOAudioEnable(bool enable);
    void SetQSOAudioAutoStartStop(bool automatic);
    // A press stores its modifier sum (1 Shift, 2 Ctrl, 4 Alt); the click,
    // from the mouse or the keyboard, acts with the last one stored.
    void AudioCmd_MouseDown(qint16 index, qint16 button, qint16 shift, qint32 x, qint32 y);
    void AudioCmd_Click(qint16 index);

    // Hidden: the current pane's pending or last QSO audio file.
    QLineEdit *AudioFilename = nullptr;
    // The file of the recording under way; emptied when a new one starts.
    QString QSOAudioFileName;
    // Where the recording under way, or just stopped, is to be saved; set
    // only by RenameAudioFile; "" for none.
    QString PendingAudioPathname;
    qint16 AudioCmdShift = 0;

    // What the other rooms ask of this one.
    // Made on the window in its creation order, which sets its tab order.
    void createStartCmd(QWidget *window);
    void createTransmitFreq(QWidget *window); // hidden until the layout shows it
    void createReceiveFrame(QWidget *window); // hidden until Phone is enabled
    // The window's layout of the receive and transmit frames: where they
    // stand (the receive frame keeps its top), and how the window takes
    // controls into a frame in their designed order and flows a frame's
    // controls into rows.
    struct Layout
    {
        QRect receive;
        QRect transmit;
        std::function<void(QGroupBox *frame, const QList<QWidget *> &controls)> adopt;
        std::function<void(QGroupBox *frame, const QList<QWidget *> &keep)> flow;
    };
    void place(QWidget *window, const Layout &layout);
    int receiveFrameHeight() const; // pixels
    void setStartEnabled(bool enabled);
    // The receive and transmit frequency labels, kHz.
    QString receiveFrequencyText() const;
    QString transmitFrequencyText() const;
    // The hidden box of the current pane's QSO audio file.
    QString audioFilename() const;
    void setAudioFilename(const QString &path);
    void clearAudioFilename();
    // Where the receive and transmit frames stand, and their tops moved to
    // the layout's.
    QRect receiveFrameGeometry() const;
    QRect transmitFrameGeometry() const;
    void placeReceiveFrameTop(int top);
    void placeTransmitFrameTop(int top);

private:
    void connectAudioButtons();
    // Saves the recording in progress under the pending name, else the Audio name.
    bool saveRecording();
    void startRecording();
    void showConfiguration();
    void act(int action);

    QWidget &m_window;
    qint16 m_audioState = 0;
};

} // namespace phone
