#pragma once

#include "common/SharedTypes.h"
#include "mainwindow/ClockTimers.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/ModeSelector.h"
#include "mainwindow/QSOFields.h"
#include "mainwindow/TransmitPane.h"
#include "platform/SystemClose.h"
#include "platform/WindowMessages.h"
#include "psk/PanTrack.h"
#include "psk/PictureBox.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace common {
class ComponentEnvironment;
}

namespace platform {
class DdeLink;
}

namespace psk {
class PictureBox;
}

namespace mainwindow {

class SplitterBar;

// The suite's online documentation page "Operation", opened by Ctrl+click on Help.
inline constexpr char kWikiAddress[] = "https://quorrel.example.org/wiki/Operation";

// The main window: the program's start-up (Form_Load), its one terminate
// sequence (Form_QueryUnload, Form_Unload), the mode switch and the layout,
// and the controls and timers that the other subsystems reach. The mode
// selector, the frequency boxes, the QSO fields, the clock timers and the
// transmit pane are areas below, each owning its controls, timers, state and
// wiring; what the other subsystems call stays here as a thin procedure.
class MorvaneMain : public QMainWindow
{
    Q_OBJECT

public:
    static MorvaneMain &instance();
    static MorvaneMain *loaded();
    // Destroys the one instance without any shutdown (tests, the program's end).
    static void unload();

    // What the start-up's component checks load: the multimedia control and
    // the serial layer's window. Null restores the built-in check, which has
    // nothing to register and loads PTTComm.
    static void installStartupComponents(common::ComponentEnvironment *multimediaControl,
                                         common::ComponentEnvironment *serialControl);

    // --- Start-up ---------------------------------------------------------------
    void Form_Load();
    bool GetMorvaneInitialized() const;
    qint16 GetMainWindowState() const;
    void SetMainWindowState(qint16 state); // 0 normal, 1 minimised, 2 maximised
    void RestoreMainWindowState();

    // --- Shutdown ---------------------------------------------------------------
    // Cancel 1 keeps the window open. Every reason runs the same sequence.
    void Form_QueryUnload(qint16 &Cancel,
                          platform::CloseReason reason = platform::CloseReason::User);
    // A close that reaches Form_QueryUnload with the reason given.
    void closeFor(platform::CloseReason reason);
    void Form_Unload(qint16 &Cancel);
    void ShutdownTimer_Timer();
    void MMTTYEndTimer_Timer();

    // --- Transmit idle timeout, which the transceivers extend -------------------
    void ExtendIdleTimer();

    // --- Operating modes ----------------------------------------------------------
    void SetCurrentMode(qint16 theMode);
    void SetPrevMode(qint16 theMode);
    qint16 GetCurrentMode() const;
    void SetStartEnabled(bool Value);
    bool GetModeButtonClickInProgress() const;
    QString GetCurrentOperatingMode() const;
    void SetCurrentOperatingMode(const QString &OpMode);
    void ModeButton_Click(qint16 Index);
    bool ModeIsPSK() const;
    bool ModeIsRTTY() const;
    // Empty when no mode button is set.
    std::optional<bool> AnybodyTransmitting();
    void UpdateWindowSizeForMode();
    void RestoreFocus();
    // Both splitter bars' mouse pointer: 7 north-south sizing, 0 the default.
    void setSplitterMousePointer(qint16 pointer);

    // --- Layout per mode, splitters, help, configuration window and focus ---------
    // Layout transitions: each sets the window's outer height for the new
    // mode's family and runs the layout engine once.
    void RTTYPSK();
    void DisplayFromCW();
    void DisplayFromPhone();
    void CWFromDisplay();
    void CWFromPhone();
    void CWfromCWDisplay();
    void CWDisplayfromCW();
    void PhoneFromDisplay();
    void PhoneFromCW();
    qint32 PanelessCWWindowHeight(); // twips
    qint32 PhoneWindowHeight();      // twips
    // y is the pointer's position inside the bar, in twips.
    void SplitterMove(qint16 index, qint32 y);
    void Splitter_MouseDown(qint16 index, qint16 button, qint16 shift, qint32 x, qint32 y);
    void Splitter_MouseMove(qint16 index, qint16 button, qint16 shift, qint32 x, qint32 y);
    void Splitter_MouseUp(qint16 index, qint16 button, qint16 shift, qint32 x, qint32 y);
    void Form_Resize();
    void ResizeKeyboardCmd_Click();
    void HelpCmd_MouseDown(qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void HelpCmd_Click();
    void SetupCmd_Click();
    void ShowConfig(qint16 tab);
    void RestoreFocusAfterClear();
    // The window's outer (frame) height in twips, and setting it.
    qint32 outerHeightTwips() const;
    void setOuterHeightTwips(qint32 twips);

    std::array<QGroupBox *, 1> QSOInfoFrame{}; // "QSO info"
    QGroupBox *MacroFrame = nullptr;           // "Macros"
    QGroupBox *ReceiveFrame = nullptr;         // "PSK31 receive"
    QGroupBox *CWReceiveFrame = nullptr;       // "CW receive"
    QGroupBox *PhoneReceiveFrame = nullptr;    // "Phone receive"
    psk::PictureBox *Waterfall = nullptr;      // the tuning display
    psk::PictureBox *Frequency = nullptr;      // its frequency scale
    psk::PictureBox *FreqMarkers = nullptr;    // the channel-marker strip
    std::array<QTextEdit *, common::kReceivePaneCount> Display{}; // receive panes
    // The panes' ID boxes: the pane's number drawn on its receive colour.
    std::array<QLabel *, common::kReceivePaneCount> PanelID{};
    std::array<SplitterBar *, 2> Splitter{};   // bar 0 between panes 0 and 1, bar 1 below
    QLineEdit *Callsign = nullptr;
    QLineEdit *RXSerialNumber = nullptr;
    QPushButton *BeginCmd = nullptr;
    std::array<QPushButton *, 5> AudioCmd{};   // QSO audio buttons
    QPushButton *ResizeKeyboardCmd = nullptr;  // transmit-pane lines
    QPushButton *HelpCmd = nullptr;            // "Help"
    QPushButton *SetupCmd = nullptr;           // "Config"
    // The frames and controls the window's design adds around the QSO info
    // panel and in the RTTY, CW and Phone rows; their work is their modes'.
    QGroupBox *XcvrFreqFrame = nullptr;             // "Xcvr Freq"
    QGroupBox *LayoutFrame = nullptr;               // "Layout"
    std::array<QPushButton *, 4> LayoutSelector{};  // "1" to "4"
    QGroupBox *RTTYReceiveFrame = nullptr;          // "RTTY receive"
    QGroupBox *RTTYTransmitFrame = nullptr;         // "RTTY transmit"
    QGroupBox *CWTransmitFrame = nullptr;           // "CW transmit"
    QGroupBox *PhoneTransmitFrame = nullptr;        // "Phone transmit"
    QPushButton *RTTYStopCmd = nullptr;             // "Stop"
    QPushButton *RTTYAbortCmd = nullptr;            // "Abort"
    QPushButton *RTTYIdCmd = nullptr;               // "CW ID"
    QLabel *RTTYIdLabel = nullptr;                  // "F3"
    QCheckBox *RTTYTXInvCheck = nullptr;            // "Reverse"
    QCheckBox *RTTYRXInvCheck = nullptr;            // "Reverse"
    QComboBox *RTTYXmitPaneCombo = nullptr;         // "", "S", "X"
    QLabel *RTTYXmitPaneLabel = nullptr;            // "QSO"
    QPushButton *CWAbortCmd = nullptr;              // "Abort"
    QLabel *CWReceiveFreq = nullptr;                // kHz
    QPushButton *PhoneStopCmd = nullptr;            // "Stop"
    QPushButton *PhoneAbortCmd = nullptr;           // "Abort"
    QLabel *PhoneReceiveFreq = nullptr;             // kHz

    std::array<bool, 2> SplitterDragging{};
    std::array<qint32, 2> SplitterTop{}; // twips
    qint16 HelpCmdShift = 0;             // 1 Shift, 2 Ctrl, 4 Alt at the last press on Help

    // --- Procedures of other subsystems that live on the main window -----------
    // Each is defined in its subsystem's folder (MorvaneMain*.cpp there); those
    // not filled yet record their calls until their subsystems fill them.
    void ShutdownAudioRecording();
    void InitializeAudio();
    void HandleQSOLabelTimer();
    void HandleSendkeyTimer();
    void LockPane(qint16 pane);
    void UnlockPane(qint16 pane);
    void SetAltDisplayFlag(bool value);
    void UpdateOutgoingSpot();
    void TerminateRepeatMacro();
    // Continues a repeating macro once a transmitter is back in receive.
    void CheckRepeatMacro();
    void PSKSplitCheck_Click();
    void Display_DblClick(qint16 Index);
    void popClearAll_Click();
    void popEqualize_Click();
    void DoSingleControlClick();
    // Restarts (true) or stops the archive's timestamp timer.
    void SetAutoArchiveTimeStamp(bool flag);
    void IDCmd_Click();
    void NextSignalCmd_Click();
    void PrevSignalCmd_Click();
    void SetTXFreqFromRXFreqCmd_Click();
    void UpdateTuningDisplayHeightArrows();
    void MacroCmd_Click(qint16 index);
    // Runs macro slot 0-35 the given number of times.
    void ExecuteMacro(qint16 slot, qint16 repetitions);
    void MacroLoopTimer_Timer();
    void SetMacroFocusChange(bool flag, const QString &item);
    void ClearQSOInfoCmd_Click();
    // As if the callsign had been typed into the Callsign box and entered.
    void ProcessCallsignEnter(bool clearQSOInfo);
    void WPMUpCmd_Click();
    void WPMDownCmd_Click();
    void WPMUp2();
    void WPMDown2();
    void WPMUpCmd_MouseDown(qint16 shift);
    void WPMDownCmd_MouseDown(qint16 shift);
    // The CW speed box's change: the speed goes to the CW module.
    void WPM_Change();
    // What the suite links' spot directives reach: the Log button's press,
    // which logs the current pane's QSO (Ctrl forces the eQSL upload, Alt the
    // LoTW upload). Recorded until the panel's work fills it.
    void LogCmd_MouseDown(qint16 button, qint16 shift, qint32 x, qint32 y);

    // Suite-link handlers: the frequency boxes' changes, which the
    // configuration window repeats, and the lookup fields.
    void QSOFrequency_Change();
    void XCVR_RXFreq_Change();
    void LookupField_Change(int index);

    // --- QSO field shortcuts, which the keyboard handlers reach -----------------------
    bool Navigate(qint16 KeyAscii);
    bool AltNavigate(qint16 KeyCode);

    // --- Areas: each owns its controls, timers, state and wiring -----------------
    ModeSelector modes{*this};
    FrequencyBoxes frequency{*this};
    QSOFields qsoFields{*this};
    ClockTimers clock{*this};
    TransmitPane transmit{*this};

    // --- Controls -------------------------------------------------------------------
    QPushButton *StartXmitCmd = nullptr;
    QPushButton *RTTYStartCmd = nullptr;
    QPushButton *CWStartCmd = nullptr;
    QPushButton *PhoneStartCmd = nullptr;
    std::array<QLabel *, 16> MacroCmd{};
    QLineEdit *TabTrap = nullptr;
    QComboBox *QSOPaneCombo = nullptr; // the channel made active at a netted transmit start
    QLabel *QSOStatus = nullptr;
    QPushButton *ReplayCmd = nullptr; // "W25"
    QCheckBox *TuneCheckbox = nullptr;
    QCheckBox *RTTYTuneCheck = nullptr;
    QCheckBox *PSKSplitCheck = nullptr;
    QCheckBox *CWModemImmediateTransmitCheck = nullptr;
    QCheckBox *RTTYModemImmediateTransmitCheck = nullptr;
    QPushButton *CWStopCmd = nullptr;
    QGroupBox *TuningFrame = nullptr; // "Tuning Display"
    QLabel *VerticalHeight = nullptr;
    psk::PanSlider *HorizontalPanSlider = nullptr;   // its Left is the pan in Hz
    psk::PanTrack *HorizontalPanBackground = nullptr; // the pan track
    QLineEdit *RotorHeading = nullptr;
    std::array<QLineEdit *, 18> LookupField{};
    QPushButton *LogCmd = nullptr;
    QPushButton *LookupCmd = nullptr;
    QPushButton *SpotCmd = nullptr;
    QPushButton *OptimalOffsetCmd = nullptr;
    QPushButton *RTTYOptimalOffsetCmd = nullptr;
    // The partners' items behind two of those boxes.
    platform::DdeLink *LookupField13Link = nullptr; // the antenna path
    platform::DdeLink *RotorHeadingLink = nullptr;
    // LotW and eQSL membership; a change writes "Y" or "A" (or "") into
    // LookupField(4) or (5) and repaints the callsign's background.
    QCheckBox *LotWMemberCheck = nullptr;
    QCheckBox *eQSLMemberCheck = nullptr;
    void LotWMemberCheck_Click();
    void eQSLMemberCheck_Click();
    // The callsign's background from LookupField(4) and (5) and the spot colours.
    void UpdateLotWeQSLParticipation();
    void createMembershipControls();
    // Transmit frequencies (kHz) of the RTTY, CW and Phone panels; the PSK
    // panel's is TXFreq.
    QLabel *RTTYXmitFreq = nullptr;
    QLabel *CWTransmitFreq = nullptr;
    QLabel *PhoneTransmitFreq = nullptr;
    // The CW and RTTY panels' controls that the transceiver's reports reach;
    // made in src/cw/.
    QLineEdit *WPM = nullptr;           // CW speed, words per minute
    QCheckBox *CWTuneCheck = nullptr;   // key down for tuning
    QCheckBox *MMTTYNet = nullptr;      // "net"
    // "PTT": mirrors the CW tab's "assert PTT during CW"; enabled with that
    // tab's PTT frame.
    QCheckBox *MainCWPTTCheck = nullptr;
    void MainCWPTTCheck_Click();
    // The CW panel's keying-path controls, which the keying mode shows, hides
    // and enables; made in src/cw/.
    QLabel *CWModemImmediateTransmitLabel = nullptr; // "cmd", beside its box
    QCheckBox *CWWinKeySpeedPotCheck = nullptr;      // ticked: the keyer chip's pot sets the speed
    QLabel *WinKeyPotLabel = nullptr;
    QPushButton *WPMUpCmd = nullptr;
    QPushButton *WPMDownCmd = nullptr;
    QFrame *CWLED = nullptr; // the key indicator: green key down, black key up
    void CWWinKeySpeedPotCheck_Click();


    // --- Timers -----------------------------------------------------------------------
    QTimer AnnounceDequeueTimer;
    QTimer MMTTYAutoStopTimer;
    QTimer AutoArchiveTimestampTimer;
    QTimer CallLostFocusTimer;
    QTimer MonitorTimer;
    QTimer DisplayQueueTimer;
    QTimer MMTTYShutdownTimer;
    QTimer MMTTYSuspendTimer;
    QTimer RTTYModemShutdownTimer;
    QTimer MMTTYEndTimer;
    QTimer MMTTYKickoffTimer;
    QTimer MMTTYSendStopTimer;
    QTimer MMTTYDefaultFreqTimer;
    QTimer MMTTYInitTimer;  // 1 ms, one-shot
    QTimer MMTTYCharTimer;  // 1 ms, one-shot
    QTimer MMTTYLevelTimer; // 1 ms, one-shot
    QTimer SingleControlClickTimer;
    QTimer MacroLoopTimer;
    QTimer SelectMMTTYProfileTimer;
    QTimer ToolTipTimer;
    QTimer PSKOptRestoreTimer;
    QTimer ShutdownTimer;

    // --- State --------------------------------------------------------------------------
    bool MorvaneInitialized = false;
    qint16 MainWindowState = 0;
    qint16 CaptionHeight = 0;   // twips
    bool ResizeGuard = false;   // the resize handler does nothing while set
    qint16 PrevWindowState = 0; // as the resize handler last saw it
    bool ExternalShutdownFlag = false;
    bool ShuttingDown = false;
    bool MacroInProgress = false;
    bool AbortMacroFlag = false;
    bool RepeatMacroActive = false;
    bool EditMacroGesture = false;
    bool MacroFocusChange = false;
    QString MacroFocusItem;
    qint16 WPMShift = 0; // 2 after a Ctrl-click on a WPM button
    std::array<bool, 4> PaneCharTimerBusy{};
    std::array<bool, common::kReceivePaneCount> RTTYPaneLocks{}; // by common::RttyPane
    bool CWPaneLock = false;
    qint16 macroToolTipSlot = -1; // the macro button whose tooltip is pending
    float PanDragOffset = -1.0f;  // -1: no drag of the tuning display
    float PanSliderRatio = 0.0f;  // the slider's width over the track's
    float MaxDisplayFreq = 4000.0f; // Hz

    // --- The PSK transceiver's controls, engine timers and their handlers ------------
    // Made, wired and handled in src/psk/ (the character timers' handler in
    // src/display/).
    // The handle under which the engine's posted messages reach this window.
    platform::WindowHandle windowHandle() const { return m_windowHandle; }
    QGroupBox *TransmitFrame = nullptr;   // "PSK transmit"
    QLabel *ReceiveStatus = nullptr;      // red while the engine reports trouble
    QLabel *RcvIMD = nullptr;             // the active channel's IMD, dB
    QLabel *PeakIMD = nullptr;            // the highest IMD since the reset
    QPushButton *ResetIMDcmd = nullptr;   // "X"
    QWidget *IMDShading = nullptr;        // the IMD readings' background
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
    void CharTimer_Timer(qint16 index);
    void ResetIMDcmd_Click();
    // The PSK panel's broadband box, AFC label and modulation switch, which
    // the configuration window's PSK and Broadband Decode tabs reach.
    QCheckBox *BroadBandDecodeCheck = nullptr; // "BBD"
    QLabel *BBDLabel = nullptr;                // "BBD"
    QLabel *PSKAFCLabel = nullptr;             // "AFC": red at the Doppler limit
    QPushButton *SwitchModulationCmd = nullptr; // "~"
    // Sets the configuration window's broadband box to this one's value.
    void BroadBandDecodeCheck_Click();

    // --- PSK transmit, PTT, identification and the receive channels' controls ---------
    // Made, wired and handled in src/psk/MorvaneMainPSKXcvr.cpp.
    QLabel *TXFreq = nullptr;                    // transmit RF frequency, kHz
    QLabel *RXFreq = nullptr;                    // the active channel's RF frequency, kHz
    QPushButton *StopTransmitCmd = nullptr;      // "Stop"
    QPushButton *AbortTransmitCmd = nullptr;     // "Abort"
    QPushButton *IDCmd = nullptr;                // "CW ID"
    QPushButton *NextSignalCmd = nullptr;        // the next signal above
    QPushButton *PrevSignalCmd = nullptr;        // the next signal below
    QCheckBox *RcvAFCEnabledCheckbox = nullptr;  // the active channel's AFC
    QLabel *RcvSquelchThresholdDisplay = nullptr; // the active channel's squelch threshold
    QLabel *SignalStrengthLabel = nullptr;
    psk::PictureBox *SignalStrengthControl = nullptr; // level bar and squelch mark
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
    // The frequency labels' change handlers, which publish them (MorvaneMainPSKOffsets.cpp).
    void RXFreq_Change();
    void TXFreq_Change();

    // --- Optimal offsets, split, "Set Freq", the net lock and the publishing of the ---
    // --- RF frequencies. Made, wired and handled in src/psk/MorvaneMainPSKOffsets.cpp. --
    QPushButton *SetTXFreqFromRXFreqCmd = nullptr; // "Set Freq"
    QLabel *QSOPaneLabel = nullptr;                // "QSO", beside QSOPaneCombo
    qint16 PSKOptShift = 0;        // 1 Shift, 2 Ctrl, 4 Alt at the last press on "Opt"
    bool SplitClickByMouse = false; // between a press and its release on "split"
    double LastRXFreq = 0;          // kHz, the receive RF frequency published last
    double LastTXFreq = 0;          // kHz, the transmit RF frequency published last
    void OptimalOffsetCmd_MouseDown(qint16 shift);
    void OptimalOffsetCmd_Click();
    void PSKSplitCheck_MouseDown();
    void PSKSplitCheck_MouseUp();
    void TXFreqLock_Click();

    // --- Receive panes: the mouse in the panes and ID boxes, the pane menu, -----------
    // --- the pane locks and the blink. Handled in src/display/. --------------------
    // Buttons 1 left, 2 right, 4 middle; shift bits 1 Shift, 2 Ctrl, 4 Alt; x and y
    // in pixels within the control.
    bool RTTYModemCharHandlerLocked() const;
    bool CWHandlerLocked() const;
    qint16 GetRightMousePane() const;
    void Display_MouseDown(qint16 Index, qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void Display_Click(qint16 Index);
    void Display_MouseUp(qint16 Index, qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void PanelID_MouseDown(qint16 Index, qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void PanelID_Click(qint16 Index);
    void popClear_Click();
    void popSave_Click();
    void popArchive_Click();
    void BlinkTimer_Timer();
    void SingleControlClickTimer_Timer();
    QCheckBox *TXFreqLock = nullptr; // "net": transmit follows the active receive channel
    qint16 RightMousePane = 0;       // the pane of the last right press without Ctrl alone
    bool PaneMenuShown = false;      // that press opened the menu or the copy window
    bool AltClick = false;           // shift at the last left or middle press: exactly Alt,
    bool CtrlClick = false;          // exactly Ctrl,
    bool CtrlAltClick = false;       // exactly Ctrl and Alt
    bool PaneWasSuspended = false;   // the pressed pane's suspension before the press
    // Per pane: the caret of the last click without selection (0 before the
    // first character) and the colour (0x00BBGGRR) of the character after it.
    std::array<qint32, common::kReceivePaneCount> ClickPosition{};
    std::array<qint32, common::kReceivePaneCount> ClickColor{};
    qint16 PanelIDShift = 0; // shift at the last press on an ID box
    bool BlinkOn = false;

    // --- The key map of the other controls, which the transmit pane owns ---------
    // Key codes are in/out: 0 swallows the key.
    void ProcessFunctionKeyDown(qint16 &KeyCode, qint16 Shift);
    void ProcessFunctionKeyUp(qint16 &KeyCode, qint16 Shift);

    QTextEdit *Keyboard = nullptr; // the transmit pane's text, placed by the layout

    // --- The display start-up's controls ------------------------------------------
    // The tuning display's height factor steps; enabled unless VerticalHeight
    // is at that end ("0.0" down, "8.0" up).
    QPushButton *VerticalHeightDownCmd = nullptr;
    QPushButton *VerticalHeightUpCmd = nullptr;

    // --- The pane archive's periodic stamp (src/display/MorvaneMainArchive.cpp) ----
    void AutoArchiveTimestampTimer_Timer();
    qint16 ArchiveTickCount = 0; // timestamp-timer ticks since the last periodic stamp

    // --- The tuning display's zoom, pan, height and mouse (src/psk/MorvaneMainTuning.cpp) ---
    // Mouse handlers take the button (1 left, 2 right), the shift mask (1 Shift,
    // 2 Ctrl, 4 Alt) and x in the control's scale units.
    QLabel *HorizontalZoom = nullptr; // "1", "2" or "4"
    QPushButton *HorizontalZoomDownCmd = nullptr;
    QPushButton *HorizontalZoomUpCmd = nullptr;
    QPushButton *HorizontalPanDownCmd = nullptr;
    QPushButton *HorizontalPanUpCmd = nullptr;
    psk::PictureBox *VectorDisplay = nullptr;
    QLabel *SignalQualityLabel = nullptr;
    QCheckBox *RcvHistoryCheckbox = nullptr;      // "Hist": the waterfall holds peaks
    QCheckBox *MMTTYNotchEnabledCheck = nullptr;  // "Notch": Alt+click sets the RTTY notch
    float HorizontalPanLimit = 0.0f;              // Hz
    void HorizontalZoom_Change();
    void HorizontalZoomDownCmd_Click();
    void HorizontalZoomUpCmd_Click();
    void HorizontalPanBackground_MouseDown(qint16 Button, qint16 Shift, float X);
    void HorizontalPanBackground_MouseMove(qint16 Button, qint16 Shift, float X);
    void HorizontalPanBackground_MouseUp(qint16 Button, qint16 Shift, float X);
    void HorizontalPanDownCmd_Click();
    void HorizontalPanUpCmd_Click();
    void VerticalHeightDownCmd_Click();
    void VerticalHeightUpCmd_Click();
    void Waterfall_MouseDown(qint16 Button, qint16 Shift, float X);
    void FreqMarkers_MouseDown(qint16 Button, qint16 Shift, float X);
    void FreqMarkers_MouseMove(qint16 Button, qint16 Shift, float X);
    void SignalStrengthControl_MouseDown(qint16 Button, qint16 Shift, float X);
    void SetHorizontalPanLimit(float limit);
    qint32 GetHorizonalPanPixelLimit() const; // bins: 0, 512 or 768
    void SetMaxDisplayFreq(float frequency);
    // Least form until the macro explanations' work fills it.
    void ResetMacroToolTipForm();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Layout: the resize handler runs on size and window-state changes.
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    MorvaneMain();
    void createControls();
    void createSuiteLinkControls();
    void createTimers();
    void connectSignals();
    void createPSKControls();
    void createPSKPanelSettingControls();
    void createPSKXcvrControls();
    void connectPSKTimers();
    void createPSKOffsetControls();
    void createCWPanelControls();
    void createTuningControls();
    bool *paneLock(qint16 pane);
    void createPaneControls();
    void initialState();
    void setUpTimers();
    void applyWindowState(qint16 state);
    void startModule();
    // Layout, splitters, help and focus.
    void createLayoutControls();
    // Design places of the controls the other areas make without one, once all exist.
    void placeDesignedControls();
    void flowIntoRows(QGroupBox *frame, std::initializer_list<QWidget *> keep);
    // The designed places of the controls around the QSO info panel, of the
    // macro buttons and of the RTTY, CW and Phone rows.
    void placeRightOfPanel();
    void placeMacroButtons();
    void createModeRows();
    qint32 layoutSwitchBegin();
    void layoutSwitchEnd(qint32 rememberedState, bool letEventsRun, bool guardLayout,
                         bool restoreFocus);
    qint32 stackedHeight(const QWidget *receiveFrame) const;
    bool cwPaneOn() const;
    bool tuningDisplayShown() const;
    qint64 tuningDisplayTwips(bool psk, bool rtty) const;

    // The operating-mode switch's parts.
    struct SwitchProgress;
    void runModeSwitch(qint16 Index, SwitchProgress &progress);
    bool switchIntoPSK(qint16 mode, SwitchProgress &progress);
    bool switchIntoRTTY(bool startCancelled, SwitchProgress &progress);
    bool switchIntoCW(SwitchProgress &progress);
    void leaveRTTYWhenSuspended(void (*startOnSuspension)());
    bool switchIntoPhone(SwitchProgress &progress);
    void layOutForNewFamily();

    // The terminate sequence under its path; runs once per run of the program.
    void terminate(bool queryUnload, qint16 &Cancel);
    void runTerminateSequence(bool queryUnload, qint16 &Cancel);
    void decideEnd(bool queryUnload, qint16 Cancel);

    bool m_delayedTransmission = false; // the macro runner's delayed start
    bool m_terminated = false;  // the terminate sequence has run
    platform::CloseReason m_closeReason = platform::CloseReason::User; // of the close under way
    bool m_engineAlive = false; // the RTTY engine ran when it did
    int m_engineWaitTicks = 0;  // MMTTYEndTimer ticks since then
    bool m_deferredIntoPSK = false;       // the waiting start is PSK's, whose layout is in place
    platform::WindowHandle m_windowHandle = 0;
};

} // namespace mainwindow
