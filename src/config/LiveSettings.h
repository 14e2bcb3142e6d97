#pragma once

// The live configuration, which the configuration window's controls hold.
// Every other subsystem reads and changes it through these functions, never
// through the window's controls. A setter sets the control, so that the
// control's change handler runs as it would for the operator's change.
// "Available" is a control's Enabled property: whether the operator can use it.

#include "common/SharedTypes.h"

#include <QColor>
#include <QString>
#include <QStringList>

class QComboBox;
class QSlider;
class QWidget;

#include <functional>

namespace config {

// --- The window ----------------------------------------------------------------
// Creates the window, hidden, when it does not exist yet.
void loadWindow();
void unloadWindow();
bool windowLoaded();
// The window itself, for placing, showing and focusing it (created when it
// does not exist yet).
QWidget &window();
bool hasTab(qint16 tab);
qint16 currentTab();
void setCurrentTab(qint16 tab);

// A check box's value: clear, ticked, or grayed (neither, as loaded from a
// stored 2).
enum class CheckValue { Clear = 0, Ticked = 1, Grayed = 2 };

// The ignore-changes bracket: between these, the window's handlers neither
// apply nor save what code sets in its controls.
void IgnoreParameterChanges();
void SaveParameterChanges();
// Runs `change` with every control of the window holding its signals, so
// that no handler runs: for tests and benches arranging a state without the
// side effects an operator's change has.
void withoutHandlers(const std::function<void()> &change);

// --- The colour dialog -------------------------------------------------------
// Opens the window's colour dialog at startColor (0x00BBGGRR) and returns the
// colour chosen; a cancel returns startColor.
quint32 chooseColor(quint32 startColor);

// --- General and Display -----------------------------------------------------
// Received zeros are shown as the slashed zero (character 216).
bool slashZero();
void setSlashZero(bool on);
bool contestMode();
void setContestMode(bool on);
bool idleTxStop(); // "terminate transmission after long idle"
void setIdleTxStop(bool on);
bool transmitPaneControlChars(); // "Send control characters from Transmit Pane"
void setTransmitPaneControlChars(bool on);
// The colour of text typed or pasted into the transmit pane.
QColor transmitPaneTextColor();
// The serial layer's version text.
QString scommVersion();
void setScommVersion(const QString &text);

// --- Suite links -------------------------------------------------------------
// The command sent to the transceiver-control application after a QSY.
QString postQsyCommand();
void setPostQsyCommand(const QString &text);
// The operating-mode table and the post-QSY command can be used exactly
// while the transceiver-control application is connected.
void setTransceiverControlConnected(bool connected);
bool opModeFrameAvailable();
bool postQsyCommandAvailable();
// The logging application's QSL messages and user-defined items can be used
// exactly while it is connected.
void setLoggerConnected(bool connected);
bool ledgerlyQslMessagesAvailable();
bool udfSetupShown();
// Relabels the data-mode rows for the transceiver's caption.
void UpdatePktDataCaption(const QString &caption);
// The operating mode (mode-button index) chosen for a transceiver mode name,
// -1 for none; a Phone row also selects the phone transceiver mode.
qint16 GetOperatingMode(const QString &mode);
// Row 0 CW ... 9 FM of the operating-mode table; "" leaves it empty.
void setOpModeSelection(qint16 row, const QString &text);

// --- Log -----------------------------------------------------------------------
// The uploads asked for when a QSO is logged.
enum class OnlineUpload { eQSL = 0, LoTW = 1, ClubLog = 2, QRZ = 3 };
bool onlineUpload(OnlineUpload service); // ticked; a grey box is not
void setOnlineUpload(OnlineUpload service, bool on);
void setOnlineUploadValue(OnlineUpload service, qint16 value); // 0, 1 or 2 (grey)

// --- PSK and the broadband monitor ------------------------------------------------
// The PTT tab's port-frame caption for the PTT mode and the current mode.
void UpdatePTTPortFrameCaption();
// The PSK transmit modulation buttons (the receive buttons have no Tune rows).
using common::PskModulation;
void setXmitModulation(PskModulation modulation);
// True when QPSK is chosen for transmitting or receiving.
bool qpskSelected();
bool monitorEnabled();
void setMonitorEnabled(bool on);
// How the tuning display marks the PSK channels.
enum class WaterfallChannelId { None = -1, Traces = 0, Markers = 1 };
WaterfallChannelId waterfallChannelId();
void setWaterfallChannelId(WaterfallChannelId id);

// --- RTTY ------------------------------------------------------------------------
bool mmttyEnabled(); // RTTY through the MMTTY engine
void setMmttyEnabled(bool on);
bool mmttyEnabledAvailable();
void setMmttyEnabledAvailable(bool available);
bool rttyModemEnabled(); // RTTY through the external modem
void setRttyModemEnabled(bool on);
bool rttyModemEnabledAvailable();
void setRttyModemEnabledAvailable(bool available);
// The external modem's model name, as the External Modem tab shows it.
QString rttyModemModel();
// The engine's own window is shown: ticked and available.
bool mmttyEngineWindowEnabled();
void setMmttyEngineWindowEnabled(bool on);
bool mmttyAutoMinimize();
void setMmttyAutoMinimize(bool on);
// The auto-format text sent before (Initial) and after (Final) the typed
// text, trimmed of blanks; empty while auto format is off.
enum class AutoFormat { Initial = 0, Final = 1 };
QString mmttyAutoFormatText(AutoFormat which);
void setMmttyAutoFormatEnabled(bool on);
void setMmttyAutoFormatChars(AutoFormat which, const QString &text);

// The RTTY and External Modem tabs, as the engine, modem and decoder modules
// load, apply and save them. The lists are handed out whole: their modules
// fill them.
enum class RttyCheck { ReverseRcv, ReverseXmit, USOS, AutoStop, AutoFormatEnable, XYDisplay,
                       XYDisplayReversed, EngineWindow, OnTop, AutoMinimize, EngineXYSize,
                       SorrelinEnabled, ModemUSOS, ModemReverseRcv, ModemReverseXmit };
bool rttyCheck(RttyCheck box);
void setRttyCheck(RttyCheck box, bool on);
bool rttyCheckAvailable(RttyCheck box);
void setRttyCheckAvailable(RttyCheck box, bool available);
enum class RttyText { Speed, Shift, AutoFormatInitial, AutoFormatFinal, ModeOffset0,
                      ModeOffset1, ModeOffset3, OptimalOffset0, OptimalOffset1,
                      ModemModeOffset0, ModemModeOffset1, ModemModeOffset3,
                      ModemOptimalOffset0, ModemOptimalOffset1, SoundCard };
QString rttyText(RttyText box);
void setRttyText(RttyText box, const QString &text);
// The speed box's text is red while it is not a number.
bool mmttySpeedRed();
void setMmttySpeedRed(bool red);
enum class RttyOption { EngineMode, ModemMode, KeyboardMode, XYQuality, FFTWidth, RcvDisplay,
                        WaterfallColor };
qint16 rttyOption(RttyOption group); // -1 with none set
// Sets the button, which runs its Click unless it was set already; a
// negative index sets none.
void selectRttyOption(RttyOption group, qint16 index);
enum class RttySlider { Gain, TraceWidth };
qint16 rttySlider(RttySlider slider);
// Range, steps and ticks, then the value (its Change writes the label).
void loadRttySlider(RttySlider slider, qint16 value);
enum class RttyList { EngineXcvrMode, ModemXcvrMode, FSKPort, Sorrelin, ModemModel, ModemSpeed,
                      ModemShift, ModemPort, ModemSpeedSel, ModemWordlenSel, ModemStopBitsSel,
                      ModemParitySel };
// `index` picks one of the four transceiver-mode lists.
QComboBox *rttyList(RttyList list, qint16 index = 0);
// The RTTY tab's FSK "Update": the engine's FSK list, then the per-radio lists.
void UpdateFSKControlCmd_Click();
// The CW tab's "external modem" option names the modem's port (0 none).
void captionCwExternalModem(qint16 port);
void MMTTYEnabled_Click();
void RTTYModemEnabled_Click();
// The "MMTTY Setup" and "MMTTY Profiles" buttons, usable while the engine runs.
void setMmttyConfigCmdsAvailable(bool available);
bool mmttyConfigCmdAvailable(qint16 index);

// --- CW --------------------------------------------------------------------------
enum class CWKeyingMode { None = -1, SerialPortRTS = 0, SerialPortDTR = 1, ParallelPort = 2,
                          XcvrCtrlApp = 3, WinKey = 4, Unused = 5, ExternalModem = 6,
                          PTTPortRTS = 7, PTTPortDTR = 8 };
CWKeyingMode cwKeyingMode();
void setCwKeyingMode(CWKeyingMode mode);
// The CW keyer's serial port list: "", then "COM1" to "COM64".
QComboBox *cwKeyerSerialPortList();
// Keying through the transceiver-control application can be chosen only
// once the transceiver says it keys CW.
bool xcvrCtrlAppKeyingAvailable();
void setXcvrCtrlAppKeyingAvailable(bool available);
// Parallel-port keying also selects the radio and keys PTT.
bool cwKeyerParallelPortRadioPTT();
void setCwKeyerParallelPortRadioPTT(bool on);
enum class CWKeyboardMode { None = -1, Character = 0, Word = 1 };
CWKeyboardMode cwKeyboardMode();
void setCwKeyboardMode(CWKeyboardMode mode);
// Typed characters start the sending: ticked and available.
bool cwAutoStart();
void setCwAutoStart(bool on);
void setCwAutoStartAvailable(bool available);
// Sending ends by itself: ticked and available.
bool cwAutoStop();
void setCwAutoStop(bool on);
void setCwAutoStopAvailable(bool available);
// The CW receive pane: shown unless clear, sized for it only when ticked.
CheckValue cwDisplayTransmittedCharacters();
void setCwDisplayTransmittedCharacters(bool on);
void setCwDisplayTransmittedCharactersAvailable(bool available);

// --- Phone -----------------------------------------------------------------------
// The transceiver mode named in Phone (the phone-mode box's text).
QString phoneXcvrMode();
void setPhoneXcvrModes(const QStringList &modes, const QString &current);
// Selects the entry equal to `mode` ignoring case, which runs its click
// handler when the selection changes; false when no entry matches.
bool selectPhoneXcvrMode(const QString &mode);
// The phone offset box's text, hertz.
QString phoneOffset();
void setPhoneOffset(const QString &hz);
// The voice messages' folder and player.
QString waveFileFolder();
void setWaveFileFolder(const QString &folder);
class MultiMedia;
MultiMedia &voicePlayer();
// "assert PTT during Phone".
bool phonePttEnabled();
void setPhonePttEnabled(bool on);

// --- Display and General tabs, as the display and the PSK transceiver load
// and save them -------------------------------------------------------------------
// The tabs' check boxes that the display loads at start-up: a box's value
// 0 or 1 (2 grayed).
enum class SetupCheck {
    SplitEnabled,
    SlashZero,
    AutoArchive,
    AutoArchiveTimestamp,
    SpotSplit,
    SpotIOTAPOTASOTAWWFF,
    WaterfallRightClickMode,
    Tooltips,
    BandSegment,
    // The Contest tab.
    ContestMode,
    GrabFocusOnSpot,
    IgnoreContestInfoIfNoContest,
    IncrementTXSerialNumber,
    // The QSO options of the Log tab.
    PresetQSLRequest,
    PresetBuro,
    PresetRST,
    ClearQSOInfoOnCapture,
    StartQSORSTRcvd,
    StartQSOOnLookup,
    QSOInfoOverwrite,
    GenerateMyQTHID,
    AutoLookup,
    LogSpecialCallsignTags,
    AutoProp,
    LocalSpotOnAcquisition,
    UseSightrellColors
};
qint16 setupCheck(SetupCheck box);
void setSetupCheck(SetupCheck box, qint16 value);
// ContestID is the Contest tab's identifier as typed or chosen; the markers
// are the tuning displays' marker frequencies 0 and 1.
enum class SetupText {
    HelpBrowser,
    ArchiveFolder,
    ContestID,
    TXSerialNumber,
    PSKMarker0,
    PSKMarker1,
    RTTYMarker0,
    RTTYMarker1
};
QString setupText(SetupText box);
void setSetupText(SetupText box, const QString &text);
// The Auto Archiving frame's caption, which also reports folder problems.
QString autoArchiveCaption();
void setAutoArchiveCaption(const QString &caption);
// Clears the archive's enable box without its change handling: the archive
// itself gives up when it cannot make its folder.
void clearAutoArchiveQuietly();
// The default transmit power of operating mode 0-5, as typed.
QString modeTransmitPower(qint16 mode);
void setModeTransmitPower(qint16 mode, const QString &text);
void setSpotGridsFormat(qint16 member);
qint16 spotGridsFormat(); // -1 with neither set
// 0 light traces on dark, 1 dark on light.
void setBackgroundOptimization(qint16 member);
qint16 backgroundOptimization(); // -1 with neither set
// Where the focus goes after a callsign is entered: 0 the transmit pane,
// 1 the RST sent item.
void setItemFocus(qint16 member);
qint16 itemFocus(); // -1 with neither set
// Fills the contest identifiers' list.
void InitializeContestCombo();
// Enables the main window's contest fields for the contest options.
void UpdateContestModeVisibility();
// The Callsign box's font to the other QSO info controls.
void PropagateQSOInfoFontMetrics();
// Refills the Display tab's previews from the panes.
void UpdateDisplayFontsColors();
// The frequency scale's font controls: name (drawn in its face), slider and label.
void setScaleFontControls(const QString &name, double sizePoints, bool bold, bool italic);
// Sub-band (0) and out-of-sub-band (1) colours of the frequency scale.
qint32 subbandColor(qint16 which);
void setSubbandColor(qint16 which, qint32 color);
// The size labels' texts: receive panes 0-2, 3 the scale; the transmit pane's.
QString sizeLabel(qint16 index);
QString keyboardSizeLabel();
// Identity: 0 station, 1 operator, 2 owner callsign, 3 the operator's first name.
QString myCallsign(qint16 index);
void setMyCallsign(qint16 index, const QString &text);
// The previews' sample texts: received in the three panes, transmitted in
// the three panes and the transmit pane.
void setTrialTexts(const QString &received, const QString &transmitted);

// --- PSK, PTT, Soundcard, Phone and Broadband Decode tabs, as their owners
// load, apply and save them ---------------------------------------------------------
enum class PskSlider { AFCLimit, SearchLimit, WaterfallGain, SpectrumGain, Clipping, Smoothing,
                       TraceWidth, SquelchSpeedSetting };
inline constexpr int kPskSliders = 8;
qint16 pskSlider(PskSlider slider);
// Sets the slider's range, steps and ticks, then its value (which runs its
// Change), and writes its value label.
void loadPskSlider(PskSlider slider, qint16 value);
// The slider itself, for benches that drive it as the operator does.
QSlider *pskSliderControl(PskSlider slider);
enum class PskOption { RcvModulation, SquelchSpeed, RcvDisplay, WaterfallColor, ChannelId,
                       XmitModulation, CWIDSpeed, PSKMode };
// The set button's index; -1 when none is set.
qint16 pskOption(PskOption group);
// Sets the button, which runs its Click unless it was set already.
void selectPskOption(PskOption group, qint16 index);
// Clears every button of the group, without any Click.
void clearPskOption(PskOption group);
enum class PskText { OptimalOffset, XmitOffset, XmitCWID, PSKOffset, ClockAdjust };
QString pskText(PskText box);
void setPskText(PskText box, const QString &text);
// 0 fast, 1 slow, the slider's 10-200 with "slider", 0 with none set.
qint16 GetReceiveSquelchSpeed();
// The squelch-speed slider and its label shown exactly with "slider".
void DisplayAppropriateSquelchControls();
qint16 RcvSquelchSpeedMaxButtonIndex();

// The PTT mode (0 none ... 4 Xcvr Ctrl App, -1 none set) and port (0 none).
qint16 pttMode();
void setPttMode(qint16 mode);
// Whether PTT option `mode` can be chosen.
bool pttModeAvailable(qint16 mode);
void setPttModeAvailable(qint16 mode, bool available);
qint16 pttPort();
void setPttPort(qint16 port);
enum class SoundList { PskRttyInput, PskRttyOutput, PhoneOutput };
// Selects the entry named `name` (ignoring case), else the entry of the
// device number; false, changing nothing, when neither is listed.
bool selectSoundDevice(SoundList list, qint16 device, const QString &name);
// The device number of the selected entry; -1 (the default) with none.
qint16 selectedSoundDevice(SoundList list);
// The list itself, entries with their device numbers as item data.
QComboBox *soundList(SoundList list);
// The selected entry's text; "" with none.
QString selectedSoundDeviceText(SoundList list);
// The RTTY demodulation channel options: 0 Mono, 1 Left, 2 Right.
QString rttyChannelCaption(qint16 channel);
// Sets the option, which runs its Click unless it was set already.
void selectRttyChannel(qint16 channel);
// The option set; -1 with none.
qint16 rttyChannel();

bool channelMonitorChecked();
void setChannelMonitorChecked(bool on);
enum class MonitorBox { AFC, SquelchLevel, StartTrigger, StopTrigger, Timeout, HeardOnceAge,
                        HeardMultipleAge };
QString monitorBox(MonitorBox box);
void setMonitorBox(MonitorBox box, const QString &text);
enum class MonitorCheck { AutoSpot, DisplayHeardText, DisplayHeardQualityStrength,
                          DisplayDXCCPrefix, AlwaysShowChannelMarkers };
bool monitorCheck(MonitorCheck box);
void setMonitorCheck(MonitorCheck box, bool on);
qint16 monitorSquelchSpeed(); // 0 fast, 1 slow
void setMonitorSquelchSpeed(qint16 speed);
qint16 textDisplayMode();
void setTextDisplayMode(qint16 mode);
// The broadband handlers that the PSK transceiver runs on entering PSK.
void MonitorEnable_Click();
void ChannelMonitorCheck_Click();

// The receive-modulation button's handler run again for the button set, as
// the settings loader needs it when the loaded button is set already.
void RcvModeButton_Click(qint16 index);

// --- Log tab, as the minilog loads, reads and saves it -----------------------------
QString minilogPathname();
void setMinilogPathname(const QString &path);
// The Log tab's boxes that the minilog loads and saves: 0 or 1 (2 grayed).
enum class LogCheck { FlagInvalidCallsigns, FlagNonstandardReports, RequireDXCC,
                      LedgerlyQSLMessages };
qint16 logCheck(LogCheck box);
void setLogCheck(LogCheck box, qint16 value);
// The eight candidate QSL messages, 0-7.
QString candidateQslMsg(qint16 index);
void setCandidateQslMsg(qint16 index, const QString &text);
// The tab's QSL message: its text, its whole list, and one entry set and
// selected (the list grows with empty entries to hold it).
QString qslMsg();
void setQslMsg(const QString &text);
void setQslMsgList(const QStringList &entries);
void setQslMsgEntry(qint16 entry, const QString &text);
QString defaultRst();
void setDefaultRst(const QString &text);
QString spotNotes();
void setSpotNotes(const QString &text);
// The outgoing spots' propagation indicator, kept by the window.
QString spotPropagation();
void setSpotPropagation(const QString &text);
// The default antenna path: its text, its list, and the entry equal to the
// text ignoring case selected (false, unchanged, when there is none).
QString defaultAntPath();
void addDefaultAntPathEntries(const QStringList &entries);
bool selectDefaultAntPath(const QString &text);
// The logging application's candidate message; index "0" to "7", anything
// else changes nothing.
void UpdateCandidateQSLMsg(const QString &index, const QString &message);

// --- CW tab, as the CW transceiver loads, applies and saves it ------------------
enum class CwCheck { SendSlash, NoSidebandChange, CutMacros, PTTEnable };
bool cwCheck(CwCheck box);
void setCwCheck(CwCheck box, bool on);
void setCwCheckAvailable(CwCheck box, bool available);
// 0 "send T for zero", 1 "send O for zero"; -1 with neither set.
qint16 cwCutZero();
void setCwCutZero(qint16 option);
// The weights 0 dot ... 4 word space, as typed.
QString cwWeight(qint16 index);
void setCwWeight(qint16 index, const QString &text);
// A weight's box with its "+" and "-" buttons.
void setCwWeightAvailable(qint16 index, bool available);
// 0 lead, 1 lag time, as typed.
QString cwPttOffset(qint16 index);
void setCwPttOffset(qint16 index, const QString &text);
// Both boxes with their four buttons.
void setCwPttOffsetsAvailable(bool available);
QString cwOffset();
void setCwOffset(const QString &text);
QString cwXcvrMode();
// Selects the entry of that text (any case); none when it is not offered.
void setCwXcvrMode(const QString &mode);
enum class CwFrame { KeyboardMode, Weight, PTT };
bool cwFrameAvailable(CwFrame frame);
void setCwFrameAvailable(CwFrame frame, bool available);
// The keying option's check and availability, set without its Click.
bool cwKeyingOptionAvailable(CWKeyingMode mode);
void clearCwKeyingOption(CWKeyingMode mode);
void setCwKeyingOptionCaption(CWKeyingMode mode, const QString &caption);
// The serial-port selector's list index (0 none, n COMn; -1 nothing selected).
qint16 cwSerialPortIndex();
void setCwSerialPortIndex(qint16 index);
void clearCwSerialPortSelection();
// The parallel-port selector: 0 none, 1-4 lpt1-lpt4, 5 custom.
qint16 cwParallelPortIndex();
void setCwParallelPortIndex(qint16 index);
// 0-7 data bits, 8 Init, 9 Select.
void setCwParallelPortSignalIndex(qint16 index);
QString cwParallelPortAddress();
void setCwParallelPortAddress(const QString &text);
void setCwParallelPortAddressAvailable(bool available);
// The parallel selector, address box and signal selector together.
void setCwParallelPortControlsAvailable(bool available);
// The WinKey frame. Selectors are read and set by their texts (any case).
enum class WinKeyText { SpeedPotMinimum, SpeedPotMaximum, PaddleSwitchPoint, Farnsworth,
                        Compensation, FirstExtension, DotDashRatio, HangTime,
                        UltimaticPriority };
QString winKeyText(WinKeyText box);
void setWinKeyText(WinKeyText box, const QString &text);
enum class WinKeyCheck { OutputPort1, OutputPort2, PaddleSwap, PaddleEchoBack, AutoSpace,
                         SideTone, PaddleOnlySideTone };
bool winKeyCheck(WinKeyCheck box);
void setWinKeyCheck(WinKeyCheck box, bool on);
bool winKeyCheckAvailable(WinKeyCheck box);
void setWinKeyCheckAvailable(WinKeyCheck box, bool available);
// 0 iambic B, 1 iambic A, 2 ultimatic, 3 bug; -1 with none set.
qint16 winKeyPaddleMode();
void setWinKeyPaddleMode(qint16 mode);
bool winKeySpeedPotThreeWire();
void setWinKeySpeedPotThreeWire(bool threeWire);
// The sidetone frequency selector's list index.
qint16 winKeySidetoneIndex();
void setWinKeySidetoneIndex(qint16 index);
bool winKeySidetoneSelectorAvailable();
void setWinKeySidetoneSelectorAvailable(bool available);
void setWinKeyOutputPortsAvailable(bool available);
void setWinKeyFrameCaption(const QString &caption);
// The keying paths' port controls: options 7 and 8 follow the PTT port, the
// parallel port keys only while its selector is offered.
void setCwKeyingOptionAvailable(CWKeyingMode mode, bool available);
bool cwParallelPortComboAvailable();
qint16 cwParallelPortSignalIndex();

} // namespace config
