#include "platform/DdeInMemoryTransport.h"
#include "platform/DdeLink.h"
#include "platform/DdeTopic.h"
#include "platform/FakePartner.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace platform;

namespace {

TEST(DdeNames, EscapeAndSplit)
{
    struct Case
    {
        const char *name, *escaped;
    };
    const Case cases[] = {
        {"CI-V Tunewright", "CI_V_Tunewright"},
        {"Ledgerly", "Ledgerly"},
        {"DDE_Server", "DDE_Server"},
        {"", "_"},
        {"7up", "_7up"},
        {"Grüße", "Gr__e"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ddeEscapeName(QString::fromUtf8(c.name)), c.escaped) << c.name;

    QString app, topic;
    EXPECT_TRUE(ddeSplitTopic("CI-V Tunewright|DDEServer", app, topic));
    EXPECT_EQ(app, "CI-V Tunewright");
    EXPECT_EQ(topic, "DDEServer");
    for (const char *bad : {"", "Ledgerly", "|DDEServer", "Ledgerly|"})
        EXPECT_FALSE(ddeSplitTopic(bad, app, topic)) << bad;
}

// Our topic "Morvane|DDEClient" and a logger partner that talks to it.
class DdeTopicTest : public ::testing::Test
{
protected:
    DdeInMemoryBus bus;
    DdeInMemoryTransport ours{bus};
    DdeInMemoryTransport theirs{bus};
    DdeTopic topic{"Morvane", "DDEClient", ours};
    FakePartner logger{"Ledgerly", theirs};
};

TEST_F(DdeTopicTest, ExecuteIsAckedOnlyWhenTheHandlerClearsCancel)
{
    EXPECT_TRUE(topic.serveError().isEmpty());
    EXPECT_EQ(logger.execute("Morvane", "DDEClient", "001start"), DdeErr::Refused); // no handler

    QStringList seen;
    topic.setExecuteHandler([&seen](const QString &command, bool &cancel) {
        seen << command;
        if (command == "001start")
            cancel = false;
        if (command == "boom")
            throw std::runtime_error("handler failed");
    });
    EXPECT_EQ(logger.execute("Morvane", "DDEClient", "001start"), 0);
    EXPECT_EQ(logger.execute("Morvane", "DDEClient", "001stop"), DdeErr::Refused);
    EXPECT_EQ(logger.execute("Morvane", "DDEClient", "boom"), DdeErr::Refused);
    EXPECT_EQ(seen, QStringList({"001start", "001stop", "boom"}));
}

TEST_F(DdeTopicTest, ItemsAreFoundIgnoringCaseAndEveryChangeIsPushed)
{
    topic.setItem("RequestDDEConnection", "");
    EXPECT_EQ(topic.request("requestddeconnection"), QString(""));
    EXPECT_FALSE(topic.request("Mode").has_value());
    EXPECT_EQ(logger.link("Morvane", "DDEClient", "Mode"), DdeErr::Refused);

    topic.setItem("Mode", "PSK31");
    ASSERT_EQ(logger.link("morvane", "ddeclient", "MODE"), 0);
    for (const char *value : {"", "RTTY", "RTTY", "", "CW"})
        topic.setItem("Mode", value);
    QCoreApplication::processEvents();
    using P = QPair<QString, QString>;
    EXPECT_EQ(logger.pushes(), QList<P>({P("MODE", "PSK31"), P("MODE", ""), P("MODE", "RTTY"),
                                         P("MODE", ""), P("MODE", "CW")}));
}

TEST_F(DdeTopicTest, RemovingTheTopicClosesPartnersLinks)
{
    auto served = std::make_unique<DdeTopic>("Morvane", "DDEServer", ours);
    served->setItem("Mode", "CW");
    ASSERT_EQ(logger.link("Morvane", "DDEServer", "Mode"), 0);
    served.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(logger.linkCloses(), 1);
    EXPECT_EQ(logger.execute("Morvane", "DDEServer", "shutdown"), DdeErr::NoApplication);
}

TEST_F(DdeTopicTest, ATakenNameIsReportedAndTheClientSideStillWorks)
{
    DdeInMemoryTransport second{bus};
    DdeTopic clash("Morvane", "DDEClient", second);
    EXPECT_FALSE(clash.serveError().isEmpty());

    logger.setItem("DDEServer", "MyGrid", "FN42");
    DdeLink grid{second};
    grid.setLinkTopic("Ledgerly|DDEServer");
    grid.setLinkItem("MyGrid");
    EXPECT_EQ(grid.setLinkMode(1), 0);
    EXPECT_EQ(grid.text(), "FN42");
}

TEST_F(DdeTopicTest, ANameTooLongForTheBusIsNeitherServedNorFound)
{
    // "org.quorrel." leaves 243 of the 255 characters that the bus allows.
    const QString longest(243, 'a');
    const QString tooLong(244, 'a');
    DdeTopic fits(longest, "T", theirs);
    fits.setItem("Item", "v");
    DdeTopic over(tooLong, "U", theirs);
    over.setItem("Item", "v");
    EXPECT_TRUE(fits.serveError().isEmpty());
    EXPECT_FALSE(over.serveError().isEmpty());

    DdeLink link{ours};
    link.setLinkItem("Item");
    link.setLinkTopic(longest + "|T");
    EXPECT_EQ(link.setLinkMode(1), 0);
    link.setLinkTopic(tooLong + "|U");
    EXPECT_EQ(link.setLinkMode(1), DdeErr::NoApplication);
}

} // namespace
