/*
 * Drives the client's outgoing commands against fake partner programs and compares the exact
 * command texts that reached them. Each recorded text is the topic, a space, the partner's
 * three-digit number and the command, so 000 goes to the transceiver and 003 to the lookup.
 * Initialize has to come after the partners are added, because that is when the client connects to
 * them. A refusal then feeds back into the connection state that ServerConnected reports.
 */
#include "SuiteLinksFixture.h"

#include <QLineEdit>

using namespace suitelinks;

namespace {

using XcvrCommandsTest = SuiteLinksTest;

TEST_F(XcvrCommandsTest, CommandsGoOutOnlyWhileAllowedAndConnected)
{
    platform::FakePartner &transceiver = addTransceiver();
    PSKDDEClient::Initialize();
    ASSERT_TRUE(PSKDDEClient::ServerConnected(0));

    // Inhibited from the client's start: dropped without a line, QSY with two.
    markLog();
    PSKDDEClient::SelectMainVFO();
    PSKDDEClient::DisableXcvrSplit();
    PSKDDEClient::QSY(14070.5);
    EXPECT_EQ(newLogTexts(),
              QStringList({"PSKDDEClient.QSY: 14070.5", "PSKDDEClient.QSY: inhibited"}));
    EXPECT_EQ(transceiver.executes(), QStringList());

    // Being connected is not enough: the same three calls as above go out once the inhibition is
    // lifted.
    PSKDDEClient::SetInhibitXcvrCommands(false);
    config::setPostQsyCommand("  after qsy  ");
    markLog();
    PSKDDEClient::SelectMainVFO();
    PSKDDEClient::DisableXcvrSplit();
    PSKDDEClient::QSY(14070.5);
    // The configured sequence name goes out last and trimmed: "  after qsy  " arrives as "after
    // qsy".
    EXPECT_EQ(transceiver.executes(),
              QStringList({"DDEServer 000setvfoa", "DDEServer 000setsplitOFF",
                           "DDEServer 000qsy14070.5", "DDEServer 000seqnameafter qsy"}));
    EXPECT_TRUE(
        inOrder(newLogTexts(), {"PSKDDEClient.SelectMainVFO", "PSKDDEClient.DisableXcvrSplit",
                                "PSKDDEClient.QSY: 14070.5",
                                "PSKDDEClient.ExecuteNamedUserSequence: theName = after qsy",
                                "PSKDDEClient.QSY: completed"}));

    // A refused command marks the partner lost; later ones are dropped with a line.
    transceiver.setReply(platform::FakePartner::Reply::Nack);
    markLog();
    PSKDDEClient::SelectMainVFO();
    EXPECT_FALSE(PSKDDEClient::ServerConnected(0));
    // Counted after the refused command, so the comparison below covers just the dropped one.
    const qsizetype received = transceiver.executes().size();
    PSKDDEClient::DisableXcvrSplit();
    EXPECT_TRUE(
        newLogTexts().contains("PSKDDEClient.DisableXcvrSplit: XcvrControlServer not connected"));
    EXPECT_EQ(transceiver.executes().size(), received);
}

TEST_F(XcvrCommandsTest, ModeNameAndClearCaptureReachOnlyConnectedPartners)
{
    PSKDDEClient::Initialize();
    PSKDDEClient::UpdateGloberinOpMode("PSK31");
    PSKDDEClient::ClearCapture();
    // Run by hand to split the test: the calls above must survive having no partner, those below
    // get a fresh start.
    TearDown();

    SetUp();
    platform::FakePartner &lookup = addLookup();
    platform::FakePartner &logger = addLogger();
    PSKDDEClient::Initialize();
    PSKDDEClient::UpdateGloberinOpMode("PSK31");
    PSKDDEClient::UpdateGloberinOpMode("");
    PSKDDEClient::ClearCapture();
    // The number in the angle brackets is the length of the value: 5 for PSK31, 0 for an empty
    // mode, which is still sent.
    EXPECT_EQ(lookup.executes(), QStringList({"DDEServer 003newopmode<opmode:5>PSK31",
                                              "DDEServer 003newopmode<opmode:0>"}));
    EXPECT_TRUE(logger.executes().contains("DDEServer 001clearcapture"));

    lookup.setReply(platform::FakePartner::Reply::Nack);
    markLog();
    PSKDDEClient::UpdateGloberinOpMode("CW");
    EXPECT_FALSE(PSKDDEClient::ServerConnected(3));
    EXPECT_FALSE(newLogTexts().filter("PSKDDEClient.UpdateGloberinOpMode: ").isEmpty());
}

} // namespace
