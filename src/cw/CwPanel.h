#pragma once

#include <QtGlobal>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mainwindow {
class MorvaneMain;
}

namespace cw {

// The CW panel of the main window: its receive and transmit frames, start,
// stop and abort, the frequencies, the speed box and its steps, tune, PTT,
// the keying path's controls and the key indicator, which the CW
// transceiver's reports reach.
class CwPanel
{
public:
    explicit CwPanel(mainwindow::MorvaneMain &main);

    void createCWPanelControls();

    // Made and placed by the window's layout.
    QGroupBox *CWReceiveFrame = nullptr;  // "CW receive"
    QGroupBox *CWTransmitFrame = nullptr; // "CW transmit"
    QPushButton *CWStartCmd = nullptr;
    QPushButton *CWStopCmd = nullptr;
    QPushButton *CWAbortCmd = nullptr; // "Abort"
    QLabel *CWReceiveFreq = nullptr;   // kHz
    QLabel *CWTransmitFreq = nullptr;  // kHz
    QCheckBox *CWModemImmediateTransmitCheck = nullptr;
    QLabel *CWModemImmediateTransmitLabel = nullptr; // "cmd", beside its box
    QLineEdit *WPM = nullptr;         // CW speed, words per minute
    // The speed box's text, for the macros; setting it runs its change handler.
    QString wpmText() const;
    void setWpmText(const QString &text);
    QCheckBox *CWTuneCheck = nullptr; // key down for tuning
    // "PTT": mirrors the CW tab's "assert PTT during CW"; enabled with that
    // tab's PTT frame.
    QCheckBox *MainCWPTTCheck = nullptr;
    QCheckBox *CWWinKeySpeedPotCheck = nullptr; // ticked: the keyer chip's pot sets the speed
    QLabel *WinKeyPotLabel = nullptr;
    QPushButton *WPMUpCmd = nullptr;
    QPushButton *WPMDownCmd = nullptr;
    QFrame *CWLED = nullptr; // the key indicator: green key down, black key up
    qint16 WPMShift = 0;     // 2 after a Ctrl-click on a WPM button

    // Speed steps of 1 ("+"/"-") and 2 (Page Up/Down), 5 when WPMShift is
    // Ctrl alone; down only while the speed stays above the step. A manual
    // change unticks the speed-pot box without telling the chip.
    void WPMUpCmd_Click();
    void WPMDownCmd_Click();
    void WPMUp2();
    void WPMDown2();
    void WPMUpCmd_MouseDown(qint16 shift);
    void WPMDownCmd_MouseDown(qint16 shift);
    // A key typed into the speed box: digits and backspace pass; Enter
    // returns the focus to the transmit pane. False: the key is discarded.
    bool WPM_KeyPress(int keyAscii);
    // The speed box's change: a blank box applies nothing, one without a
    // number 15.
    void WPM_Change();
    void MainCWPTTCheck_Click();
    void CWWinKeySpeedPotCheck_Click();
    void CWStartCmd_Click();
    void CWStopCmd_Click();
    void CWAbortCmd_Click();
    // The frequency labels changed: in CW the suite's partners get the MHz,
    // the outgoing spot the receive frequency.
    void CWReceiveFreq_change();
    void CWTransmitFreq_change();
    // The buttons made with the window's layout get their handlers; once.
    void connectButtons();
    // Set while a macro's speed code ticks or unticks the speed-pot box: its
    // click then only clears the flag.
    void SetInhibitSpeedPotUpdateFlag(bool inhibit) { InhibitSpeedPotUpdateFlag = inhibit; }
    bool InhibitSpeedPotUpdateFlag = false;

    // What the other rooms ask of this one.
    QString transmitFreqText() const; // kHz, as shown
    bool tuneChecked() const;

private:
    void step(qint16 size, bool up);
    void clearSpeedPot();
    void frequencyChanged(QLabel *label, bool receive);
    mainwindow::MorvaneMain &m_main;
    bool m_buttonsConnected = false;
};

} // namespace cw
