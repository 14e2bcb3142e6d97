#pragma once

#include <QTimer>
#include <QtGlobal>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace mainwindow {
class MorvaneMain;
}

namespace psk {
class PictureBox;
}

namespace rtty {

// The RTTY panel of the main window: the engine's filter boxes, net, the
// reverse boxes, "Def", the profile list, the receive and transmit
// frequencies, the drains of panes 0 and 2 and the auto stop.
class RttyPanel
{
public:
    explicit RttyPanel(mainwindow::MorvaneMain &main);

    // Made after the CW panel's net box and the tuning display's Notch box,
    // which this panel takes into its frames.
    void createRTTYPanelControls();
    // Once the suite-link controls, "Opt" among them, exist.
    void connectOptimalOffsetCmd();
    // Once the RTTY transmit frame's buttons and boxes exist.
    void connectTransmitControls();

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
    psk::PictureBox *MMTTYSignalStrengthControl = nullptr;
    QLabel *MMTTYSquelchLabel = nullptr;            // "Signal level && squelch"
    QLabel *MMTTYSquelchThresholdDisplay = nullptr; // the threshold ÷ 10
    psk::PictureBox *XYDisplay = nullptr;           // the engine's XY scope, in the tuning frame
    qint16 RTTYOptimalOffsetShift = 0; // 1 Shift, 2 Ctrl, 4 Alt at the last press on "Opt"
    bool IgnoreRTTYInversionFlag = false;
    bool IgnoreProfileComboClick = false; // the list's next Click is swallowed
    qint16 HamCmdShift = 0;               // 1 Shift, 2 Ctrl, 4 Alt at the last press on HamCmd

    QTimer MMTTYAutoStopTimer;
    QTimer MMTTYCharTimer;    // 1 ms, one-shot: drains the engine's ring into pane 0
    QTimer SorrelinCharTimer; // 1 ms, one-shot: drains the decoder's ring into pane 2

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

private:
    mainwindow::MorvaneMain &m_main;
};

} // namespace rtty
