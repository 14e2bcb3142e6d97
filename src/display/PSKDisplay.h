#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace display {

// The display module. The caption suffix and the error-log hint are built;
// the rest is its least interface, returning its defaults until the display
// work fills it in place.
namespace PSKDisplay {

// The start-up, the layout engine, the mode, the panes' suspension, the
// explanations and the marker strip are steps whose place among the other
// modules' calls the start-up and mode-switch tests check: an observer hears
// each ("SetMode", with its arguments as text) as it begins.
void setStepObserver(
    std::function<void(const char *procedure, const QStringList &arguments)> observer);
namespace detail {
void announce(const char *procedure, const QStringList &arguments = {});
// "True" or "False", as the steps' arguments show a flag.
QString flagWord(bool value);
} // namespace detail

// The main caption's suffix: " [" + the short names of the connected suite
// partners joined by "," + "]", or "" when none is connected.
QString GetInteropCaption();
// Takes the joined short names ("TNW,LGY"); the empty text clears the suffix.
void SetInteropCaption(const QString &text);
void ClearInteropCaption();

// Refreshes the main caption once the log has been written in this run.
void ErrorLogExits();
// Gives the log its caption suffix and its exists-now note from here.
void InstallLogHooks();
void ClearErrorLog();

// --- Start-up and modes --------------------------------------------------------
// The display's start-up: places the main window, chooses the start-up mode,
// loads the stored display, contest and QSO options into the main window and
// the configuration window (whose handlers then apply them), fills the QSO
// info lists, starts the panes and their archive.
void Initialize();
// True while Initialize runs, however it ends.
bool GetInitializing();
// The display's counterpart of Initialize at the program's end.
void Terminate();
// Restores the main window's place, size and state from section General.
void InitializePosition();
// Chooses the start-up mode N from the saved General\Mode S and, while the
// transceiver-control application is connected, the transceiver's mode;
// selects ModeButton(S) without the mode switch, then CurrentMode := N and
// PrevMode := S. S outside 0 to 5 is no saved mode: no button, PrevMode -1.
void InitializeMode();
// Selects ModeButton(NewMode) without the mode switch, sets the PSK variant,
// the mode label and the MMTTYEnabled box, publishes the mode's name 500 ms
// later and saves the mode.
void SetMode(qint16 NewMode);
// General\Mode := the selected button's index ("0" when none is selected).
void SaveMode();
// True while InitializeMode or SetMode selects a button.
bool IgnoreModeChange();
void InitializeTooltips();
// The caption with the UTC time given as a date-time value: program,
// version, station, time, the contest in contest mode, the suite partners.
void UpdateCaption(double time);
// Shows the pane's previous-QSO count, duplicate flag and last QSO in the
// QSO info panel's last row.
void UpdatePrevQSOInfo(qint16 pane);

// What the start-up loads for the rest of the display.
// The waterfall's designed height in twips, even.
qint32 GetOriginalWaterfallHeightTwips();
// The QSO info panel's state, 3 unless stored otherwise.
qint16 GetQSOInfoPanelState();
// The designed gap between the Callsign box's bottom and the Via box's top, pixels.
qint16 GetQSOInfoPanelSpacer();
bool ContestMode();
void SetContestMode(bool flag);

// --- Captions: the PSK receive frame, the net box, the overload warning ---------
// The receive frame names the current pane's channel and modulation.
void SetModeCaptions();
// Two overloaded readings in a row show the warning; one without restores.
void UpdateOverloadIndicator(qint32 reading);
// The QSO info panel's head: the frame caption names the current pane, the
// status label the QSO's start or end, and a label the partner's local time
// from the time-zone field (hours, "." or the locale's decimal symbol).
void UpdateQSOInfoCaption();
// Ends a running transmission of a file or the clipboard; recorded until
// that work fills it.
void AbortMassTransmission();
// The QSO info panel's lists, filled once at start-up. The DXCC list comes
// from "DXCC.txt" beside the lookup application's database, else from ours;
// one that cannot be opened ends the program after a message.
void InitializeBandCombo();
void InitializeStateProvinceCombos();
void InitializeContCombo();
void InitializeAntPathCombo();
void InitializeDXCCCombo();
// The entity name and code of DXCC entry `index` (the item data of a
// prefix); "" for 0 or an entry not loaded.
QString GetEntity(qint32 index);
QString GetDXCCID(qint32 index);
// Entries loaded, the blank one included.
qint16 GetDXCCEntryCount();
// The band in which a frequency (kHz) lies; "" between the bands.
QString GetBandForFrequency(double frequencyKHz);
// Selects the band (any case) in BandCombo, none for another name, and
// hands it to the tuning displays' highlighting when that is ticked.
void SelectBand(const QString &band);

// --- Layout ---------------------------------------------------------------------
void AdjustWindowControls();
void ResizeWindow();
// True once ResizeWindow has given the window its first layout.
bool WindowSized();
void ChangeKeyboardDisplayLines();
qint32 GetLastDisplayHeight();
qint32 GetLastWindowHeight(qint32 defaultHeight);
bool IgnoreResize(); // returns the one-shot flag and clears it
void SetIgnoreResize(bool flag);
void PositionWindow(QWidget *form, qint32 left, qint32 top, qint32 width, qint32 height,
                    bool withSize);
// Keeps the main window's state, and its normal place and size, in section
// General for the next start.
void SaveWindowPositions();
void UpdatePaneSplits();
void UpdateFreqmarkerDisplay();
void UpdateDisplayToolTips(qint16 mode);
void ResizeQSOInfoPanel();
// The expand/contract button's plain click: the row after the last one
// shown, or back to rows 1 to 3 once row 12 shows.
void AdjustQSOInfoPanel();
// The start-up's measures (InitializePosition): twips per pixel of a window
// `windowHeightTwips` high with a client area `clientHeightPixels` high, to
// the nearest integer, 15 when that is below 1 or the client area has no
// height; and the standard 96-twip gap in pixels at that ratio.
qint32 TwipsPerPixel(qint32 windowHeightTwips, qint32 clientHeightPixels);
qint32 GapPixels(qint32 twipsPerPixel);

// --- Panes --------------------------------------------------------------------------
// The word at a clicked position (a text-cursor position) of a pane, whose
// character there has the colour 0x00BBGGRR, into the QSO fields.
void SelectClickedWord(qint16 pane, qint32 position, qint32 colour);
// How many characters at the start of the transmit pane were handed to a
// transmitter; -1 none.
void SetAutostopKeyboardChar(qint32 position);
// Removes those characters from the transmit pane once a transmitter is
// back in receive; later typing stays.
void ClearToAutostopKeyboardChar();
qint32 GetAutostopKeyboardChar();

// --- Receive-pane text ------------------------------------------------------------
// Colours are 0x00BBGGRR. Text is single-byte; 216 is the slashed zero.
// One character at the end of a receive pane (0-2) in the colour, whatever
// the operator selected; a backspace removes the last character. The modes
// write through ReceivePanes::write, which folds their lines.
void Append(qint16 pane, qint32 character, bool setColour, quint32 colour);
void AppendNewline(qint16 pane);
// The panes' start-up reset: each pane last showed its own channel, with no
// line end waiting.
void InitializePanes();
bool PaneEnabled(qint16 pane);
QString DeSlash(const QString &text);
QString TranslateHighAsciiCodes(const QString &text);
QString Capitalize(const QString &text);
// --- Pane archive ----------------------------------------------------------------
void Archive(qint16 pane, const QString &text, bool stamp);
void ArchiveNewLine(qint16 pane);
QString ArchiveFilename(qint16 pane);
void InitializeAutoArchive();
void TerminateAutoArchive();
void SetAutoArchiveEnable(bool flag);
// The tuning display's horizontal zoom (1, 2 or 4); recorded in the call
// journal until the tuning display's work fills it.
void SetHZoom(qint16 zoom);
// Names the pane's identifier box: its number, or in RTTY its source.
void UpdatePanelID(qint16 pane);
void SetPaneSuspended(qint16 pane, bool flag);
void TransmitClipboard(bool echo);
void TransmitFile();
// Ends a running clipboard or file transmission after its current character.
void AbortMassTransmission();
qint16 GetCurrentPane();
// BandCombo follows the QSO frequency box (kHz, the locale's decimal symbol).
void SetBandForFrequency();
void SetNotesVisible(bool flag);
// Row 4 of the QSO info panel shows the notes (true) or the QSL message.
bool GetNotesVisible();

// --- What the receive panes' mouse gestures reach -------------------------------
// Suspension is the pane's held look (ID box blank and blinking); the lock that
// holds its text back is the main window's.
bool PaneSuspended(qint16 pane);
void UpdatePanelToolTip(qint16 pane);
// Records the press (pixels, button, shift) and, unless a transmitter is
// transmitting, makes the pane current.
void SelectReceivePane(qint16 pane, qint32 x, qint32 y, qint16 button, qint16 shift);
// The shift state (1 Shift, 2 Ctrl, 4 Alt) of the last press in the pane.
qint16 GetPaneMouseShift(qint16 pane);
void SetReceivePane(qint16 pane);
// Stores the pane's previous-QSO summary as the logging application reports
// it and shows it; counts that are no number count as 0.
void SetPrevQSOInfo(qint16 pane, const QString &count, const QString &lastDateTime,
                    const QString &lastFreq, const QString &lastBand, const QString &lastMode,
                    const QString &lastQSLRcvd, const QString &dupCount);
// The pane's duplicate count (the "Dup!" flag shows above 0).
qint16 GetQSOCount(qint16 pane);
// The current pane's summary, for the macros.
qint16 GetLastQSOCount();
QString GetLastQSODateTime();
QString GetLastQSOFreq();
QString GetLastQSOBand();
QString GetLastQSLRcvd();
// Set for the length of a gesture: a pane switch then starts an asynchronous
// prefix lookup instead of a full one.
void SetAsyncLookup(bool flag);
bool AsyncLookupFlag();
// Re-decodes the RTTY word at the position in the other shift; the restore
// puts it back.
void RTTYShiftClickedWord(qint16 pane, qint32 position, qint32 colour);
void RestoreRTTYShiftedWord(qint16 pane);
// A 4- or 6-character Maidenhead locator (AA00 or AA00aa), letters in either
// case, nothing else: no blanks, no line end. Words of received text only;
// the grid module's own test also takes 8 characters.
bool IsGridSquare(const QString &text);
// One character, A to R (a field letter) or A to X (a subsquare letter), either case.
bool IsPrimaryGridChar(const QString &text);
bool IsSecondaryGridChar(const QString &text);
// NA, SA, EU, AF, OC, AS or AN in any case.
bool IsIotaContinent(const QString &text);
// Word delimiters of the capture, and the RTTY shift's (line ends and blank).
bool IsWordDelimiter(qint32 code);
bool IsRTTYDelimiter(qint32 code);
// A letter's figure, or a figure's upper-case letter; anything else unchanged.
QString RTTYShift(const QString &character);
// Empties an enabled pane and restores the focus.
void Clear(qint16 pane);
void SaveFile(qint16 pane);
// Pane shares: equal for all, the defaults, or one pane per mode column
// maximised (-1 none; in CW and Phone always -1).
void EqualizeAllPaneSplits();
void ResetPaneSplits();
qint16 GetMaxPane();
void SetMaxPane(qint16 pane);
void SavePSKPaneSplits();
void RestorePSKPaneSplits();
void EqualizeActivePSKPaneSplits();
// Column 0 PSK, 1 RTTY, 3 CW, 4 Phone; share 0 to 1.
void SetPanePercentage(qint16 column, qint16 pane, double share);
double GetPanePercentage(qint16 column, qint16 pane);
// The RTTY column: panes 0 engine, 1 modem, 2 decoder.
float GetRTTYPanePercentage(qint16 pane);
void SetRTTYPanePercentage(qint16 pane, float share);
float SngMax(float a, float b);
// Display\LastWindowHeight<m> := the window's outer height, twips.
void SaveLastWindowHeight();
// Hertz per unit of the tuning display, set by every layout.
float GetHzPerPixel();

// --- Macro buttons --------------------------------------------------------------
// The bank shown is kept: DisplayAltMacros and DisplayNormalMacros switch it.
bool AltChecked();
void DisplayAltMacros();
void DisplayNormalMacros();

// --- The configuration window's Display and General tabs -----------------------
// Colours are 0x00BBGGRR; panes are 0 to 2. Each setter keeps its colour and
// saves its key at once.
qint32 GetPaneColor(qint16 pane);
void SetPaneColor(qint16 pane, qint32 color);
qint32 GetTransmittedTextColor();
void SetTransmittedTextColor(qint32 color);
qint32 GetSelectedPanelIDFontColor();
// Also colours the ID box of the selected pane of the current mode.
void SetSelectedPanelIDFontColor(qint32 color);
qint32 GetMonitorChannelColor();
void SetMonitorChannelColor(qint32 color);
// Savers of what the Display tab applied to the main window.
void SavePaneBackColor(qint16 pane, qint32 color);
void SaveFontSize(qint16 pane);    // the tab's size label, as it shows
void SaveFontMetrics(qint16 pane); // name, bold, italic of the pane's font
void SaveFrequencyScaleFontMetrics();
void SaveFrequencyDisplayFontColors();
void SaveKeyboardForeColor(qint32 color);
void SaveKeyboardBackColor(qint32 color);
// What the tabs have no saving handler for, at the program's end.
void SaveDisplaySetup();
// The part of a path before its last separator; "" without one.
QString ContainingDirectory(const QString &path);
void UpdateKeyboardHeight(qint32 previousSize);
// The transmit pane's lines, 1 to 4, and their saver.
qint16 GetKeyboardDisplayLines();
void SaveKeyboardLines();
// Line count, then per pane its shares and font.
void SavePaneSetup();
// The height factor's caption for PSK, or RTTY through the engine.
void SaveRTTYPSKTuningDisplayHeight();
void DrawFrequencyScale();
// The explanations of the six windows: kept as designed at start-up,
// blanked and put back by the "show control explanations" box.
void SaveToolTips();
void ClearToolTips();
void RestoreToolTips();
// A control's explanation that changes at run time: kept as its designed one,
// and shown only while the explanations are on.
void SetControlToolTip(QWidget *control, const QString &tip);

// --- The tuning display's zoom and frequency scale ----------------------------------
// 1, 2 or 4; 1 until the first SetHZoom.
qint16 GetHZoom();
// The band's index for its name (0 "160M" ... 11 "2M", any case); -1 otherwise.
qint16 GetBandIndex(const QString &band);

// --- Spots -----------------------------------------------------------------------------
// Hands a spot to the spot-collecting application: kind 0 a cluster spot,
// 1 a local one. A callsign that is empty once trimmed sends nothing; a
// missing application drops the spot without a word.
void Spot(const QString &callsign, const QString &frequency, const QString &mode, qint16 kind,
          const QString &notes);

} // namespace PSKDisplay
} // namespace display
