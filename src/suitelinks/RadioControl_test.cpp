/*
 * Checks the door through which the rest of the program reaches the radio-control client: first
 * empty, then filled by LinkRadioControl. Much of it is about side effects, namely which calls
 * load the client or the server and which must leave them unloaded, so loaded() is compared with
 * null around the calls. The other tests set a value on the client or server side and read it back
 * through the door. The installed links are shared by the whole process, so the fixture saves them
 * and puts them back.
 */
#include "SuiteLinksFixture.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/radio/RadioControl.h"

#include <QLineEdit>

using namespace suitelinks;
namespace radio = suitelinks::radio;
using radio::ClientItem;
using radio::ServedItem;

namespace {

class RadioControlTest : public SuiteLinksTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as it installs the fake services and the bus that the client
        // needs.
        SuiteLinksTest::SetUp();
        // Taken before a test can replace the links, since TearDown puts back exactly this set.
        saved = radio::links();
        // Each test starts without a client, otherwise a check that a call loaded nothing would
        // prove nothing.
        DDEClient::unload();
    }

    void TearDown() override
    {
        // The links go back even though the client and server are unloaded next; both must be gone
        // before the base removes the transport they use.
        radio::setLinks(saved);
        DDEServer::unload();
        DDEClient::unload();
        SuiteLinksTest::TearDown();
    }

    radio::Links saved;
};

// Before the client fills the door, nothing is connected, nothing is read
// and nothing is sent: the answers of a program with no partner running.
TEST_F(RadioControlTest, AnEmptyDoorAnswersAsNoPartnerWould)
{
    radio::setLinks({});
    // A loaded server and connected flags are set up on purpose. The null and false answers below
    // can then come from the empty door alone and not from a program that has nothing to report.
    DDEServer::instance();
    PSKDDEClient::state().ServerConnectedFlags.fill(true);
    EXPECT_FALSE(radio::serverConnected(0));
    EXPECT_FALSE(radio::radioIsSplit());
    EXPECT_FALSE(radio::radioIsDual());
    EXPECT_FALSE(radio::clientLoaded());
    EXPECT_EQ(radio::itemText(ClientItem::RadioMode), QString());
    // The door's own answer when no client is linked, distinct from any mode name and from an
    // empty text.
    EXPECT_EQ(radio::xcvrOperatingMode(), QStringLiteral("~"));
    EXPECT_EQ(radio::servedItem(ServedItem::RXFreq), nullptr);
    EXPECT_FALSE(radio::servicingSpotDirective());
    // These calls return nothing. They pass by doing no harm and by leaving the client unloaded,
    // as checked at the end.
    radio::qsy(14070.0);
    radio::transmit();
    radio::startOpModeTimer(500, true);
    radio::conveySpot("W1AW", "14070", "PSK31", 0, "");
    // The calls that would load the client window did not.
    EXPECT_EQ(DDEClient::loaded(), nullptr);
}

// Each item of the door reads the client's own linked item.
TEST_F(RadioControlTest, ItemsReadTheClientsLinkedItems)
{
    PSKDDEClient::LinkRadioControl();
    EXPECT_FALSE(radio::clientLoaded());
    EXPECT_EQ(radio::loadedItemText(ClientItem::RadioMode), QString());
    EXPECT_EQ(DDEClient::loaded(), nullptr) << "reading a loaded item loads nothing";

    DDEClient &client = DDEClient::instance();
    // Pairs each item with the link it must read. A new ClientItem needs a row here to be covered.
    const struct
    {
        ClientItem item;
        platform::DdeLink &link;
    } rows[] = {
        {ClientItem::RadioMode, client.RadioMode},
        {ClientItem::RadioSplit, client.RadioSplit},
        {ClientItem::RadioVFO, client.RadioVFO},
        {ClientItem::RadioDual, client.RadioDual},
        {ClientItem::RadioRTTYSubmode, client.RadioRTTYSubmode},
        {ClientItem::DataModeCaption, client.DataModeCaption},
        {ClientItem::CurrentXcvr, client.CurrentXcvr},
        {ClientItem::XCVRCWCapability, client.XCVRCWCapability},
        {ClientItem::XCVRCWSpeed, client.XCVRCWSpeed},
    };
    // All links get different texts, "text 1" to "text 9", before the first is read, so two items
    // mixed up in the mapping show as a wrong number.
    int n = 0;
    for (const auto &row : rows)
        row.link.setText(QStringLiteral("text %1").arg(++n));
    // Counts again from the start, so that the second loop expects the same number for each row.
    n = 0;
    for (const auto &row : rows) {
        const QString expected = QStringLiteral("text %1").arg(++n);
        EXPECT_EQ(radio::itemText(row.item), expected) << n;
        EXPECT_EQ(radio::loadedItemText(row.item), expected) << n;
    }
    EXPECT_TRUE(radio::clientLoaded());
}

TEST_F(RadioControlTest, ItemTextLoadsTheClientAsItsFirstUseDoes)
{
    PSKDDEClient::LinkRadioControl();
    // Empty because the freshly loaded client has no transceiver behind its link; the loading
    // itself is what counts.
    EXPECT_EQ(radio::itemText(ClientItem::RadioVFO), QString());
    EXPECT_NE(DDEClient::loaded(), nullptr);
}

TEST_F(RadioControlTest, RadioSplitIsClearedOnlyInALoadedClient)
{
    PSKDDEClient::LinkRadioControl();
    // With no client there is nothing to clear, and the call must not create one.
    radio::clearRadioSplit();
    EXPECT_EQ(DDEClient::loaded(), nullptr);
    DDEClient::instance().RadioSplit.setText("1");
    radio::clearRadioSplit();
    EXPECT_EQ(DDEClient::instance().RadioSplit.text(), QStringLiteral("0"));
}

TEST_F(RadioControlTest, CWKeyArmsTheClientsKeyTimers)
{
    PSKDDEClient::LinkRadioControl();
    // Dropped, not kept for later: the timers belong to a client that does not exist yet.
    radio::armCWKey(true);
    EXPECT_EQ(DDEClient::loaded(), nullptr);
    DDEClient &client = DDEClient::instance();
    radio::armCWKey(true);
    EXPECT_TRUE(client.CWKeyOnTimer.isActive());
    EXPECT_EQ(client.CWKeyOnTimer.interval(), 1);
    EXPECT_FALSE(client.CWKeyOffTimer.isActive());
    // Stopped by hand so that the last check shows the key-up call does not start the key-down
    // timer.
    client.CWKeyOnTimer.stop();
    radio::armCWKey(false);
    EXPECT_TRUE(client.CWKeyOffTimer.isActive());
    EXPECT_FALSE(client.CWKeyOnTimer.isActive());
}

TEST_F(RadioControlTest, OpModeTimerStartsWithTheIntervalGiven)
{
    PSKDDEClient::LinkRadioControl();
    QTimer &timer = DDEClient::instance().OpModeTimer;
    // Starts out repeating, so the first call shows that false leaves the setting alone and the
    // second that true changes it.
    timer.setSingleShot(false);
    radio::startOpModeTimer(700, false);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 700);
    EXPECT_FALSE(timer.isSingleShot());
    timer.stop();
    radio::startOpModeTimer(500, true);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 500);
    EXPECT_TRUE(timer.isSingleShot());
    // Leaves no tick pending for an event loop that runs later.
    timer.stop();
}

TEST_F(RadioControlTest, ServedItemsAreTheServersWhileItIsLoaded)
{
    PSKDDEClient::LinkRadioControl();
    // Asking for an item while the server is not loaded gives null and must not load it.
    EXPECT_EQ(radio::servedItem(ServedItem::RXFreq), nullptr);
    EXPECT_EQ(DDEServer::loaded(), nullptr);
    DDEServer &server = DDEServer::instance();
    EXPECT_EQ(radio::servedItem(ServedItem::RXFreq), server.RXFreq);
    EXPECT_EQ(radio::servedItem(ServedItem::Freq), server.Freq);
    EXPECT_EQ(radio::servedItem(ServedItem::ContestMode), server.ContestMode);
    EXPECT_FALSE(radio::servicingSpotDirective());
}

TEST_F(RadioControlTest, AnswersFollowTheClientsState)
{
    PSKDDEClient::LinkRadioControl();
    // Clears all the flags first, so a door that asked for the wrong number would find false.
    PSKDDEClient::state().ServerConnectedFlags = {};
    PSKDDEClient::state().ServerConnectedFlags[3] = true;
    EXPECT_FALSE(radio::serverConnected(0));
    EXPECT_TRUE(radio::serverConnected(3));
    PSKDDEClient::state().XcvrOperatingMode = QStringLiteral("RTTY");
    EXPECT_EQ(radio::xcvrOperatingMode(), QStringLiteral("RTTY"));
}

// Initialize fills the door itself, for a client started without the window.
TEST_F(RadioControlTest, TheClientsStartFillsTheDoor)
{
    // Emptied so that the mode read below can come through just the links that Initialize
    // installs. Were the door still empty, it would answer "~".
    radio::setLinks({});
    PSKDDEClient::Initialize();
    PSKDDEClient::state().XcvrOperatingMode = QStringLiteral("CW");
    EXPECT_EQ(radio::xcvrOperatingMode(), QStringLiteral("CW"));
}

} // namespace
