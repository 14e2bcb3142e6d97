#pragma once

#include <QList>
#include <QRect>
#include <QtGlobal>

#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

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
    // The window is the controls' parent.
    explicit CwPanel(QWidget &window);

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
    // Made on the window in its creation order, which sets its tab order.
    void createStartCmd(QWidget *window);
    void createImmediateTransmitCheck(QWidget *window);
    void createStopCmd(QWidget *window);
    void createTransmitFreq(QWidget *window); // hidden until the layout shows it
    void createReceiveFrame(QWidget *window); // hidden until CW is enabled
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
    bool stopEnabled() const;
    // The "cmd" box: text typed goes to the external modem at once.
    bool immediateTransmit() const;
    // The "tune" box: whether it can be used, whether it is ticked.
    bool tuneUsable() const;
    bool tuneOn() const;
    void setTune(bool on);
    // The receive and transmit frequency labels, kHz.
    QString receiveFrequencyText() const;
    QString transmitFrequencyText() const;
    // Where the receive and transmit frames stand, and their tops moved to
    // the layout's.
    QRect receiveFrameGeometry() const;
    QRect transmitFrameGeometry() const;
    void placeReceiveFrameTop(int top);
    void placeTransmitFrameTop(int top);

private:
    void step(qint16 size, bool up);
    void clearSpeedPot();
    void frequencyChanged(QLabel *label, bool receive);
    QWidget &m_window;
    bool m_buttonsConnected = false;
};

} // namespace cw
