#pragma once

// Each subsystem's controls, timers, state and handlers on this window are an
// area class in that subsystem's folder, held here by pointer so that a
// change to one rebuilds its folder and this window only. A control or
// procedure named on the main form keeps its name as a member of the area
// that owns it (main.psk().TXFreq, main.tuning().Waterfall,
// main.panes().Display[i]): one grep for the name still finds it.

#include "common/SharedTypes.h"
#include "mainwindow/ClockTimers.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/ModeSelector.h"
#include "mainwindow/QSOFields.h"
#include "mainwindow/TransmitPane.h"
#include "platform/SystemClose.h"
#include "platform/WindowMessages.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace common {
class ComponentEnvironment;
}

namespace cw {
class CwPanel;
}

namespace display {
class ReceivePanes;
}

namespace logging {
class LoggingPanel;
}

namespace macros {
class MacroPanel;
}

namespace phone {
class PhonePanel;
}

namespace platform {
class DdeLink;
}

namespace rtty {
class RttyPanel;
}

namespace qsoinfo {
class QSOInfoPanel;
}

namespace psk {
class PskPanel;
}

namespace tuning {
class TuningPanel;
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
    ~MorvaneMain() override;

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
    // The macros' "focus: " targets: "call", "rst_sent", "rst_rcvd" and
    // "transmit_pane"; false for any other, which moves nothing. A field
    // that cannot take the focus leaves it where it was.
    bool focusMacroTarget(const QString &target);
    // Empties the transmit pane and puts the caret at its start, new text
    // in the colour of text waiting to go.
    void clearTransmitPaneText();
    // A macro's echo: appended in the transmit pane's text colour, the caret
    // after it.
    void echoToTransmitPane(const QString &text);
    QString transmitPaneText() const;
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

    std::array<QGroupBox *, 2> QSOInfoFrame{}; // "QSO info"; "Lookup", never shown
    QGroupBox *ReceiveFrame = nullptr;         // "PSK31 receive"
    std::array<SplitterBar *, 2> Splitter{};   // bar 0 between panes 0 and 1, bar 1 below
    QLineEdit *Callsign = nullptr;
    QLineEdit *RXSerialNumber = nullptr;
    QPushButton *BeginCmd = nullptr;
    std::array<QPushButton *, 5> AudioCmd{};   // QSO audio buttons
    QPushButton *ResizeKeyboardCmd = nullptr;  // transmit-pane lines
    QPushButton *HelpCmd = nullptr;            // "Help"
    QPushButton *SetupCmd = nullptr;           // "Config"
    // The frames and controls the window's design adds around the QSO info
    // panel.
    QGroupBox *XcvrFreqFrame = nullptr;             // "Xcvr Freq"
    QGroupBox *LayoutFrame = nullptr;               // "Layout"
    std::array<QPushButton *, 4> LayoutSelector{};  // "1" to "4"
    // Selects the QSO info panel's saved layout n (0 to 3).
    void LayoutSelector_Click(qint16 n);
    // Button n's tooltip names the layout's notes.
    void setLayoutSelectorNotes(qint16 n, const QString &notes);

    std::array<bool, 2> SplitterDragging{};
    std::array<qint32, 2> SplitterTop{}; // twips
    qint16 HelpCmdShift = 0;             // 1 Shift, 2 Ctrl, 4 Alt at the last press on Help

    // --- Procedures of other subsystems that live on the main window -----------
    // Each is defined in its subsystem's folder (MorvaneMain*.cpp there); those
    // not filled yet record their calls until their subsystems fill them.
    void HandleSendkeyTimer();
    void SetAltDisplayFlag(bool value);

    // Suite-link handlers: the frequency boxes' changes, which the
    // configuration window repeats, and the lookup fields.
    void QSOFrequency_Change();
    void XCVR_RXFreq_Change();
    void LookupField_Change(int index);

    // --- QSO field shortcuts, which the keyboard handlers reach -----------------------
    bool Navigate(qint16 KeyAscii);
    bool AltNavigate(qint16 KeyCode);

    // --- Areas: each owns its controls, timers, state and wiring -----------------
    // Those of other folders are held by pointer, so that a change to one
    // rebuilds its folder and this window, not everything that includes it.
    display::ReceivePanes &panes() { return *m_panes; }
    const display::ReceivePanes &panes() const { return *m_panes; }
    psk::PskPanel &psk() { return *m_psk; }
    const psk::PskPanel &psk() const { return *m_psk; }
    tuning::TuningPanel &tuning() { return *m_tuning; }
    const tuning::TuningPanel &tuning() const { return *m_tuning; }
    cw::CwPanel &cw() { return *m_cw; }
    const cw::CwPanel &cw() const { return *m_cw; }
    rtty::RttyPanel &rtty() { return *m_rtty; }
    const rtty::RttyPanel &rtty() const { return *m_rtty; }
    phone::PhonePanel &phone() { return *m_phone; }
    const phone::PhonePanel &phone() const { return *m_phone; }
    macros::MacroPanel &macros() { return *m_macros; }
    const macros::MacroPanel &macros() const { return *m_macros; }
    qsoinfo::QSOInfoPanel &qsoInfo() { return *m_qsoInfo; }
    const qsoinfo::QSOInfoPanel &qsoInfo() const { return *m_qsoInfo; }
    logging::LoggingPanel &logging() { return *m_logging; }
    const logging::LoggingPanel &logging() const { return *m_logging; }
    ModeSelector modes{*this};
    FrequencyBoxes frequency{*this};
    QSOFields qsoFields{*this};
    ClockTimers clock{*this};
    TransmitPane transmit{*this};

    // --- Controls -------------------------------------------------------------------
    QLineEdit *TabTrap = nullptr;
    QLabel *QSOStatus = nullptr;
    QLineEdit *RotorHeading = nullptr;
    std::array<QLineEdit *, 18> LookupField{};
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

    // --- Timers -----------------------------------------------------------------------
    QTimer AnnounceDequeueTimer;
    QTimer CallLostFocusTimer;
    QTimer MonitorTimer;
    QTimer DisplayQueueTimer;
    // The close's wait for a running RTTY engine to end (the terminate
    // sequence arms it; its tick may end the program).
    QTimer MMTTYEndTimer;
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

    // The handle under which the engine's posted messages reach this window.
    platform::WindowHandle windowHandle() const { return m_windowHandle; }

    // --- The key map of the other controls, which the transmit pane owns ---------
    // Key codes are in/out: 0 swallows the key.
    void ProcessFunctionKeyDown(qint16 &KeyCode, qint16 Shift);
    void ProcessFunctionKeyUp(qint16 &KeyCode, qint16 Shift);

    QTextEdit *Keyboard = nullptr; // the transmit pane's text, placed by the layout

protected:
    void closeEvent(QCloseEvent *event) override;
    // Layout: the resize handler runs on size and window-state changes.
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void keepOnScreen();
    bool fixedHeightMode() const;
    MorvaneMain();
    void createControls();
    void createSuiteLinkControls();
    void createTimers();
    void connectSignals();
    void initialState();
    void setUpTimers();
    void applyWindowState(qint16 state);
    void startModule();
    // Layout, splitters, help and focus.
    void createLayoutControls();
    // Design places of the controls the other areas make without one, once all exist.
    void placeDesignedControls();
    // The designed places of the controls around the QSO info panel, of the
    // macro buttons and of the RTTY, CW and Phone rows.
    void placeRightOfPanel();
    void placeMacroButtons();
    // The RTTY frames take the places of PSK's, whose transmit frame's place is given.
    void createModeRows(const QRect &pskTransmit);
    qint32 layoutSwitchBegin();
    void layoutSwitchEnd(qint32 rememberedState, bool letEventsRun, bool guardLayout,
                         bool restoreFocus);
    qint32 stackedHeight(int receiveFrameHeight) const; // the mode's receive frame, pixels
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

    bool m_laidOut = false; // the first show has laid the window out
    bool m_terminated = false;  // the terminate sequence has run
    platform::CloseReason m_closeReason = platform::CloseReason::User; // of the close under way
    int m_engineWaitTicks = 0;  // MMTTYEndTimer ticks since then
    bool m_deferredIntoPSK = false;       // the waiting start is PSK's, whose layout is in place
    platform::WindowHandle m_windowHandle = 0;
    std::unique_ptr<display::ReceivePanes> m_panes;
    std::unique_ptr<psk::PskPanel> m_psk;
    std::unique_ptr<tuning::TuningPanel> m_tuning;
    std::unique_ptr<cw::CwPanel> m_cw;
    std::unique_ptr<rtty::RttyPanel> m_rtty;
    std::unique_ptr<phone::PhonePanel> m_phone;
    std::unique_ptr<macros::MacroPanel> m_macros;
    std::unique_ptr<qsoinfo::QSOInfoPanel> m_qsoInfo;
    std::unique_ptr<logging::LoggingPanel> m_logging;
};

} // namespace mainwindow
