#pragma once

#include <QString>
#include <QtGlobal>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mainwindow {
class MorvaneMain;
}

namespace phone {

// The Phone panel of the main window: start, stop and abort, the
// frequencies, and the QSO audio procedures that the start-up and the
// shutdown call.
class PhonePanel
{
public:
    explicit PhonePanel(mainwindow::MorvaneMain &main);

    QPushButton *PhoneStartCmd = nullptr;
    QPushButton *PhoneStopCmd = nullptr;  // "Stop"
    QPushButton *PhoneAbortCmd = nullptr; // "Abort"
    QLabel *PhoneReceiveFreq = nullptr;   // kHz
    QLabel *PhoneTransmitFreq = nullptr;  // kHz

    // A label has no change event: the caption is set here, and publishing
    // runs only when the text really changes.
    void setFrequencyCaption(QLabel *label, const QString &text);
    void PhoneReceiveFreq_Change();
    void PhoneTransmitFreq_Change();

    void ShutdownAudioRecording();
    void InitializeAudio();

    // The QSO audio state: 0 ready, 1 recording, 2 stopped and playable,
    // 3 saved with the logged QSO, 4 disabled. Kept as set until the QSO
    // audio work records and plays.
    qint16 GetAudioState() const { return m_audioState; }
    void SetAudioState(qint16 state) { m_audioState = state; }
    // Shows the audio button of the state; recorded until the audio work fills it.
    void UpdateQSOAudioState();
    // Gives up the cleared QSO's recording; recorded until the audio work fills it.
    void ClearCaptureAudio();
    // Names the QSO's recording after the callsign; recorded until the audio
    // work fills it.
    void RenameAudioFile();
    // Hidden: the current pane's pending or last QSO audio file.
    QLineEdit *AudioFilename = nullptr;
    // The file of the recording under way; emptied when a new one starts.
    QString QSOAudioFileName;

private:
    mainwindow::MorvaneMain &m_main;
    qint16 m_audioState = 0;
};

} // namespace phone
