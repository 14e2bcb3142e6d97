#pragma once

#include "common/SharedTypes.h"

#include <QList>
#include <QRect>
#include <QTimer>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

namespace psk {

// The PSK panel of the main window: transmit, PTT and identification, the
// receive channel's controls, IMD and status, the optimal offsets, split,
// "Set Freq", the net lock and the publishing of the RF frequencies, and the
// engine's timers, which deliver what the engine posts (the received
// characters among them) from the rings that PSKXcvr fills.
class PskPanel
{
public:
    // Its controls live on the window, most of them on its receive frame.
    explicit PskPanel(QWidget &window);
    // The window's hooks go with it.
    ~PskPanel();
    PskPanel(const PskPanel &) = delete;
    PskPanel &operator=(const PskPanel &) = delete;

    // Made in the window's creation order, which sets the tab order.
    void createPSKControls();
    void connectPSKTimers();
    void createPSKOffsetControls();

    QPushButton *StartXmitCmd = nullptr;
    QComboBox *QSOPaneCombo = nullptr; // the channel made active at a netted transmit start
    QPushButton *ReplayCmd = nullptr;  // "W25"
    QCheckBox *TuneCheckbox = nullptr;
    QCheckBox *PSKSplitCheck = nullptr;
    QPushButton *OptimalOffsetCmd = nullptr;

    // --- Engine status, IMD and the engine's timers ---------------------------------
    QGroupBox *TransmitFrame = nullptr; // "PSK transmit"
    QLabel *ReceiveStatus = nullptr;    // red while the engine reports trouble
    QLabel *RcvIMD = nullptr;           // the active channel's IMD, dB
    QLabel *PeakIMD = nullptr;          // the highest IMD since the reset
    QPushButton *ResetIMDcmd = nullptr; // "X"
    QWidget *IMDShading = nullptr;      // the IMD readings' background
    std::array<QLabel *, common::kReceivePaneCount> XmitStatus{}; // identification reminders
    // 1 ms single-shot timers, enabled by the engine's messages.
    QTimer DataTimer;
    QTimer StatusTimer;
    QTimer IMDTimer;
    std::array<QTimer, 4> CharTimer; // receive channels 0-2, 3 the echo
    QTimer MonitorCharTimer;
    QTimer IMDBlankingTimer;   // 3000 ms, periodic once enabled
    QTimer ReceiveStatusTimer; // 10000 ms
    std::array<QTimer, common::kReceivePaneCount> IdentificationTimer;
    bool MonitorCharTimerBusy = false;
    void DataTimer_Timer();
    void StatusTimer_Timer();
    void IMDTimer_Timer();
    void IMDBlankingTimer_Timer();
    void ReceiveStatusTimer_Timer();
    void MonitorCharTimer_Timer();
    // Takes the channel's received characters from its ring to its pane.
    void CharTimer_Timer(qint16 index);
    void ResetIMDcmd_Click();
    // The broadband box, AFC label and modulation switch, which the
    // configuration window's PSK and Broadband Decode tabs reach.
    QCheckBox *BroadBandDecodeCheck = nullptr;  // "BBD"
    QLabel *BBDLabel = nullptr;                 // "BBD"
    QLabel *PSKAFCLabel = nullptr;              // "AFC": red at the Doppler limit
    QPushButton *SwitchModulationCmd = nullptr; // "~"
    // Sets the configuration window's broadband box to this one's value.
    void BroadBandDecodeCheck_Click();
    void IDCmd_Click();
    void NextSignalCmd_Click();
    void PrevSignalCmd_Click();

    // --- Transmit, PTT, identification and the receive channels' controls ---------
    QLabel *TXFreq = nullptr;                     // transmit RF frequency, kHz
    QLabel *RXFreq = nullptr;                     // the active channel's RF frequency, kHz
    QPushButton *StopTransmitCmd = nullptr;       // "Stop"
    QPushButton *AbortTransmitCmd = nullptr;      // "Abort"
    QPushButton *IDCmd = nullptr;                 // "CW ID"
    QPushButton *NextSignalCmd = nullptr;         // the next signal above
    QPushButton *PrevSignalCmd = nullptr;         // the next signal below
    QCheckBox *RcvAFCEnabledCheckbox = nullptr;   // the active channel's AFC
    QLabel *RcvSquelchThresholdDisplay = nullptr; // the active channel's squelch threshold
    bool IgnoreChanges = false;   // while set, a click on the AFC box does nothing
    qint16 PreTuneModulation = 0; // the transmit modulation when the tune box was ticked
    void StartXmitCmd_Click();
    void StopTransmitCmd_Click();
    void AbortTransmitCmd_Click();
    void TransmitCWID();
    void TuneCheckbox_Click();
    void XmitStatus_Click(qint16 index);
    void IdentificationTimer_Timer(qint16 index);
    void RcvAFCEnabledCheckbox_Click();
    void PSKAFCLabel_Click();
    void SwitchModulationCmd_Click(); // BPSK and QPSK swapped on the same sideband
    void ReplayCmd_Click();
    void BBDLabel_Click();
    void QSOPaneCombo_Click();
    void IgnoreParameterChanges();
    void SaveParameterChanges();
    // The frequency labels' change handlers, which publish them.
    void RXFreq_Change();
    void TXFreq_Change();

    // --- Optimal offsets, split, "Set Freq", the net lock ----------------------------
    QPushButton *SetTXFreqFromRXFreqCmd = nullptr; // "Set Freq"
    QLabel *QSOPaneLabel = nullptr;                // "QSO", beside QSOPaneCombo
    QCheckBox *TXFreqLock = nullptr; // "net": transmit follows the active receive channel
    qint16 PSKOptShift = 0;          // 1 Shift, 2 Ctrl, 4 Alt at the last press on "Opt"
    bool SplitClickByMouse = false;  // between a press and its release on "split"
    double LastRXFreq = 0;           // kHz, the receive RF frequency published last
    double LastTXFreq = 0;           // kHz, the transmit RF frequency published last
    void OptimalOffsetCmd_MouseDown(qint16 shift);
    void OptimalOffsetCmd_Click();
    void PSKSplitCheck_MouseDown();
    void PSKSplitCheck_MouseUp();
    void PSKSplitCheck_Click();
    void SetTXFreqFromRXFreqCmd_Click();
    void TXFreqLock_Click();

    // What the other rooms ask of this one.
    // The "net" box ticked: the transmit frequency follows a receive channel.
    bool netLocked() const;
    // The receive channel the transmit frequency is netted to, on the "net"
    // box while it is ticked; with explain, the hints say it too.
    void showNetChannel(const QString &channel, bool explain);
    // The QSO pane's box set to that channel.
    void chooseQsoPane(const QString &channel);
    // The controls that need the transceiver-control application.
    void enableXcvrControls(bool enabled);
    // Made on the window in its creation order, which sets its tab order.
    void createStartCmd(QWidget *window);
    void createQSOPaneCombo(QWidget *window);
    void createReplayCmd(QWidget *window);
    void createTuneCheckbox(QWidget *window);
    void createSplitCheck(QWidget *window);
    void createOptimalOffsetCmd(QWidget *window);
    void connectSplitCheck(QObject *context);
    // The window's layout of the transmit frame (its top the layout
    // engine's) and of the controls this panel puts into the window's
    // receive frame, and how the window takes controls into a frame in
    // their designed order and flows a frame's controls into rows.
    struct Layout
    {
        QRect transmit;
        std::function<void(QGroupBox *frame, const QList<QWidget *> &controls)> adopt;
        std::function<void(QGroupBox *frame, const QList<QWidget *> &keep)> flow;
    };
    void place(QGroupBox *receiveFrame, const Layout &layout);
    int transmitFrameHeight() const; // pixels
    void setTransmitFrameHeight(int height);
    void setStartEnabled(bool enabled);
    void setOptimalOffsetEnabled(bool enabled);
    void hideReplayCmd();
    void setTuneTicked(bool ticked);
    bool splitTicked() const;
    void setSplitTicked(bool ticked);
    // The "net" and AFC boxes as a macro sets them.
    void setNet(bool on);
    void setAfc(bool on);
    // The "tune" box: whether it can be used, whether it is ticked.
    bool tuneUsable() const;
    bool tuneOn() const;
    void setTune(bool on);
    void setSplit(bool on);
    QString peakImdText() const;
    // The receive and transmit frequency labels, kHz.
    QString receiveFrequencyText() const;
    QString transmitFrequencyText() const;
    // The "BBD" box as the broadband tab sets it, and its label's hint.
    void setBroadbandDecode(bool on);
    void setBroadbandHint(const QString &hint);
    // The QSO pane chosen for a netted start, as its box shows it.
    QString chosenQsoPane() const;
    // A pane's transmit status hidden once its QSO ends.
    void hideTransmitStatus(qint16 pane);
    // Where the transmit frame stands, and its top moved to the layout's.
    QRect transmitFrameGeometry() const;
    void placeTransmitFrameTop(int top);

private:
    void createPSKPanelSettingControls();
    void createPSKXcvrControls();

    QGroupBox *receiveFrame() const;

    QWidget &m_window;
};

} // namespace psk
