/*
 * Checks which links each partner must offer to count as connected, and what the client's texts
 * hold when optional items are missing. The tests put simulated partners on an in-memory DDE bus,
 * run Initialize or ConnectToServer, and then compare link texts, connection state and log lines.
 * Partners have to be added before Initialize, which makes the first attempt to connect. Values
 * that a partner changes later arrive once events are processed.
 */
#include "SuiteLinksFixture.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCoreApplication>
#include <QLineEdit>

using namespace suitelinks;
namespace DdeErr = platform::DdeErr;

namespace {

using PSKDDEClientLinksTest = SuiteLinksTest;

// The tail of the log line for an item that the partner does not have.
const QString kRefused = "failed: Foreign application won't perform DDE method or operation";

TEST_F(PSKDDEClientLinksTest, TransceiverNeedsItsCoreItemsOnly)
{
    // The items listed here are left out of the partner, so the texts below are the presets
    // written by the connect code.
    addTransceiver({"RadioCWCapability", "RadioCWSpeed", "DataModeCaption", "CurrentXcvr"});
    PSKDDEClient::Initialize();
    DDEClient &client = DDEClient::instance();
    EXPECT_TRUE(PSKDDEClient::ServerConnected(0));
    EXPECT_EQ(client.XCVRCWCapability.text(), "0");
    EXPECT_EQ(client.XCVRCWSpeed.text(), "");
    EXPECT_EQ(client.DataModeCaption.text(), "PKT");
    EXPECT_EQ(client.CurrentXcvr.text(), "-1");
    EXPECT_EQ(client.RadioMode.text(), "USB");
    // RadioVFO is the last required link, so automatic mode here shows that the whole chain was
    // completed.
    EXPECT_EQ(client.RadioVFO.LinkMode(), 1);
    EXPECT_EQ(mainwindow::MorvaneMain::instance().frequency.XCVR_RXFreq->text(), "14070.000");
}

TEST_F(PSKDDEClientLinksTest, FullTransceiverFillsItsOptionalItems)
{
    addTransceiver();
    PSKDDEClient::Initialize();
    DDEClient &client = DDEClient::instance();
    EXPECT_EQ(client.XCVRCWCapability.text(), "1");
    EXPECT_EQ(client.XCVRCWSpeed.text(), "22");
    EXPECT_EQ(client.DataModeCaption.text(), "DATA");
    EXPECT_EQ(client.CurrentXcvr.text(), "1");
    EXPECT_EQ(client.RadioRTTYSubmode.text(), "0");
}

TEST_F(PSKDDEClientLinksTest, TransceiverWithoutRadioVFOIsLostAndRetried)
{
    // Leaves out the last required item, so the attempt fails after the other four links have been
    // made.
    addTransceiver({"RadioVFO"});
    PSKDDEClient::Initialize();
    EXPECT_FALSE(PSKDDEClient::ServerConnected(0));
    EXPECT_TRUE(inOrder(
        logTexts(),
        {"PSKDDEClient.ConnectToServer   : attempt to connect to XcvrControlServer " + kRefused,
         "PSKDDEClient.SetServerConnected: XcvrControlServer is not connected; initiating retry"}));
    // The loss replaces the mode that had already been received, so no outdated mode stays on
    // show.
    EXPECT_EQ(DDEClient::instance().RadioMode.text(), "CLOSE");
}

TEST_F(PSKDDEClientLinksTest, LookupWithoutQueueCountIsConnectedWithoutItsWindowTopicNot)
{
    // Both missing items are optional: the queue count falls back to 0 and the time zone link
    // fails unnoticed.
    addLookup({"AsyncLookupQueueCount", "TimeZone"});
    PSKDDEClient::Initialize();
    DDEClient &client = DDEClient::instance();
    EXPECT_TRUE(PSKDDEClient::ServerConnected(3));
    EXPECT_EQ(client.GloberinAsyncLookupQueueCount.text(), "0");
    EXPECT_EQ(client.DXCCPrefix.text(), "DXCCPrefix?");
    // The partner's value has replaced the preset mi.
    EXPECT_EQ(client.DistanceUnit.text(), "DistanceUnit?");
    EXPECT_EQ(client.Grid.LinkTimeout(), 50);
    EXPECT_TRUE(client.OpModeTimer.isActive());
    EXPECT_EQ(client.OpModeTimer.interval(), 1000);
    EXPECT_EQ(mainwindow::MorvaneMain::instance().LookupField[13]->text(), "1");
    PSKDDEClient::Terminate();
    partners.clear();

    // Now the window topic is absent. The chain stops at Distance, its first step on that topic,
    // and the error is that nobody answered.
    addLookup({}, false);
    PSKDDEClient::Initialize();
    EXPECT_FALSE(PSKDDEClient::ServerConnected(3));
    EXPECT_TRUE(logTexts().contains(
        "PSKDDEClient.ConnectToServer   : attempt to connect to GloberinServer failed: "
        "No foreign application responded to a DDE initiate"));
}

TEST_F(PSKDDEClientLinksTest, LoggerWithOnlyItsCommandConversationIsConnected)
{
    // Here the list names what the partner has, not what it lacks as in the transceiver tests.
    addLogger({"DDECommand"});
    DDEClient &client = DDEClient::instance();
    // Set before connecting, to prove that a failed item link does not clear its text.
    client.CallbookName.setText("kept");
    client.LedgerlyUDF[3]->setText("kept");
    PSKDDEClient::Initialize();
    EXPECT_TRUE(PSKDDEClient::ServerConnected(1));
    EXPECT_EQ(client.CallbookName.text(), "kept");
    EXPECT_EQ(client.LedgerlyUDF[3]->text(), "kept");
    EXPECT_EQ(client.CallbookName.LinkMode(), 0);
}

TEST_F(PSKDDEClientLinksTest, LoggerItemsTakeThePartnersValues)
{
    platform::FakePartner &logger = addLogger({"DDECommand"});
    logger.setItem("DDEServer", "Mylongitude", "071.5");
    logger.setItem("DDEServer", "UDF(3)", "POTA");
    logger.setItem("DDEServer", "LastQSOCount", "4");
    PSKDDEClient::Initialize();
    DDEClient &client = DDEClient::instance();
    EXPECT_EQ(client.LedgerlyMyLongitude.text(), "071.5");
    EXPECT_EQ(client.LedgerlyUDF[3]->text(), "POTA");
    EXPECT_EQ(client.PrevQSOCount.text(), "4");
    // No new request is made: the automatic link brings the change, but not before events are
    // processed.
    logger.setItem("DDEServer", "LastQSOCount", "5");
    QCoreApplication::processEvents();
    EXPECT_EQ(client.PrevQSOCount.text(), "5");
}

TEST_F(PSKDDEClientLinksTest, SpotsNeedTheirDatabaseWindowTopic)
{
    // The command link succeeds and the chain then fails at SFI, the first item on the window
    // topic.
    addSpots("1", false);
    PSKDDEClient::Initialize();
    EXPECT_FALSE(PSKDDEClient::ServerConnected(4));
}

TEST_F(PSKDDEClientLinksTest, CommandOnlyPartnersAndASilentPartner)
{
    // An empty command item is enough, since these two partners are judged by that one link.
    addPartner("Waymarrow").setItem("DDEServer", "DDECommand", "");
    addPartner("Skyferne").setItem("DDEServer", "DDECommand", "");
    PSKDDEClient::Initialize();
    EXPECT_TRUE(PSKDDEClient::ServerConnected(2));
    EXPECT_TRUE(PSKDDEClient::ServerConnected(5));
    EXPECT_EQ(display::PSKDisplay::GetInteropCaption(), " [WMW,SFN]");

    // A partner that does not answer is lost after the link timeout.
    addLogger();
    ours.injectError(platform::DdeInMemoryTransport::Call::Request, DdeErr::Timeout);
    // From here newLogTexts leaves out the lines of Initialize, so the failure must come from the
    // direct call below.
    markLog();
    PSKDDEClient::ConnectToServer(1);
    // The wait is that of a single timeout, because connectLogger returns at its command link and
    // does not go on to the item lists.
    EXPECT_EQ(bus.elapsedMs(), 5000);
    EXPECT_TRUE(newLogTexts().contains("PSKDDEClient.ConnectToServer   : attempt to connect to "
                                       "LogServer failed: Timeout while waiting for DDE response"));
    EXPECT_FALSE(PSKDDEClient::ServerConnected(1));
}

TEST_F(PSKDDEClientLinksTest, AnnouncementFromAConnectedPartnerRebuildsWithoutALoss)
{
    platform::FakePartner &lookup = addLookup();
    PSKDDEClient::Initialize();
    ASSERT_TRUE(PSKDDEClient::ServerConnected(3));
    lookup.setItem("DDEServer", "CQ", "14");
    QCoreApplication::processEvents();
    markLog();
    // Server 3 announces itself while it is still connected. The command is accepted at once, and
    // the links are expected to be rebuilt by the time events have been processed.
    EXPECT_EQ(lookup.execute("Morvane", "DDEClient", "003start"), 0);
    QCoreApplication::processEvents();
    const QStringList lines = newLogTexts();
    EXPECT_TRUE(lines.contains("PSKDDEClient.SetServerConnected: GloberinServer connected"));
    // A rebuild that first marked the server lost would still end connected, so each new log line
    // is checked for the loss.
    for (const QString &text : lines)
        EXPECT_FALSE(text.contains("is not connected")) << text.toStdString();
    EXPECT_EQ(DDEClient::instance().CQ.text(), "14");
    EXPECT_TRUE(PSKDDEClient::ServerConnected(3));
}

} // namespace
