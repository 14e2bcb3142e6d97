#pragma once

#include "common/SharedTypes.h"

#include <QString>
#include <array>

class QComboBox;
class QLineEdit;
class QTimer;

namespace suitelinks {

// The client side of the suite links: which partners (servers 0 to 5) are
// connected, lost and awaiting their single retry, or being retried; the
// building of a partner's links; and the flag that drops transceiver
// commands while the program starts and ends.
namespace PSKDDEClient {

constexpr int kServerCount = common::Server::kCount;
constexpr int kRetryIntervalMs = 5000;

// Initialize fills the radio-control door (suitelinks/radio) first; the main
// window fills it as it is built, for what its windows ask before the start.
void Initialize();
void Terminate();
void LinkRadioControl();
void SetInhibitXcvrCommands(bool flag);
bool ServerConnected(qint16 server);
void SetServerConnected(qint16 server, bool state);
void RetryDeadServers();
// Builds the partner's command conversation and links in their fixed order,
// then declares it connected or lost.
void ConnectToServer(qint16 server);

// The retry timer, Timers.ServerRetryTimer (5000 ms, running from the Timers
// window's load); null outside Initialize..Terminate.
QTimer *ServerRetryTimer();
void ServerRetryTimer_Timer();

bool TunewrightLinkChangeInProgress();

// Where both frequency boxes link when the transceiver-control application
// does not offer its receive and transmit frequency items.
inline constexpr char kTunewrightUITopic[] = "CI-V Tunewright|CIV_TunewrightUI";
inline constexpr char kFreqDisplayItem[] = "FreqDisplay";

// Links MorvaneMain.QSOFrequency to the transceiver's transmit frequency
// while split operation is ticked, else to its receive frequency.
void UpdateSplit();
// Re-reads the spot application's colours and re-applies the callsign's.
void UpdateSpotColors();
// Asks the logging application to follow our frequency.
void TrackMorvaneFreq();
// Commands to the transceiver-control application (server 0). Each is
// dropped, never queued, while transceiver commands are inhibited or the
// partner is not connected; a failed send other than 287 marks the partner
// lost, which starts its retry.
void EqualizeVFOs();
void EnableXcvrSplit();
void DisableXcvrSplit();
void SelectMainVFO();
// The frequency goes out with up to 15 significant digits, no grouping and
// the locale's decimal separator: partners on one desktop share the locale.
void QSY(double frequencyKHz);
void ExecuteNamedUserSequence(const QString &theName);

// Asks the transceiver-control application again for the receive frequency
// behind MorvaneMain.XCVR_RXFreq; 0 or the DDE error number.
int RequestRxFreq();

// Tells the logging application (server 1) to clear its capture window.
void ClearCapture();
// Tells the lookup application (server 3) the operating mode's name.
void UpdateGloberinOpMode(const QString &mode);

// Shows a grid square, as given, in the lookup application (server 3); the
// partner is marked lost when the command fails.
void ShowGrid(const QString &grid);

// --- Further commands to the transceiver-control application ----------------
void Transmit();
void Receive();
void ExecuteUserSequenceIndex(qint16 theIndex);
void SetCommandSequenceName(qint16 theIndex, const QString &theName);
void SetCommandSequenceLEDColor(qint16 number, const QString &color);
void SetSlider(qint16 theSlider, qint16 theSliderValue);
void ExecuteXcvrCommand(const QString &theCommand);
// Frequency (kHz text) and transceiver mode together; marks the mode change
// as ours for 5 s. A non-empty third argument adds "preservesplitanddual".
void XCVRFreqMode(const QString &theFreq, const QString &theMode,
                  const QString &preserveSplitAndDual);
void SetXcvrSplit(const QString &theFreq, bool suppressDual, bool suppressModeUpdate);
// Failures only write their line: the partner stays connected.
void SetXCVRMonoSplit(const QString &theFreq);
void EnableXcvrDual();
void SetFilterGroup(const QString &theFilter);
void SelectSubVFO();
void SwapVFOs();
void SetXCVRMode(const QString &theMode);
void SelectXcvr(qint16 Index);
// The operating mode's name at the last XCVRFreqMode call; "~" before any.
QString GetXcvrOperatingMode();
// "Y" or "".
QString BooleanParamString(bool value);

// CW and RTTY through the transceiver-control application.
void TransmitCharacters(const QString &theChars);
void UpdateCWSpeed(const QString &theSpeed);
// The next UpdateCWSpeed past the inhibit test sends nothing.
void SuppressDDECWSpeedUpdate(bool value);
// Key commands never overlap: one that finds another waiting for its
// acknowledgement, or a failed one's latch, sends nothing.
void KeyCW(bool theState);
// Clears the latch (closing the conversation when it was set), then keys up.
void AbortCW();
void ClearCWBuffer();
void StopRTTYTransmission();

// --- Transceiver state --------------------------------------------------------
bool RadioIsSplit();
bool RadioIsDual();
// The Icom handshake over SyncIcomFlag, run before a QSO is logged or a spot
// made; user input waits until it ends.
void SyncIcom();

// --- Commands to the logging application (server 1) ---------------------------
// Hands a logged QSO over; true when the logger took it. A refused or
// undelivered command is sent again, up to four times in all; a timeout is
// not, since the logger may have logged it. The caller's user input waits.
bool SendLogNewQSO(const QString &ADIF, bool UploadeQSL, bool UploadLoTW, bool UploadClubLog,
                   bool UploadQRZ, bool DeduceMissing, bool QueryCallbook, bool UpdateeQSL,
                   bool UpdateLoTW, bool CheckOverrides);
void FilterLog(const QString &filterexpression, const QString &filtercaption);
// A callbook search; the answer arrives through the linked item
// SearchComplete. Without the logger, the lookup and QSL-route applications
// answer at once.
void SearchCallbook(const QString &SearchCallbookCallsign, const QString &SearchCallbookGrid,
                    qint16 SearchCallbookPane, bool TrackFreqAfterSearch);
// The one retry of a refused search command, 500 ms later.
void RetryLookup();
void InitializeCapture();
void UpdateCaptureItem(const QString &name, const QString &value);
void ShowConfigTab(qint16 tab);
QString GetLastSearchCallbookCallsign();
void LastSearchCallbookCallsign(const QString &callsign);
// Slots 1 to 10 of the logger's MyQTHInfo record.
void SetMyQTHInfo(qint16 index, const QString &value);
QString GetMyQTHInfo(qint16 index);

// --- Callbook and previous-QSO results ----------------------------------------
// Moves the logger's answer into the current pane's QSO fields: empty fields
// are filled, filled ones pulsed. Stops when the receive pane or the callsign
// changes while it dispatches.
void SearchComplete(bool UpdateSearchResultsOnly);
// Sets "" and then the old text (or entry 0 and then the old entry),
// dispatching after each, so that change handlers and linked partners see
// the value again.
void PulseText(QLineEdit *theControl);
void PulseCombo(QComboBox *theControl);
// The trimmed text with the trimmed tags appended once, while special
// callsign tags are to be logged.
QString AppendSpecialCallsignTags(const QString &text, const QString &tags);

// --- Lookups through the lookup application (server 3) -------------------------
// Waits, at most 21 sleeps of 100 ms, until the partner's asynchronous queue
// is empty.
void AwaitAsyncCompletion(const QString &caller);
void Lookup(const QString &callsign, const QString &grid, qint16 pane);
void AsyncPrefixLookup(const QString &callsign, const QString &prefix, const QString &grid,
                       bool ignorable);
void UpdateWithGrid(const QString &grid);
// 2 short path, 4 long path; any other direction sends nothing.
void DoRotate(qint16 direction);

// --- Spot colours, spots, QSL routes and forecasts ------------------------------
void SetSpotColor(qint16 type);
void SetCallsignFontBold();
bool BackgroundColorTooDark(qint32 color);
// "blue green red" in decimal.
QString RGBValues(qint32 color);
void SpotStation(const QString &callsign);
void WaymarrowLookup(const QString &callsign);
void RequestSkyferneForecast();

// Module state, read by the rest of the suite links and by tests.
struct State
{
    std::array<bool, kServerCount> ServerConnectedFlags{};
    std::array<bool, kServerCount> ServerDeadFlags{};
    std::array<bool, kServerCount> ServerRetryingFlags{};
    bool InhibitXcvrCommandFlag = false;
    qint16 TunewrightVersion = 0;
    QString XcvrOperatingMode = QStringLiteral("~");
    bool SuppressDDECWSpeedUpdateFlag = false;
    bool CWKeyingInProgress = false;
    bool TunewrightLinkChangeFlag = false;
    bool TrackFreqAfterSearch = false;
    qint16 CurrentSpotColorType = -1;
    std::array<qint32, 10> SpotColors{}; // 0x00BBGGRR
    bool Active = false; // between Initialize and Terminate
    QString LastSearchCallsign;
    QString RetrySearchCallsign;
    QString RetrySearchGrid;
    qint16 RetrySearchPane = 0;
    std::array<QString, 10> MyQTHInfo{}; // slots 1 to 10
};
State &state();

} // namespace PSKDDEClient
} // namespace suitelinks
