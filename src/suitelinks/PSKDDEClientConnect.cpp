// The links of each partner, in the order in which they are built.
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCoreApplication>
#include <QRadioButton>

namespace suitelinks::PSKDDEClient {

namespace {

using common::Common::DebugLog;
using platform::DdeLink;

// Each topic is the partner application's name, a bar and the topic within it. Globerin and
// Sightrell are addressed under two topics each, so such a partner can answer on one topic and
// still fail on the other.
const QString kTunewright = QStringLiteral("CI-V Tunewright|DDEServer");
const QString kLedgerly = QStringLiteral("Ledgerly|DDEServer");
const QString kWaymarrow = QStringLiteral("Waymarrow|DDEServer");
const QString kGloberin = QStringLiteral("Globerin|DDEServer");
const QString kGloberinMain = QStringLiteral("Globerin|GloberinMain");
const QString kSightrell = QStringLiteral("Sightrell|DDEServer");
const QString kSightrellUI = QStringLiteral("Sightrell|SpotDatabaseUI");
const QString kSkyferne = QStringLiteral("Skyferne|DDEServer");
const QString kCommand = QStringLiteral("DDECommand");

// Topic, item, then automatic mode; 0 or the DDE error number.
int linkTo(DdeLink &link, const QString &topic, const QString &item)
{
    // Topic and item must be in place before the mode, because setLinkMode is the step that opens
    // the conversation and whose error number comes back. A failure does not touch the link's
    // text, which is why callers write a preset first.
    link.setLinkTopic(topic);
    link.setLinkItem(item);
    return link.setLinkMode(1);
}

// Stops at the first failing guarded step: its error number, or 0.
struct Steps
{
    // Holds the first error of a chain. Once it is nonzero no later step can overwrite it, so the
    // caller reports the step that really failed.
    int error = 0;
    bool ok() const { return error == 0; }
    Steps &guarded(DdeLink &link, const QString &topic, const QString &item)
    {
        // Every step after a failure is passed over. If RadioSplit fails, RadioVFO is not tried
        // and error keeps RadioSplit's number.
        if (ok())
            error = linkTo(link, topic, item);
        return *this;
    }
};

// Links the transceiver in two parts. Five items are required (Mode, RadioMode, RcvFreq,
// RadioSplit, RadioVFO) and the first one that fails ends the attempt with its error. The rest are
// optional, and their errors are dropped or merely select the preset. A return of 0 therefore does
// not prove that the server was marked connected.
int connectTransceiver(DDEClient &c)
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    DebugLog(QStringLiteral("   disabling CWKeyingMode(KeyingModeXcvrCtrlSW)"));
    // Written before the link is made, so that the partner's first mode, such as USB, replaces a
    // text that is no mode at all.
    c.RadioMode.setText(QStringLiteral("INIT"));
    // Cleared ahead of the first step that can fail, so this also happens for an attempt that ends
    // early.
    config::setXcvrCtrlAppKeyingAvailable(false);
    Steps steps;
    steps.guarded(c.Mode, kTunewright, QStringLiteral("Mode"))
        .guarded(c.RadioMode, kTunewright, QStringLiteral("RadioMode"));
    // Mode and RadioMode must both be linked before the change handler runs, otherwise it would
    // work on the INIT preset.
    if (!steps.ok())
        return steps.error;
    c.RadioMode_Change();
    // The frequency link belongs to the main window, not to DDEClient, so the window's frequency
    // controls must exist before this is called.
    steps.guarded(*main.frequency.XCVR_RXFreqLink, kTunewright, QStringLiteral("RcvFreq"))
        .guarded(c.RadioSplit, kTunewright, QStringLiteral("RadioSplit"))
        .guarded(c.RadioVFO, kTunewright, QStringLiteral("RadioVFO"));
    if (!steps.ok())
        return steps.error;
    // The probe's mode can read 0 after a close that arrived meanwhile: then
    // the partner is neither declared connected nor lost here.
    if (c.Mode.LinkMode() == 1) {
        // Reached after all five required links succeeded, and still guarded by the mode of the
        // first one, since events handled on the way may have closed it.
        SetServerConnected(common::Server::XcvrControl, true);
        UpdateSplit();
    }
    // From here on everything is optional: missing items keep their presets.
    c.XCVRCWCapability.setText(QStringLiteral("0"));
    // The result is ignored on purpose. The handler below is called in either case and finds the
    // partner's value or the preset 0.
    linkTo(c.XCVRCWCapability, kTunewright, QStringLiteral("RadioCWCapability"));
    QCoreApplication::processEvents();
    c.XCVRCWCapability_Change();
    // Empty means that no speed is known. With a partner value of 22 the change handler runs
    // further down; without the item the text stays empty and the handler is skipped.
    c.XCVRCWSpeed.setText(QString());
    linkTo(c.XCVRCWSpeed, kTunewright, QStringLiteral("RadioCWSpeed"));
    QCoreApplication::processEvents();
    linkTo(c.RadioDual, kTunewright, QStringLiteral("RadioDual"));
    if (!c.XCVRCWSpeed.text().isEmpty())
        c.XCVRCWSpeed_Change();
    c.SyncIcomFlag.setText(QStringLiteral("N"));
    linkTo(c.SyncIcomFlag, kTunewright, QStringLiteral("SyncIcomFlag"));
    c.RadioRTTYSubmode.setText(QStringLiteral("-1"));
    linkTo(c.RadioRTTYSubmode, kTunewright, QStringLiteral("RadioRTTYSubmode"));
    c.DataModeCaption.setText(QStringLiteral("PKT"));
    // The value is requested only on a working link. Otherwise PKT stays, and the caption update
    // below is made with it.
    if (linkTo(c.DataModeCaption, kTunewright, QStringLiteral("DataModeCaption")) == 0)
        c.DataModeCaption.LinkRequest();
    config::UpdatePktDataCaption(c.DataModeCaption.text());
    c.CurrentXcvr.setText(QStringLiteral("-1"));
    // Same pattern as for the caption: -1 remains when the item is missing.
    if (linkTo(c.CurrentXcvr, kTunewright, QStringLiteral("CurrentXcvr")) == 0)
        c.CurrentXcvr.LinkRequest();
    return 0;
}

// Links the logger. Only the command conversation can make this fail; the items are linked in bulk
// and any of them may be absent.
int connectLogger(DDEClient &c)
{
    if (const int error = linkTo(c.DDELog, kLedgerly, kCommand))
        return error;
    // The logger counts as connected once its command conversation is open,
    // whatever becomes of its items.
    const std::pair<DdeLink *, const char *> before[] = {
        {&c.CallbookName, "CallbookName"},
        {&c.CallbookAddress, "CallbookAddress"},
        {&c.CallbookCounty, "CallbookCounty"},
        {&c.CallbookState, "CallbookState"},
        {&c.CallbookProvince, "CallbookProvince"},
        {&c.CallbookQTH, "CallbookQTH"},
        {&c.CallbookGrid, "CallbookGrid"},
        {&c.CallbookGrid2, "CallbookGrid2"},
        {&c.CallbookGrid3, "CallbookGrid3"},
        {&c.CallbookGrid4, "CallbookGrid4"},
        {&c.CallbookLatitude, "CallbookLatitude"},
        {&c.CallbookLongitude, "CallbookLongitude"},
        {&c.CallbookEmail, "CallbookEmail"},
        {&c.CallbookWeb, "CallbookWeb"},
        {&c.CallbookError, "CallbookError"},
        {&c.LastQSODateTime, "LastQSODateTime"},
        {&c.LastQSOFreq, "LastQSOFreq"},
        {&c.LastQSOMode, "LastQSOMode"},
        {&c.LastQSOQSLRcvd, "LastQSOQSLRcvd"},
        {&c.PrevQSOCount, "LastQSOCount"},
        {&c.DupCount, "DupCount"},
        {&c.LookupCallsign, "LookupCallsign"},
        {&c.SearchComplete, "SearchComplete"},
        {&c.LedgerlyDXCCPrefix, "DXCCPrefix"},
        {&c.LedgerlyDXCCID, "DXCCID"},
        {&c.LedgerlyCont, "Cont"},
        {&c.LedgerlyCQ, "CQ"},
        {&c.LedgerlyITU, "ITU"},
        {&c.LedgerlyIOTA, "Iota"},
        {&c.LedgerlyLotW, "LotW"},
        {&c.LedgerlyQSLVia, "QSLVia"},
        {&c.LedgerlyNeeded, "Needed"},
        {&c.LedgerlySpecialCallsignTags, "SpecialCallsignTags"},
        {&c.MyGrid, "MyGrid"},
    };
    // Errors are dropped, so a missing item leaves its link's text as it was. Member and item
    // names can differ: PrevQSOCount is fed by the item LastQSOCount.
    for (const auto &[link, item] : before)
        linkTo(*link, kLedgerly, QString::fromLatin1(item));
    // The server is marked connected between the two lists, so whatever this call sets off runs
    // before the links below have been made.
    SetServerConnected(common::Server::Logging, true);
    const std::pair<DdeLink *, const char *> after[] = {
        {&c.LastQSOBand, "LastQSOBand"},
        {&c.LedgerlyeQSL, "eQSL"},
        {&c.LedgerlyRegion, "Region"},
        {&c.LedgerlyARRLSection, "ARRLSection"},
    };
    for (const auto &[link, item] : after)
        linkTo(*link, kLedgerly, QString::fromLatin1(item));
    // The array index is also the number in the item name, counted from 0: element 3 takes the
    // item UDF(3).
    for (std::size_t i = 0; i < c.LedgerlyUDF.size(); ++i)
        linkTo(*c.LedgerlyUDF[i], kLedgerly, QStringLiteral("UDF(%1)").arg(i));
    linkTo(c.LedgerlyMyGrid, kLedgerly, QStringLiteral("MyGrid"));
    linkTo(c.LedgerlyMyLatitude, kLedgerly, QStringLiteral("MyLatitude"));
    // The item name has a small l, unlike the member's name. The tests publish it under this
    // spelling too.
    linkTo(c.LedgerlyMyLongitude, kLedgerly, QStringLiteral("Mylongitude"));
    linkTo(c.LedgerlyMyQTHInfo, kLedgerly, QStringLiteral("MyQTHInfo"));
    // Lets posted events run before the handler is called directly, so that it works on the
    // station items as they stand after them.
    QCoreApplication::processEvents();
    c.LedgerlyMyQTHInfo_Change();
    return 0;
}

// Twelve links are required, nine items and the command conversation on the server topic and two
// distances on the main window topic. If the window topic does not answer, the chain stops at
// Distance and the lookup partner counts as lost, although nine links have succeeded by then.
int connectLookup(DDEClient &c)
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    Steps steps;
    steps.guarded(c.DXCCPrefix, kGloberin, QStringLiteral("DXCCPrefix"))
        .guarded(c.DXCCID, kGloberin, QStringLiteral("DXCCID"))
        .guarded(c.Cont, kGloberin, QStringLiteral("Cont"))
        .guarded(c.CQ, kGloberin, QStringLiteral("CQ"))
        .guarded(c.ITU, kGloberin, QStringLiteral("ITU"))
        .guarded(c.IOTA, kGloberin, QStringLiteral("IOTA"))
        .guarded(c.Primary, kGloberin, QStringLiteral("Primary"))
        .guarded(c.Secondary, kGloberin, QStringLiteral("Secondary"))
        .guarded(c.Region, kGloberin, QStringLiteral("Region"))
        .guarded(c.SPDistance, kGloberinMain, QStringLiteral("Distance"))
        .guarded(c.LPDistance, kGloberinMain, QStringLiteral("LPDistance"))
        .guarded(c.DDELookup, kGloberin, kCommand);
    if (!steps.ok())
        return steps.error;
    // A nonzero result means that the item is missing; the count is then set to 0 so that no older
    // number stays. On success the current count is requested at once.
    if (linkTo(c.GloberinAsyncLookupQueueCount, kGloberin, QStringLiteral("AsyncLookupQueueCount")))
        c.GloberinAsyncLookupQueueCount.setText(QStringLiteral("0"));
    else
        c.GloberinAsyncLookupQueueCount.LinkRequest();
    // These four links may fail without harm to the connection. The first two belong to the main
    // window and are reached through its pointers.
    linkTo(*main.LookupField13Link, kGloberinMain, QStringLiteral("AntPath"));
    linkTo(*main.RotorHeadingLink, kGloberinMain, QStringLiteral("RotorHeading"));
    linkTo(c.LotW, kGloberin, QStringLiteral("LotW"));
    linkTo(c.SpotPrefix, kGloberin, QStringLiteral("SpotPrefix"));
    SetServerConnected(common::Server::Lookup, true);
    linkTo(c.TimeZone, kGloberin, QStringLiteral("TimeZone"));
    linkTo(c.eQSL, kGloberin, QStringLiteral("eQSLAG"));
    // The timeout has to be set before linkTo, because the exchange with the partner takes place
    // inside it.
    c.Grid.setLinkTimeout(50);
    linkTo(c.Grid, kGloberin, QStringLiteral("Grid"));
    // Miles are the preset and stay when the partner has no DistanceUnit item.
    c.DistanceUnit.setText(QStringLiteral("mi"));
    linkTo(c.DistanceUnit, kGloberin, QStringLiteral("DistanceUnit"));
    return 0;
}

// All five links are required, across both Sightrell topics. A partner without its database window
// topic gets past the command link, fails at SFI and is not marked connected.
int connectSpots(DDEClient &c)
{
    Steps steps;
    steps.guarded(c.DDESightrell, kSightrell, kCommand)
        .guarded(c.DefaultSFI, kSightrellUI, QStringLiteral("SFI"))
        .guarded(c.DefaultAIndex, kSightrellUI, QStringLiteral("A"))
        .guarded(c.DefaultKIndex, kSightrellUI, QStringLiteral("K"))
        .guarded(c.ClusterSpotsEnabled, kSightrell, QStringLiteral("ClusterSpotsEnabled"));
    if (!steps.ok())
        return steps.error;
    SetServerConnected(common::Server::Spots, true);
    return 0;
}

// Servers 2 and 5 have only their command conversation.
int connectCommandOnly(DdeLink &label, const QString &topic, qint16 server)
{
    if (const int error = linkTo(label, topic, kCommand))
        return error;
    SetServerConnected(server, true);
    return 0;
}

} // namespace

// Makes one attempt for one server. The connect functions mark the server connected themselves,
// while every failure comes back as an error number and is marked here, in one place. It can also
// be called for a server that is already connected, whose links are then made again.
void ConnectToServer(qint16 server)
{
    const QString role = DDECommon::ServerName(server);
    DebugLog(QStringLiteral("PSKDDEClient.ConnectToServer:    ") + role);
    DDEClient &c = DDEClient::instance();
    int error = 0;
    switch (server) {
    case common::Server::XcvrControl:
        error = connectTransceiver(c);
        break;
    case common::Server::Logging:
        error = connectLogger(c);
        break;
    case common::Server::QSLRoute:
        error = connectCommandOnly(c.WaymarrowDDECommand, kWaymarrow, common::Server::QSLRoute);
        break;
    case common::Server::Lookup:
        error = connectLookup(c);
        break;
    case common::Server::Spots:
        error = connectSpots(c);
        break;
    case common::Server::Propagation:
        error = connectCommandOnly(c.SkyferneDDECommand, kSkyferne, common::Server::Propagation);
        break;
    // An unknown server number leaves error at 0, so no connection state changes and the attempt
    // is logged as complete.
    default:
        break;
    }
    if (error != 0) {
        DebugLog(QStringLiteral("PSKDDEClient.ConnectToServer   : attempt to connect to ") + role +
                 QStringLiteral(" failed: ") + platform::ErrorText(error));
        // Reports the loss after the reason has been logged. For the transceiver the tests expect
        // this call to log that a retry is being started.
        SetServerConnected(server, false);
        return;
    }
    DebugLog(QStringLiteral("PSKDDEClient.ConnectToServer complete"));
}

} // namespace suitelinks::PSKDDEClient
