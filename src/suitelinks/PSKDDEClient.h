#pragma once

#include "common/SharedTypes.h"

#include <QString>
#include <array>

class QTimer;

namespace suitelinks {

// The client side of the suite links: which partners (servers 0 to 5) are
// connected, lost and awaiting their single retry, or being retried; the
// building of a partner's links; and the flag that drops transceiver
// commands while the program starts and ends.
namespace PSKDDEClient {

constexpr int kServerCount = common::Server::kCount;
constexpr int kRetryIntervalMs = 5000;

void Initialize();
void Terminate();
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
// Spot colours; they do nothing until that work fills them in place.
void UpdateSpotColors();
// Asks the logging application to follow our frequency; recorded in the
// call journal until the logging link's work fills it.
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
};
State &state();

} // namespace PSKDDEClient
} // namespace suitelinks
