#pragma once

#include "qsoinfo/PaneFields.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QTimer;
class QWidget;

namespace platform {
class DdeLink;
}

namespace tuning {
class TuningPanel;
}

namespace display {

class ReceivePanes;

// A frame of another area that the layout stacks: where it stands, and its
// top moved to the layout's. Until the shell sets them it stands nowhere.
struct AreaFrame
{
    std::function<QRect()> geometry = [] { return QRect(); };
    std::function<void(int top)> setTop = [](int) {};
};

// The main window's own controls that the display places, colours, captions
// and fills. All null until the shell hands them down.
struct ShellControls
{
    QWidget *window = nullptr;
    // The transmit pane and the two buttons beside it.
    QTextEdit *keyboard = nullptr;
    QPushButton *clearXmitPaneCmd = nullptr;
    QPushButton *resizeKeyboardCmd = nullptr;
    // The frames and buttons the layout stacks around the receive panes.
    QGroupBox *qsoInfoFrame = nullptr;
    QGroupBox *receiveFrame = nullptr; // PSK's receive frame
    QWidget *xcvrFreqFrame = nullptr;
    QWidget *layoutFrame = nullptr;
    QWidget *setupCmd = nullptr;
    QWidget *helpCmd = nullptr;
    std::array<QWidget *, 2> splitters{};
    QWidget *modeFrame = nullptr;
    QLabel *modeLabel = nullptr;
    AreaFrame macroFrame;
    AreaFrame pskTransmitFrame;
    AreaFrame rttyTransmitFrame;
    AreaFrame rttyReceiveFrame;
    AreaFrame cwTransmitFrame;
    AreaFrame cwReceiveFrame;
    AreaFrame phoneTransmitFrame;
    AreaFrame phoneReceiveFrame;
    // The receive panes' menu.
    QMenu *paneMenu = nullptr;
    QAction *popClear = nullptr;
    QAction *popSave = nullptr;
    QAction *popArchive = nullptr;
    QAction *popEqualize = nullptr;
    QAction *popPaste = nullptr;
    QAction *popTransmit = nullptr;
    QAction *popSep4 = nullptr;
    QAction *popXclear = nullptr;
    // The frequency boxes.
    QLineEdit *qsoFrequency = nullptr;
    platform::DdeLink *qsoFrequencyLink = nullptr;
    QComboBox *bandCombo = nullptr;
    // The QSO fields.
    QLabel *qsoStatus = nullptr;
    QLineEdit *callsign = nullptr;
    QLineEdit *rxSerialNumber = nullptr;
    QLineEdit *timeZone = nullptr; // the lookup's time-zone field
    QLineEdit *operatorName = nullptr;
    QLineEdit *qth = nullptr;
    QLineEdit *rstReceived = nullptr;
    QLineEdit *rstSent = nullptr;
    QLineEdit *gridSquare = nullptr;
    QLineEdit *notes = nullptr;
    QComboBox *qslMessage = nullptr;
    QComboBox *lookupState = nullptr;
    QComboBox *lookupProvince = nullptr;
    QComboBox *lookupDXCCPrefix = nullptr;
    QLineEdit *lookupIOTA = nullptr;
    QComboBox *lookupCont = nullptr;
    QLineEdit *via = nullptr;
    QComboBox *antPathCombo = nullptr;
    QLineEdit *prevQSOs = nullptr;
    QLineEdit *lastQSOInfo = nullptr;
    QLabel *dupFlag = nullptr;
    QLabel *localTimeLabel = nullptr;
    QPushButton *stopCmd = nullptr;
    QPushButton *adjustQSOInfoCmd = nullptr;
    QPushButton *notesFlipCmd = nullptr;
    // The QSO fields' captions, by log field.
    std::vector<QLabel *> fieldLabels;
};

// What the display asks of the main window and of the modes above it. Each
// hook does nothing, or answers a neutral value, until the shell sets it.
struct ShellLinks
{
    // --- The main window -------------------------------------------------------
    // The main window's controls; reaching them builds the window.
    std::function<ShellControls()> controls = [] { return ShellControls{}; };
    // True while the main window exists; asking builds nothing.
    std::function<bool()> windowLoaded = [] { return false; };
    // The main window's receive panes.
    std::function<ReceivePanes *()> panes = [] { return static_cast<ReceivePanes *>(nullptr); };
    std::function<tuning::TuningPanel *()> tuningPanel = [] {
        return static_cast<tuning::TuningPanel *>(nullptr);
    };
    std::function<void()> restoreFocus = [] {};
    // The window's state as the settings keep it (0 normal, 1 minimised,
    // 2 maximised), and the main window's remembered one restored.
    std::function<qint16()> mainWindowState = [] { return qint16(0); };
    std::function<void(qint16)> setMainWindowState = [](qint16) {};
    std::function<void(qint16)> rememberMainWindowState = [](qint16) {};
    std::function<void()> restoreMainWindowState = [] {};
    // The window's outer height, twips.
    std::function<qint32()> outerHeightTwips = [] { return qint32(0); };
    std::function<void(qint32)> setOuterHeightTwips = [](qint32) {};
    std::function<qint32()> panelessCWWindowHeight = [] { return qint32(0); };
    // The window that offers a selection to the QSO fields; asking builds it.
    std::function<QWidget *()> copyWindow = [] { return static_cast<QWidget *>(nullptr); };
    std::function<bool()> morvaneInitialized = [] { return false; };
    std::function<void(qint16)> setSplitterMousePointer = [](qint16) {};
    // The QSO info panel's controls as designed, row by row from left to right.
    std::function<std::vector<QWidget *>()> qsoPanelControls = [] {
        return std::vector<QWidget *>{};
    };
    // The shell's windows whose explanations the display keeps, in the order
    // saved: macros, macro editor, monitor, heard. Asking creates them hidden.
    std::function<std::array<QWidget *, 4>()> tooltipWindows = [] {
        return std::array<QWidget *, 4>{};
    };

    // --- The modes and their selector ------------------------------------------
    std::function<bool()> modeIsPSK = [] { return false; };
    std::function<bool()> modeIsRTTY = [] { return false; };
    std::function<bool(qint16)> isMode = [](qint16) { return false; };
    std::function<qint16()> currentMode = [] { return qint16(-1); };
    // The selector's button, selected without more.
    std::function<void(qint16)> selectModeButton = [](qint16) {};
    std::function<qint16()> selectedModeButton = [] { return qint16(-1); };
    std::function<void(qint16)> setCurrentMode = [](qint16) {};
    std::function<void(qint16)> setPrevMode = [](qint16) {};
    std::function<std::optional<bool>()> anybodyTransmitting = [] {
        return std::optional<bool>(false);
    };
    std::function<void(bool)> showMacroBank = [](bool) {};
    // The pane menu's clearing of the transmit pane.
    std::function<void()> clearTransmitPane = [] {};
    std::function<qint32()> pasteStart = [] { return qint32(0); };
    std::function<void()> stopKeyDownTimer = [] {};
    std::function<void(bool)> setAltDisplayFlag = [](bool) {};

    // --- PSK ------------------------------------------------------------------------
    std::function<QString()> pskReceiveModulationName = [] { return QString(); };
    std::function<void(qint16)> setPskVariant = [](qint16) {};
    std::function<qint16()> pskActiveChannel = [] { return qint16(0); };
    std::function<void(qint16, bool)> setPskPaneEnabled = [](qint16, bool) {};
    std::function<void()> initializeWaterfallSpectrum = [] {};
    // The band the tuning display highlights; "" none.
    std::function<void(const QString &)> setPskBand = [](const QString &) {};
    // The net box and its neighbours name the current pane's channel.
    std::function<void(const QString &, bool)> showPskNetChannel = [](const QString &, bool) {};
    // Starts the pane's character timer when its channel holds characters.
    std::function<void(qint16)> startPskDrain = [](qint16) {};
    std::function<void(qint16, bool)> selectPskChannel = [](qint16, bool) {};
    std::function<bool()> pskNetLocked = [] { return false; };
    // The pane selector of the QSO shows the active channel.
    std::function<void()> showActiveChannelInPaneCombo = [] {};
    std::function<bool()> pskTransmitting = [] { return false; };
    std::function<void(qint16)> pskTransmitCharacter = [](qint16) {};
    std::function<void()> pskStartTransmit = [] {};
    std::function<void()> pskAbortTransmit = [] {};

    // --- RTTY -----------------------------------------------------------------------
    std::function<qint32()> mmttyEnable = [] { return qint32(0); };
    std::function<qint32()> rttyModemEnable = [] { return qint32(0); };
    std::function<bool()> mmttyEnabled = [] { return false; };
    std::function<bool()> rttyModemEnabled = [] { return false; };
    std::function<bool()> sorrelinEnabled = [] { return false; };
    // The receive pane of the engine, the modem, the decoder.
    std::function<qint16()> mmttyPane = [] { return qint16(-1); };
    std::function<qint16()> rttyModemPane = [] { return qint16(-1); };
    std::function<qint16()> sorrelinPane = [] { return qint16(-1); };
    std::function<void(const QString &)> setRttyBand = [](const QString &) {};
    std::function<void()> updateRttyFreqPos = [] {};
    std::function<void(qint16)> startRttyDrain = [](qint16) {};
    // RTTY's transmit-pane selector shows, with a pane chosen.
    std::function<bool()> rttyTransmitPaneChosen = [] { return false; };
    std::function<qint16()> rttyActiveChannel = [] { return qint16(0); };
    std::function<void(qint16)> selectRttyChannel = [](qint16) {};
    std::function<bool()> rttyTransmitting = [] { return false; };
    std::function<bool()> rttyImmediateTransmit = [] { return false; };
    std::function<void(qint16)> rttyTransmitCharacter = [](qint16) {};
    std::function<void()> rttyStartTransmit = [] {};
    std::function<void()> rttyAbortTransmit = [] {};

    // --- CW -------------------------------------------------------------------------
    std::function<void()> cwDequeue = [] {};
    std::function<bool()> cwTransmitting = [] { return false; };
    std::function<bool()> cwImmediateTransmit = [] { return false; };
    std::function<bool(const QString &)> cwTransmitTrigger = [](const QString &) { return false; };
    std::function<void(const QString &)> cwTransmitCharacters = [](const QString &) {};
    std::function<void()> cwStartTransmit = [] {};

    // --- The QSO info panel and the log ---------------------------------------------
    std::function<void()> processCallsignEnter = [] {};
    // The QSO fields of the current pane, kept while another pane is current.
    std::function<qsoinfo::PaneContext()> saveQSOContext = [] { return qsoinfo::PaneContext{}; };
    std::function<void(const qsoinfo::PaneContext &)> restoreQSOContext =
        [](const qsoinfo::PaneContext &) {};
    // Builds the panel's row-enable boxes, which the QSO info code reads.
    std::function<void()> loadQSOInfoRows = [] {};
    std::function<bool(qint16)> qsoInfoRowShown = [](qint16) { return false; };
    // Ticks or clears a row's box, as the operator would.
    std::function<void(qint16, bool)> showQSOInfoRow = [](qint16, bool) {};
    // A user-defined field shown as a list.
    std::function<bool(qint16)> udfListStyle = [](qint16) { return false; };
    std::function<qint16(qint16)> qsoInfoRowOf = [](qint16) { return qint16(0); };
    std::function<qint16(qint16)> qsoStatus = [](qint16) { return qint16(0); };
    std::function<std::optional<QDateTime>(qint16)> qsoStartTime = [](qint16) {
        return std::optional<QDateTime>();
    };
    std::function<std::optional<QDateTime>(qint16)> qsoStopTime = [](qint16) {
        return std::optional<QDateTime>();
    };
    std::function<void(qint16)> continueQSO = [](qint16) {};
    std::function<void()> clearCallsignDependentInfo = [] {};
    std::function<bool(qint16)> logFieldError = [](qint16) { return false; };
};

void setShellLinks(ShellLinks links);
const ShellLinks &shellLinks();

} // namespace display
