#pragma once

#include <QString>
#include <QtGlobal>

class QLabel;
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

    void ShutdownAudioRecording();
    void InitializeAudio();

    // The QSO audio: 0 ready, 1 recording, 2 stopped and playable, 3 saved
    // with the QSO, 4 disabled; the file of the current recording. Least
    // forms until the QSO audio's work keeps them.
    qint16 AudioState = 4;
    QString QSOAudioFileName;
    // Shows the audio button for the state; recorded until it exists.
    void UpdateQSOAudioState();

private:
    mainwindow::MorvaneMain &m_main;
};

} // namespace phone
