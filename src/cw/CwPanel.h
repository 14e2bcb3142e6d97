#pragma once

#include <QtGlobal>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mainwindow {
class MorvaneMain;
}

namespace cw {

// The CW panel of the main window: start, stop and abort, the frequencies,
// the speed box and its steps, tune, PTT, the keying path's controls and the
// key indicator, which the CW transceiver's reports reach.
class CwPanel
{
public:
    explicit CwPanel(mainwindow::MorvaneMain &main);

    void createCWPanelControls();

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

    void WPMUpCmd_Click();
    void WPMDownCmd_Click();
    void WPMUp2();
    void WPMDown2();
    void WPMUpCmd_MouseDown(qint16 shift);
    void WPMDownCmd_MouseDown(qint16 shift);
    // The speed box's change: the speed goes to the CW module.
    void WPM_Change();
    void MainCWPTTCheck_Click();
    void CWWinKeySpeedPotCheck_Click();
    // Set while a macro's speed code ticks or unticks the speed-pot box: its
    // click then only clears the flag.
    void SetInhibitSpeedPotUpdateFlag(bool inhibit) { InhibitSpeedPotUpdateFlag = inhibit; }
    bool InhibitSpeedPotUpdateFlag = false;

private:
    mainwindow::MorvaneMain &m_main;
};

} // namespace cw
