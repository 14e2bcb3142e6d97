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

// Transceiver split and spot colours; they do nothing until that work fills
// them in place.
void UpdateSplit();
void UpdateSpotColors();
// Asks the logging application to follow our frequency; recorded in the
// call journal until the logging link's work fills it.
void TrackMorvaneFreq();
// Split on the transceiver from the PSK split box; recorded in the call
// journal until the split work fills them.
void EqualizeVFOs();
void EnableXcvrSplit();

// Commands to the transceiver-control application (server 0). Each is
// dropped while transceiver commands are inhibited or the partner is not
// connected; a failed send other than 287 marks the partner lost. The call
// journal records whether each was sent or dropped.
void DisableXcvrSplit();
void SelectMainVFO();
// The frequency goes out in the standard number form ("14070.5"), whatever
// the user's locale, so the partner reads the same number on any machine.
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
// The Callsign box's colour and boldness for a spot-colour type (0-9);
// recorded in the call journal until the spot colours are built.
void SetSpotColor(qint16 type);
void SetCallsignFontBold();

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
