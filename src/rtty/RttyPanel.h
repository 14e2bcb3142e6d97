#pragma once

#include <QList>
#include <QRect>
#include <QTimer>
#include <QtGlobal>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace mainwindow {
class MorvaneMain;
}

namespace tuning {
class PictureBox;
class TuningPanel;
}

namespace rtty {

// The RTTY panel of the main window: its receive and transmit frames, the
// engine's filter boxes, net, the reverse boxes, "Def", the profile list, the
// receive and transmit frequencies, the transmit buttons and boxes, the
// drains of panes 0 and 2, the auto stop and the engine link's timers.
class RttyPanel
{
public:
    // The main window, which holds the controls, and its tuning display,
    // which holds the scope and the Notch box.
    RttyPanel(QWidget &main, tuning::TuningPanel &tuning);

    // Made after the tuning display's Notch box, which this panel takes into
    // its frames.
    void createRTTYPanelControls();
    // The transmit frame's controls that the window's layout makes with the
    // mode rows; placed by the layout.
    void createTransmitControls();
    // The engine link's timers hand their ticks to the engine module.
    void connectEngineTimers();
    // Once the suite-link controls, "Opt" among them, exist.
    void connectOptimalOffsetCmd();
    // Once the RTTY transmit frame's buttons and boxes exist.
    void connectTransmitControls();

    // Made and placed by the window's layout.
    QGroupBox *RTTYReceiveFrame = nullptr;  // "RTTY receive"
    QGroupBox *RTTYTransmitFrame = nullptr; // "RTTY transmit"
    // Made with the window's controls, in their order.
    QPushButton *RTTYStartCmd = nullptr;
    QCheckBox *RTTYTuneCheck = nullptr;
    QCheckBox *RTTYModemImmediateTransmitCheck = nullptr;
    QPushButton *RTTYOptimalOffsetCmd = nullptr; // "Opt"
    QPushButton *RTTYStopCmd = nullptr;          // "Stop"
    QPushButton *RTTYAbortCmd = nullptr;         // "Abort"
    QPushButton *RTTYIdCmd = nullptr;            // "CW ID"
    QLabel *RTTYIdLabel = nullptr;               // "F3"
    QComboBox *RTTYXmitPaneCombo = nullptr;      // "", "S", "X"
    QLabel *RTTYXmitPaneLabel = nullptr;         // "QSO"
    QCheckBox *MMTTYNet = nullptr;               // "net"
    QCheckBox *MMTTYAFCEnabledCheck = nullptr; // "AFC"
    QCheckBox *MMTTYBPFEnabledCheck = nullptr; // "BPF"
    QCheckBox *MMTTYDPFEnabledCheck = nullptr; // "DPF"
    QCheckBox *RTTYTXInvCheck = nullptr;       // "Reverse"
    QCheckBox *RTTYRXInvCheck = nullptr;       // "Reverse"
    QPushButton *HamCmd = nullptr;             // "Def"
    QComboBox *ProfileCombo = nullptr;
    QLabel *ProfileLabel = nullptr;    // "Profile"
    QLabel *RTTYXmitFreq = nullptr;    // kHz
    QLabel *RTTYReceiveFreq = nullptr; // the receive frequency, kHz
    // The engine's signal level with the receive squelch threshold; a click
    // sets the threshold.
    tuning::PictureBox *MMTTYSignalStrengthControl = nullptr;
    QLabel *MMTTYSquelchLabel = nullptr;            // "Signal level && squelch"
    QLabel *MMTTYSquelchThresholdDisplay = nullptr; // the threshold ÷ 10
    tuning::PictureBox *XYDisplay = nullptr;           // the engine's XY scope, in the tuning frame
    qint16 RTTYOptimalOffsetShift = 0; // 1 Shift, 2 Ctrl, 4 Alt at the last press on "Opt"
    bool IgnoreRTTYInversionFlag = false;
    bool IgnoreProfileComboClick = false; // the list's next Click is swallowed
    qint16 HamCmdShift = 0;               // 1 Shift, 2 Ctrl, 4 Alt at the last press on HamCmd

    QTimer MMTTYAutoStopTimer;
    QTimer MMTTYCharTimer;    // 1 ms, one-shot: drains the engine's ring into pane 0
    QTimer SorrelinCharTimer; // 1 ms, one-shot: drains the decoder's ring into pane 2
    // The engine link's timers; the main window's start-up sets them up.
    QTimer MMTTYShutdownTimer;
    QTimer MMTTYSuspendTimer;
    QTimer RTTYModemShutdownTimer;
    QTimer MMTTYKickoffTimer;
    QTimer MMTTYSendStopTimer;
    QTimer MMTTYDefaultFreqTimer;
    QTimer MMTTYInitTimer;  // 1 ms, one-shot
    QTimer MMTTYLevelTimer; // 1 ms, one-shot
    QTimer SelectMMTTYProfileTimer;

    void SetIgnoreRTTYInversionFlag(bool value);
    void SetIgnoreProfileComboClick(bool value);
    // The engine's Notch box, which the tuning display made.
    QCheckBox *MMTTYNotchEnabledCheck() const;
    // A configuration reverse box of RTTY channel `channel` changed: the
    // panel's box shows it when that channel is the active one.
    void MirrorRTTYReverse(qint16 channel, bool transmit, bool value);
    // Pane `pane` (0 engine, 2 decoder) was unlocked: its drain runs when
    // its ring holds characters.
    void StartDrainIfHolding(qint16 pane);

    void MMTTYAFCEnabledCheck_Click();
    void MMTTYBPFEnabledCheck_Click();
    void MMTTYDPFEnabledCheck_Click();
    void MMTTYNotchEnabledCheck_Click();
    void MMTTYNet_Click();
    void RTTYTXInvCheck_Click();
    void RTTYRXInvCheck_Click();
    void HamCmd_MouseDown(qint16 shift);
    void HamCmd_Click();
    // The operator's (or the start-up's) choice of a profile: recalls it.
    void ProfileCombo_Click();
    // Shows the Profile Editor.
    void ProfileLabel_DblClick();
    // Auto stop: the engine path stops with the final auto-format text.
    void MMTTYAutoStopTimer_Timer();
    void MMTTYCharTimer_Timer();
    // The engine's start, once its first message has come: completes it.
    void MMTTYInitTimer_Timer();
    // Looks for the engine's window until it is found.
    void MMTTYKickoffTimer_Timer();
    // The level bar, its marker and the engine's pictures, once per level report.
    void MMTTYLevelTimer_Timer();
    void MMTTYSignalStrengthControl_MouseDown(qint16 button, qint16 shift, float x);
    void SorrelinCharTimer_Timer();
    // "Opt": Ctrl alone keeps the engine's AFC off after the retune.
    void RTTYOptimalOffsetCmd_MouseDown(qint16 shift);
    void RTTYOptimalOffsetCmd_Click();
    // The captions changed: in RTTY a positive frequency goes to the suite's
    // items (MHz) and, for the receive one, to the outgoing spot.
    void RTTYReceiveFreq_Change();
    void RTTYXmitFreq_Change();
    // The transmit frame: Start and Stop send the auto-format texts when
    // auto format is on; Abort also empties the transmit pane.
    void RTTYStartCmd_Click();
    void RTTYStopCmd_Click();
    void RTTYAbortCmd_Click();
    void RTTYIdCmd_Click();
    // "tune" and "cmd" are read when transmitting; a click only gives the
    // focus back.
    void RTTYTuneCheck_Click();
    void RTTYModemImmediateTransmitCheck_Click();
    // The main window's transmit-pane selector: its choice is saved and
    // acts at the next start of transmission.
    void RTTYXmitPaneCombo_Click();

    // What the other rooms ask of this one.
    // The transmit-pane selector is not hidden and shows a choice.
    bool transmitPaneChosen() const;
    // The net box is cleared: a split transceiver takes no net.
    void clearNet();
    // Made on the window in its creation order, which sets its tab order.
    void createStartCmd(QWidget *window);
    void createTuneCheck(QWidget *window);
    void createImmediateTransmitCheck(QWidget *window);
    void createOptimalOffsetCmd(QWidget *window);
    // The window's layout of the receive and transmit frames, which stand in
    // the places of PSK's (their tops the layout engine's), and how the
    // window takes controls into a frame in their designed order and flows
    // a frame's controls into rows.
    struct Layout
    {
        QRect pskReceive;
        QRect pskTransmit;
        std::function<void(QGroupBox *frame, const QList<QWidget *> &controls)> adopt;
        std::function<void(QGroupBox *frame, const QList<QWidget *> &keep)> flow;
    };
    void place(QWidget *window, const Layout &layout);
    // The taller frame's height, and both frames made that tall; pixels.
    int framesHeight() const;
    void setFramesHeight(int height);
    void setStartEnabled(bool enabled);
    void setOptimalOffsetEnabled(bool enabled);
    bool immediateTransmit() const; // "cmd" ticked
    // The "net" and AFC boxes as a macro sets them.
    void setNet(bool on);
    void setAfc(bool on);
    // The engine's switches: 0 AFC, 1 BPF, 2 notch, 3 DPF.
    void setEngineSwitch(qint16 control, bool on);
    // The "tune" box: whether it can be used, whether it is ticked.
    bool tuneUsable() const;
    bool tuneOn() const;
    void setTune(bool on);
    // The transmit-pane selector's choice while it is shown, else "".
    QString shownTransmitPaneChoice() const;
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
    QWidget &m_main;
    tuning::TuningPanel &m_tuning;
};

} // namespace rtty
