/*
 * Keeps track of which suite partners answer, and carries each change over to the windows that
 * depend on it. One shared State object holds three flags per partner: connected, dead (lost and
 * due a retry) and retrying. Initialize clears them and calls ConnectToServer for the six
 * partners; the outcome arrives in SetServerConnected, which updates the flags, applies the
 * effects and, after a loss, sees that the retry timer runs. Its tick leads to RetryDeadServers,
 * which tries the dead partners again and gets its answers through the same SetServerConnected.
 * Transceiver commands stay inhibited after Initialize until SetInhibitXcvrCommands(false).
 */
#include "suitelinks/PSKDDEClient.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Timers.h"
#include "monitor/HeardForm.h"
#include "platform/ErrorNumbers.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace suitelinks::PSKDDEClient {

namespace {

using common::Common::DebugLog;

// Spot-colour types 8 and 9 until the spot application's colours are read.
constexpr qint32 rgb(int red, int green, int blue)
{
    // Red goes into the lowest byte, matching the 0x00BBGGRR layout of State::SpotColors: rgb(255,
    // 215, 255) gives 0x00FFD7FF.
    return red | (green << 8) | (blue << 16);
}

bool validServer(qint16 server)
{
    // The flag arrays are indexed without a range check of their own, so a number from a caller
    // has to pass this test first.
    return server >= 0 && server < kServerCount;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// What a change of a partner's connection does to the other windows.
void applyEffects(qint16 server, bool connected)
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    DDEClient &client = DDEClient::instance();
    switch (server) {
    case common::Server::XcvrControl:
        if (connected) {
            using common::TunewrightGeneralSettings;
            state().TunewrightVersion = common::Common::GetIntegerSetting(
                QString::fromLatin1(TunewrightGeneralSettings::application),
                TunewrightGeneralSettings::Version);
            // A key command that failed before the loss must not keep keying
            // through the partner dead once it is back.
            state().CWKeyingInProgress = false;
        } else {
            // Without these fixed values the fields would go on showing what the partner last
            // reported before the loss.
            client.SetDigiModeSelectionEnabled(false);
            client.RadioMode.setText(QStringLiteral("CLOSE"));
            client.RadioDual.setText(QStringLiteral("0"));
            client.SyncIcomFlag.setText(QStringLiteral("N"));
            client.RadioRTTYSubmode.setText(QStringLiteral("-1"));
            client.CurrentXcvr.setText(QStringLiteral("-1"));
        }
        config::setTransceiverControlConnected(connected);
        main.psk().enableXcvrControls(connected);
        main.rtty().setOptimalOffsetEnabled(connected);
        if (monitor::HeardForm *heard = monitor::HeardForm::loaded(); heard && heard->isVisible())
            heard->OptimalOffsetCmd->setEnabled(connected);
        if (main.modes.isMode(common::OperatingMode::RTTY))
            rtty::RTTYXcvr::UpdateNetInvertAvailability();
        break;
    case common::Server::Logging:
        if (connected) {
            main.qsoInfo().setLogButtonTip(QStringLiteral(
                "click to save QSO info in minilog and clear QSO info fields; CTRL-click to also "
                "upload the QSO to eQSL"));
            logging::PSKMinilog::GetLedgerlyQSLMessages(true);
        } else {
            main.qsoInfo().setLogButtonTip(
                QStringLiteral("click to save QSO info in minilog and clear QSO info fields"));
        }
        config::setLoggerConnected(connected);
        // Enabled on a loss too, because SearchCallbook can fall back on the lookup and QSL-route
        // applications when there is no logger.
        main.qsoInfo().setLookupEnabled(true);
        main.qsoInfo().setLookupShown(connected);
        break;
    case common::Server::Lookup:
        if (connected) {
            main.LookupField_Change(13);
            client.OpModeTimer.setInterval(1000);
            client.OpModeTimer.start();
            // Drops a count that an earlier connection may have left behind.
            client.GloberinAsyncLookupQueueCount.setText(QStringLiteral("0"));
        }
        break;
    case common::Server::Spots:
        // Needs both the connection and a ClusterSpotsEnabled text of exactly "1"; a loss
        // therefore disables spotting whatever the text says.
        main.qsoInfo().setSpotEnabled(connected &&
                                      client.ClusterSpotsEnabled.text() == QLatin1String("1"));
        break;
    // QSLRoute and Propagation end up here: their flags and the caption change, but no other
    // window does.
    default:
        break;
    }
}

void rebuildCaptionList()
{
    // Built afresh from the connected flags in server order, so the flags must be up to date
    // before the call. With no partner connected the caption text is empty.
    QStringList connected;
    for (qint16 server = 0; server < kServerCount; ++server) {
        if (state().ServerConnectedFlags[std::size_t(server)])
            connected.append(DDECommon::ServerNickName(server));
    }
    display::PSKDisplay::SetInteropCaption(connected.join(QLatin1Char(',')));
}

} // namespace

State &state()
{
    // Created on the first call and kept until the program ends, so it can be read before
    // Initialize and still holds the old values after Terminate.
    static State s;
    return s;
}

QTimer *ServerRetryTimer()
{
    mainwindow::Timers *timers = mainwindow::Timers::loaded();
    return state().Active && timers ? &timers->ServerRetryTimer : nullptr;
}

void ServerRetryTimer_Timer()
{
    RetryDeadServers();
}

void Initialize()
{
    LinkRadioControl();
    DebugLog(QStringLiteral("PSKDDEClient.Initialize"));
    State &s = state();
    // Transceiver commands are dropped from the very start of the client.
    s.InhibitXcvrCommandFlag = true;
    s.XcvrOperatingMode = QStringLiteral("~");
    s.SuppressDDECWSpeedUpdateFlag = false;
    s.CWKeyingInProgress = false;
    s.TunewrightLinkChangeFlag = false;
    s.TrackFreqAfterSearch = false;
    s.CurrentSpotColorType = -1;
    s.SpotColors[8] = rgb(255, 215, 255);
    s.SpotColors[9] = rgb(215, 255, 255);
    // The Timers window's load starts the retry timer.
    mainwindow::Timers::instance();
    // Must be set before the ConnectToServer calls below: ServerRetryTimer returns null while this
    // is false, and a partner missing at the start could not start the timer.
    s.Active = true;

    DDEClient &client = DDEClient::instance();
    const QString why = client.ServeTopic();
    // A failure here is logged and the start goes on, since our own links to the partners are
    // still worth building.
    if (!why.isEmpty())
        common::Common::WriteLogLine(
            QStringLiteral("PSKDDEClient.Initialize: partners cannot reach topic DDEClient: ") +
            why);

    // State outlives a Terminate, so flags from an earlier run have to go before the first
    // connection is tried.
    s.ServerConnectedFlags.fill(false);
    s.ServerDeadFlags.fill(false);
    s.ServerRetryingFlags.fill(false);
    namespace Server = common::Server;
    for (const qint16 server : {Server::XcvrControl, Server::Lookup, Server::Logging,
                                Server::QSLRoute, Server::Spots, Server::Propagation})
        ConnectToServer(server);
    // Set again after the connections, so that the start ends with these values whatever ran while
    // the links were built.
    s.InhibitXcvrCommandFlag = true;
    s.TrackFreqAfterSearch = false;
    s.CurrentSpotColorType = -1;
    UpdateSpotColors();
    DebugLog(QStringLiteral("PSKDDEClient.Initialize: complete"));
}

void Terminate()
{
    // The unload closes every link; DDEClient.Unloading keeps those closes
    // from counting as losses, and no retry outlives the client.
    DDEClient::unload();
    // Has to come before Active is cleared, because ServerRetryTimer would then return null and
    // the timer would keep running.
    if (QTimer *retry = ServerRetryTimer())
        retry->stop();
    state().Active = false;
}

void SetInhibitXcvrCommands(bool flag)
{
    state().InhibitXcvrCommandFlag = flag;
}

bool ServerConnected(qint16 server)
{
    if (!validServer(server)) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKDDEClient.ServerConnected"));
        return false;
    }
    return state().ServerConnectedFlags[std::size_t(server)];
}

void SetServerConnected(qint16 server, bool connected)
{
    const QString role = DDECommon::ServerName(server);
    DebugLog(QStringLiteral("PSKDDEClient.SetServerConnected: theServer = ") + role +
             QStringLiteral(", theState = ") + boolText(connected));
    if (!validServer(server)) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKDDEClient.SetServerConnected"));
        return;
    }
    State &s = state();
    const std::size_t i = std::size_t(server);
    // A loss is acted on once while it waits for its retry.
    if (!s.ServerConnectedFlags[i] && !connected && s.ServerDeadFlags[i] &&
        !s.ServerRetryingFlags[i])
        return;
    // Stored before the effects and the caption, which is built from this array.
    s.ServerConnectedFlags[i] = connected;
    applyEffects(server, connected);
    rebuildCaptionList();
    const QString prefix = QStringLiteral("PSKDDEClient.SetServerConnected: ") + role;
    if (connected) {
        // The retrying flag picks the wording, so it is read before it is cleared below.
        DebugLog(prefix + (s.ServerRetryingFlags[i] ? QStringLiteral(" connected on retry")
                                                    : QStringLiteral(" connected")));
        s.ServerRetryingFlags[i] = false;
    } else if (s.ServerRetryingFlags[i]) {
        // RetryDeadServers has already cleared the dead flag, and it stays clear here: a failed
        // retry does not lead to another by itself.
        s.ServerRetryingFlags[i] = false;
        DebugLog(prefix + QStringLiteral(" did not respond to retry"));
    } else {
        s.ServerDeadFlags[i] = true;
        DebugLog(prefix + QStringLiteral(" is not connected; initiating retry"));
        // A running timer is left alone, since start() would begin its interval again. With 5000
        // ms, a partner lost 3 s after another is retried 2 s later, on the same tick.
        if (QTimer *retry = ServerRetryTimer(); retry && !retry->isActive())
            retry->start();
    }
}

void RetryDeadServers()
{
    State &s = state();
    // Stopped before the loop, so that each start allows one tick and a loss during the loop finds
    // the timer idle and can start it again.
    if (mainwindow::Timers *timers = mainwindow::Timers::loaded())
        timers->ServerRetryTimer.stop();
    // A tick after Terminate would load the client window again.
    if (!s.Active)
        return;
    for (qint16 server = 0; server < kServerCount; ++server) {
        const std::size_t i = std::size_t(server);
        if (!s.ServerDeadFlags[i])
            continue;
        // Both flags must change before ConnectToServer, whose result SetServerConnected reads as
        // the answer to a retry only while the retrying flag is set.
        s.ServerDeadFlags[i] = false;
        DebugLog(QStringLiteral("PSKDDEClient.RetryDeadServers  : retrying ") +
                 DDECommon::ServerName(server));
        s.ServerRetryingFlags[i] = true;
        ConnectToServer(server);
    }
}

bool TunewrightLinkChangeInProgress()
{
    return state().TunewrightLinkChangeFlag;
}

} // namespace suitelinks::PSKDDEClient
