#pragma once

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

private:
    mainwindow::MorvaneMain &m_main;
};

} // namespace phone
