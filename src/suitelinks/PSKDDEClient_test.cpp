/*
 * Follows the client's connections to its six partner programs from start to shutdown, mostly
 * through the log lines. Initialize tries each partner once, and a failure arms the shared retry
 * timer for a single further round by RetryDeadServers. A partner that starts later announces
 * itself by an execute to the client's own topic. Gains and losses alike pass through
 * SetServerConnected, which updates the title caption and the controls in the windows. A partner
 * that goes away is noticed in the event loop, so those tests call processEvents before they look
 * at the state.
 */
#include "SuiteLinksFixture.h"

#include "platform/DdeTopic.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace suitelinks;
namespace DdeErr = platform::DdeErr;

namespace {

// The order in which Initialize tries the partners. It is not the order of their numbers:
// GloberinServer is 3 and LogServer is 1.
const char *const kRoles[] = {"XcvrControlServer", "GloberinServer", "LogServer",
                              "QSLInfoServer",     "SpotServer",     "PropagationServer"};

QString line(const char *text, const QString &role)
{
    return QString::fromLatin1(text) + role;
}

using PSKDDEClientTest = SuiteLinksTest;

TEST_F(PSKDDEClientTest, WithoutPartnersEachIsLostRetriedOnceAndLeftAlone)
{
    PSKDDEClient::Initialize();
    EXPECT_EQ(bus.elapsedMs(), 0); // no waiting on absent partners
    QStringList expected{"PSKDDEClient.Initialize"};
    // Four lines per partner, in this order: the attempt, its failure, the state change and the
    // retry being set up.
    for (const char *role : kRoles) {
        expected << line("PSKDDEClient.ConnectToServer:    ", role)
                 << line("PSKDDEClient.ConnectToServer   : attempt to connect to ", role) +
                        " failed: No foreign application responded to a DDE initiate"
                 << line("PSKDDEClient.SetServerConnected: theServer = ", role) +
                        ", theState = False"
                 << line("PSKDDEClient.SetServerConnected: ", role) +
                        " is not connected; initiating retry";
    }
    expected << "PSKDDEClient.Initialize: complete";
    EXPECT_TRUE(inOrder(logTexts(), expected)) << logTexts().join('\n').toStdString();
    // This line belongs to a connection attempt that ran to its end, so it must be missing when
    // all six failed.
    EXPECT_FALSE(logTexts().contains("PSKDDEClient.ConnectToServer complete"));
    EXPECT_EQ(display::PSKDisplay::GetInteropCaption(), "");
    EXPECT_TRUE(PSKDDEClient::state().InhibitXcvrCommandFlag);
    QTimer *retry = PSKDDEClient::ServerRetryTimer();
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isActive());
    // Milliseconds, so the one retry round comes five seconds after the start.
    EXPECT_EQ(retry->interval(), 5000);

    markLog();
    // Called directly in place of the timer's tick, which saves the test the five seconds.
    PSKDDEClient::ServerRetryTimer_Timer();
    expected.clear();
    // The retry round has its own order, with LogServer (1) ahead of GloberinServer (3), unlike
    // kRoles.
    for (const char *role : {"XcvrControlServer", "LogServer", "QSLInfoServer", "GloberinServer",
                             "SpotServer", "PropagationServer"}) {
        expected << line("PSKDDEClient.RetryDeadServers  : retrying ", role)
                 << line("PSKDDEClient.SetServerConnected: ", role) + " did not respond to retry";
    }
    EXPECT_TRUE(inOrder(newLogTexts(), expected)) << newLogTexts().join('\n').toStdString();
    // One round is all an absent partner gets. After it the client waits for the partner's own
    // announcement.
    EXPECT_FALSE(retry->isActive());

    markLog();
    // A late tick finds no partner still waiting for a retry and writes nothing.
    PSKDDEClient::ServerRetryTimer_Timer();
    EXPECT_TRUE(newLogTexts().isEmpty());
}

TEST_F(PSKDDEClientTest, StartAnnouncementsConnectInServerOrder)
{
    // Started before any partner exists, so the connections below can come from the announcements
    // alone.
    PSKDDEClient::Initialize();
    platform::FakePartner &logger = addLogger();
    // An announcement is the partner's three-digit number followed by "start"; 0 means it was
    // accepted.
    EXPECT_EQ(logger.execute("Morvane", "DDEClient", "001start"), 0);
    EXPECT_TRUE(PSKDDEClient::ServerConnected(1));
    EXPECT_EQ(display::PSKDisplay::GetInteropCaption(), " [LGY]");
    EXPECT_TRUE(logTexts().contains("PSKDDEClient.SetServerConnected: LogServer connected"));

    platform::FakePartner &transceiver = addTransceiver();
    EXPECT_EQ(transceiver.execute("Morvane", "DDEClient", "000start"), 0);
    // The caption lists partners by number and not by arrival: the transceiver (0) came second but
    // stands first.
    EXPECT_EQ(display::PSKDisplay::GetInteropCaption(), " [TNW,LGY]");

    markLog();
    // The keyword is matched without regard to case, and a partner already connected may announce
    // itself again.
    EXPECT_EQ(logger.execute("Morvane", "DDEClient", "001START"), 0);
    EXPECT_TRUE(newLogTexts().contains("PSKDDEClient.SetServerConnected: LogServer connected"));

    markLog();
    // A wrong keyword, a longer one, a short number, letters for the number and a missing keyword.
    // Each is refused, and none may log a line or disturb the existing connections.
    for (const char *refused : {"001stop", "001started", "01", "abcstart", "001"})
        EXPECT_EQ(logger.execute("Morvane", "DDEClient", refused), DdeErr::Refused) << refused;
    EXPECT_TRUE(newLogTexts().isEmpty());
    EXPECT_TRUE(PSKDDEClient::ServerConnected(1));
    EXPECT_EQ(display::PSKDisplay::GetInteropCaption(), " [TNW,LGY]");

    // A number outside 0 to 5 is accepted and only logs.
    EXPECT_EQ(logger.execute("Morvane", "DDEClient", "009start"), 0);
    // The mark set before the refusals still holds, as they wrote nothing, so these two lines
    // belong to this announcement. The first ends without a role name because number 9 has none.
    EXPECT_EQ(newLogTexts(), QStringList({"PSKDDEClient.ConnectToServer:    ",
                                          "PSKDDEClient.ConnectToServer complete"}));
}

TEST_F(PSKDDEClientTest, TakenApplicationNameIsLoggedAndLinksStillWork)
{
    // A second transport on the same bus acts as another program, and it claims the name before
    // Initialize can.
    platform::DdeInMemoryTransport squatter{bus};
    platform::DdeTopic clash("Morvane", "DDEClient", squatter);
    addLogger();
    PSKDDEClient::Initialize();
    EXPECT_TRUE(logTexts().contains("PSKDDEClient.Initialize: partners cannot reach topic "
                                    "DDEClient: the name Morvane is taken"));
    // The name matters just for partners calling in. The client's own links go outwards and
    // connect without it.
    EXPECT_TRUE(PSKDDEClient::ServerConnected(1));
}

TEST_F(PSKDDEClientTest, AnnouncementBeforeTheRetryTickIsConnectedOnRetry)
{
    PSKDDEClient::Initialize();
    platform::FakePartner &logger = addLogger();
    ASSERT_EQ(logger.execute("Morvane", "DDEClient", "001start"), 0);
    markLog();
    // The announcement connected the logger but left its retry pending. The round must therefore
    // report it as connected instead of trying it as a dead partner and marking it lost.
    PSKDDEClient::RetryDeadServers();
    EXPECT_TRUE(
        newLogTexts().contains("PSKDDEClient.SetServerConnected: LogServer connected on retry"));
    EXPECT_TRUE(PSKDDEClient::ServerConnected(1));
}

TEST_F(PSKDDEClientTest, LookupQuittingIsOneLossForItsFiveCloses)
{
    platform::FakePartner &lookup = addLookup();
    PSKDDEClient::Initialize();
    ASSERT_TRUE(PSKDDEClient::ServerConnected(3));
    markLog();
    lookup.quit();
    // Lets the client handle the closes before the log is read.
    QCoreApplication::processEvents();
    const QStringList lines = newLogTexts();
    // SetServerConnected runs once for each of the five closed links, hence five state lines
    // below, but just the first call finds the partner connected and starts a retry.
    EXPECT_EQ(lines.count("PSKDDEClient.SetServerConnected: GloberinServer is not connected; "
                          "initiating retry"),
              1);
    EXPECT_EQ(lines.count("PSKDDEClient.SetServerConnected: theServer = GloberinServer, "
                          "theState = False"),
              5);
    EXPECT_FALSE(PSKDDEClient::ServerConnected(3));
    EXPECT_TRUE(PSKDDEClient::ServerRetryTimer()->isActive());
}

TEST_F(PSKDDEClientTest, ShutdownWithPartnersConnectedLosesNothing)
{
    addLogger();
    addLookup();
    addSpots();
    PSKDDEClient::Initialize();
    ASSERT_TRUE(PSKDDEClient::ServerConnected(1));
    ASSERT_TRUE(PSKDDEClient::ServerConnected(3));
    ASSERT_TRUE(PSKDDEClient::ServerConnected(4));
    // Done before the mark, so that the retries of the transceiver, the QSL and the propagation
    // partner cannot add lines to the part under test.
    PSKDDEClient::RetryDeadServers(); // the absent partners had their retry
    markLog();
    // Has to be set before Terminate: the closes that follow must find the flag up, or they would
    // count as losses and start retries.
    mainwindow::MorvaneMain::instance().ShuttingDown = true;
    PSKDDEClient::Terminate();
    QCoreApplication::processEvents();
    for (const QString &text : newLogTexts())
        EXPECT_FALSE(text.contains("is not connected")) << text.toStdString();
    // Terminate takes the timer and the client window with it, so both accessors can return null
    // and callers have to check. The fixture's TearDown calls Terminate again, which must be
    // harmless after this one.
    EXPECT_EQ(PSKDDEClient::ServerRetryTimer(), nullptr);
    EXPECT_EQ(DDEClient::loaded(), nullptr);
}

TEST_F(PSKDDEClientTest, PreparingTheLoggerConversationAgainClosesNothing)
{
    platform::FakePartner &logger = addLogger();
    PSKDDEClient::Initialize();
    DDEClient &client = DDEClient::instance();
    int closes = 0;
    // Disconnected before `closes` goes: the unload closes this link later.
    const QMetaObject::Connection counting =
        QObject::connect(&client.DDELog, &platform::DdeLink::LinkClose, [&closes] { ++closes; });
    // Sets the same topic, item and mode that the open conversation already has. Code that sends a
    // command prepares its link this way each time, so repeating it must leave the conversation
    // open and raise no LinkClose.
    client.DDELog.setLinkTopic("Ledgerly|DDEServer");
    client.DDELog.setLinkItem("DDECommand");
    EXPECT_EQ(client.DDELog.setLinkMode(1), 0);
    EXPECT_EQ(client.DDELog.LinkExecute("001clearcapture"), 0);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(PSKDDEClient::ServerConnected(1));
    EXPECT_TRUE(logger.executes().contains("DDEServer 001clearcapture"));
    QObject::disconnect(counting);
}

TEST_F(PSKDDEClientTest, LoggerLostMidCommandIsLostAfterOneDispatch)
{
    platform::FakePartner &logger = addLogger();
    PSKDDEClient::Initialize();
    // The partner answers the next command by closing the conversation, so the loss happens inside
    // LinkExecute.
    logger.setReply(platform::FakePartner::Reply::Close);
    EXPECT_EQ(DDEClient::instance().DDELog.LinkExecute("001clearcapture"), DdeErr::PartnerQuit);
    // LinkExecute reports the loss through its result at once, but the connection flag changes
    // later, in the event loop. A caller that needs to know whether its command arrived has to use
    // the result.
    EXPECT_TRUE(PSKDDEClient::ServerConnected(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(PSKDDEClient::ServerConnected(1));
    EXPECT_EQ(display::PSKDisplay::GetInteropCaption(), "");
}

TEST_F(PSKDDEClientTest, ConnectionStateReachesTheWindows)
{
    platform::FakePartner &transceiver = addTransceiver();
    addLogger();
    // The spot application is present but reports its cluster spots as off, which separates being
    // connected from having the spot button enabled.
    addSpots("0");
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    monitor::HeardForm::instance().show();
    PSKDDEClient::Initialize();
    EXPECT_EQ(display::PSKDisplay::GetInteropCaption(), " [TNW,LGY,SRL]");
    EXPECT_TRUE(main.psk().OptimalOffsetCmd->isEnabled());
    EXPECT_TRUE(config::opModeFrameAvailable());
    EXPECT_TRUE(config::postQsyCommandAvailable());
    EXPECT_TRUE(monitor::HeardForm::instance().OptimalOffsetCmd->isEnabled());
    EXPECT_FALSE(config::xcvrCtrlAppKeyingAvailable()); // until the transceiver says it keys CW
    EXPECT_TRUE(main.qsoInfo().LookupCmd->isEnabled());
    // isHidden tells whether the button itself was hidden. isVisible would also depend on the main
    // window, which this test does not show.
    EXPECT_FALSE(main.qsoInfo().LookupCmd->isHidden());
    EXPECT_TRUE(config::udfSetupShown());
    EXPECT_TRUE(config::ledgerlyQslMessagesAvailable());
    EXPECT_TRUE(main.qsoInfo().LogCmd->toolTip().contains("eQSL"));
    EXPECT_FALSE(main.qsoInfo().SpotCmd->isEnabled()); // ClusterSpotsEnabled "0"
    EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), "14070.000");

    // Called directly, without closing a link, to look at what a loss alone does to the windows.
    PSKDDEClient::SetServerConnected(0, false);
    DDEClient &client = DDEClient::instance();
    // The linked items drop back to fixed values on a loss, so readers do not go on using the last
    // state of a transceiver that is gone.
    EXPECT_EQ(client.RadioMode.text(), "CLOSE");
    EXPECT_EQ(client.RadioDual.text(), "0");
    EXPECT_EQ(client.SyncIcomFlag.text(), "N");
    EXPECT_EQ(client.RadioRTTYSubmode.text(), "-1");
    EXPECT_EQ(client.CurrentXcvr.text(), "-1");
    EXPECT_FALSE(main.psk().OptimalOffsetCmd->isEnabled());
    EXPECT_FALSE(main.rtty().RTTYOptimalOffsetCmd->isEnabled());
    EXPECT_FALSE(main.psk().PSKSplitCheck->isEnabled());
    EXPECT_FALSE(config::opModeFrameAvailable());
    EXPECT_FALSE(monitor::HeardForm::instance().OptimalOffsetCmd->isEnabled());

    PSKDDEClient::SetServerConnected(1, false);
    // Losing the logger hides the lookup button but leaves it enabled, so the two properties are
    // checked apart.
    EXPECT_TRUE(main.qsoInfo().LookupCmd->isEnabled());
    EXPECT_TRUE(main.qsoInfo().LookupCmd->isHidden());
    EXPECT_FALSE(config::udfSetupShown());
    EXPECT_FALSE(config::ledgerlyQslMessagesAvailable());
    EXPECT_FALSE(main.qsoInfo().LogCmd->toolTip().contains("eQSL"));
    // Both losses have left the caption, and the spot application, which was not touched, stays.
    EXPECT_EQ(display::PSKDisplay::GetInteropCaption(), " [SRL]");
    (void)transceiver;
}

TEST_F(PSKDDEClientTest, SpotButtonFollowsClusterSpotsAndServerNumbersAreChecked)
{
    addSpots("1");
    PSKDDEClient::Initialize();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    EXPECT_TRUE(main.qsoInfo().SpotCmd->isEnabled());
    PSKDDEClient::SetServerConnected(4, false);
    EXPECT_FALSE(main.qsoInfo().SpotCmd->isEnabled());

    // Valid numbers are 0 to 5. Any other one, such as 7, answers false and logs a subscript error
    // instead of reading past the flags.
    EXPECT_FALSE(PSKDDEClient::ServerConnected(7));
    EXPECT_TRUE(logTexts().contains(
        "program error 9 in module PSKDDEClient.ServerConnected: Subscript out of range"));
}

TEST_F(PSKDDEClientTest, TransceiverFrequencyLinkCloseIsALossUnlessShuttingDown)
{
    addTransceiver();
    PSKDDEClient::Initialize();
    ASSERT_TRUE(PSKDDEClient::ServerConnected(0));
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    // This link belongs to the frequency window and not to the client, yet its closing has to
    // count as a loss of the transceiver too.
    main.frequency.QSOFrequencyLink->setLinkTopic("CI-V Tunewright|DDEServer");
    main.frequency.QSOFrequencyLink->setLinkItem("XmitFreq");
    ASSERT_EQ(main.frequency.QSOFrequencyLink->setLinkMode(1), 0);
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14070.000");

    // With the flag up, closing the link leaves the connection state alone.
    main.ShuttingDown = true;
    main.frequency.QSOFrequencyLink->setLinkMode(0);
    EXPECT_TRUE(PSKDDEClient::ServerConnected(0));

    main.ShuttingDown = false;
    // Opened again, because the next close must start from a live link with the flag down.
    ASSERT_EQ(main.frequency.QSOFrequencyLink->setLinkMode(1), 0);
    // Moved to another item, the link stays open: no loss.
    main.frequency.QSOFrequencyLink->setLinkItem("RcvFreq");
    EXPECT_TRUE(PSKDDEClient::ServerConnected(0));
    // Mode 0 closes the link. This time it is a loss at once, without a pass through the event
    // loop, and the transceiver's items are reset with it.
    main.frequency.QSOFrequencyLink->setLinkMode(0);
    EXPECT_FALSE(PSKDDEClient::ServerConnected(0));
    EXPECT_EQ(DDEClient::instance().RadioMode.text(), "CLOSE");
}

} // namespace
