#include "platform/DdeInMemoryTransport.h"
#include "platform/DdeLink.h"
#include "platform/DdeLinkEdit.h"
#include "platform/DdeTopic.h"
#include "platform/ErrorNumbers.h"
#include "platform/FakePartner.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Our program and one transceiver-control partner on an in-memory bus; the
// box records its events with the link mode each one saw.
class DdeLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&box, &DdeLink::Change, [this] {
            events << QStringLiteral("Change %1 %2").arg(box.text()).arg(box.LinkMode());
        });
        QObject::connect(&box, &DdeLink::LinkOpen,
                         [this] { events << QStringLiteral("LinkOpen %1").arg(box.LinkMode()); });
        QObject::connect(&box, &DdeLink::LinkClose,
                         [this] { events << QStringLiteral("LinkClose %1").arg(box.LinkMode()); });
        partner.setItem("DDEServer", "RadioMode", "USB");
        partner.setItem("DDEServer", "DDECommand", "");
        box.setText("INIT");
        events.clear();
    }

    int open(const QString &topic, const QString &item)
    {
        box.setLinkTopic(topic);
        box.setLinkItem(item);
        return box.setLinkMode(1);
    }

    DdeInMemoryBus bus;
    DdeInMemoryTransport ours{bus};
    DdeInMemoryTransport theirs{bus};
    FakePartner partner{"CI-V Tunewright", theirs};
    DdeLink box{ours};
    QStringList events;
};

TEST_F(DdeLinkTest, FailedOpensLeaveTheBoxAsItWas)
{
    struct Case
    {
        const char *topic, *item;
        int error;
        qint64 waitedMs;
    };
    const Case cases[] = {
        {"Nobody|DDEServer", "RadioMode", DdeErr::NoApplication, 0},
        {"CI-V Tunewright|NoSuchTopic", "RadioMode", DdeErr::NoApplication, 0},
        {"CI-V Tunewright", "RadioMode", DdeErr::NoApplication, 0}, // no "|"
        {"CI-V Tunewright|DDEServer", "RadioVFO", DdeErr::Refused, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.topic) + " " + c.item);
        const qint64 before = bus.elapsedMs();
        EXPECT_EQ(open(c.topic, c.item), c.error);
        EXPECT_EQ(bus.elapsedMs() - before, c.waitedMs);
        EXPECT_EQ(box.LinkMode(), 0);
        EXPECT_EQ(box.text(), "INIT");
    }
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(ErrorText(DdeErr::NoApplication),
              "No foreign application responded to a DDE initiate");
}

TEST_F(DdeLinkTest, SilentPartnerTimesOutAfterTheLinkTimeout)
{
    box.setLinkTimeout(30);
    ours.injectError(DdeInMemoryTransport::Call::Request, DdeErr::Timeout);
    EXPECT_EQ(open("CI-V Tunewright|DDEServer", "RadioMode"), DdeErr::Timeout);
    EXPECT_EQ(bus.elapsedMs(), 3000);
    EXPECT_EQ(box.LinkMode(), 0);
    EXPECT_EQ(box.text(), "INIT");
    EXPECT_TRUE(events.isEmpty());

    box.setLinkTimeout(10);
    ASSERT_EQ(open("CI-V Tunewright|DDEServer", "DDECommand"), 0);
    partner.setReply(FakePartner::Reply::Silent);
    EXPECT_EQ(box.LinkExecute("000transmit"), DdeErr::Timeout);
    EXPECT_EQ(bus.elapsedMs(), 3000 + 1000);
    EXPECT_EQ(ErrorText(DdeErr::Timeout), "Timeout while waiting for DDE response");
}

TEST_F(DdeLinkTest, OpenTakesThePartnersValueBeforeLinkOpen)
{
    EXPECT_EQ(open("CI-V Tunewright|DDEServer", "RadioMode"), 0);
    EXPECT_EQ(events, QStringList({"Change USB 1", "LinkOpen 1"}));
    EXPECT_EQ(box.text(), "USB");
    EXPECT_EQ(bus.elapsedMs(), 0);
}

TEST_F(DdeLinkTest, ModeOneAgainOnlyFetchesTheValueAgain)
{
    ASSERT_EQ(open("CI-V Tunewright|DDEServer", "RadioMode"), 0);
    events.clear();
    partner.setItem("DDEServer", "RadioMode", "LSB"); // its push is still queued
    EXPECT_EQ(open("CI-V Tunewright|DDEServer", "RadioMode"), 0);
    EXPECT_EQ(box.text(), "LSB");
    QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList({"Change LSB 1"}));
    EXPECT_EQ(box.LinkMode(), 1);
}

TEST_F(DdeLinkTest, AnItemChangeMovesAnOpenLinkAndATopicChangeClosesIt)
{
    partner.setItem("DDEServer", "RadioSplit", "0");
    ASSERT_EQ(open("CI-V Tunewright|DDEServer", "RadioMode"), 0);
    events.clear();
    box.setLinkItem("RadioMode"); // unchanged
    EXPECT_TRUE(events.isEmpty());
    // Another item of the same partner: the conversation stays, the box
    // shows the new item and follows its pushes alone.
    box.setLinkItem("RadioSplit");
    EXPECT_EQ(events, QStringList({"Change 0 1"}));
    EXPECT_EQ(box.LinkMode(), 1);
    partner.pushItem("DDEServer", "RadioMode", "CW");
    partner.pushItem("DDEServer", "RadioSplit", "1");
    QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList({"Change 0 1", "Change 1 1"}));
    // An item the partner does not serve ends the link.
    events.clear();
    box.setLinkItem("NoSuchItem");
    EXPECT_EQ(events, QStringList({"LinkClose 0"}));
    EXPECT_EQ(box.LinkMode(), 0);

    box.setLinkItem("RadioMode");
    ASSERT_EQ(box.setLinkMode(1), 0);
    events.clear();
    box.setLinkTopic("CI-V Tunewright|CIV_TunewrightUI");
    EXPECT_EQ(events, QStringList({"LinkClose 0"}));

    // Pushes to a closed link change nothing, and a second close adds nothing.
    partner.setItem("DDEServer", "RadioMode", "USB");
    partner.quit();
    QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList({"LinkClose 0"}));
    EXPECT_EQ(box.text(), "CW");
}

TEST_F(DdeLinkTest, PushesRaiseChangeOnlyForRealChangesInOrder)
{
    partner.setItem("DDEServer", "RadioMode", "");
    box.setText("");
    ASSERT_EQ(open("CI-V Tunewright|DDEServer", "radiomode"), 0);
    events.clear();
    for (const char *value : {"A", "A", "", "B"})
        partner.pushItem("DDEServer", "RadioMode", value);
    QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList({"Change A 1", "Change  1", "Change B 1"}));
}

TEST_F(DdeLinkTest, ExecuteIsAnsweredByAckOrNack)
{
    EXPECT_EQ(box.LinkExecute("000transmit"), DdeErr::NoChannel);
    EXPECT_EQ(box.LinkRequest(), DdeErr::NoChannel);
    ASSERT_EQ(open("CI-V Tunewright|DDEServer", "DDECommand"), 0);
    partner.scriptReplies({FakePartner::Reply::Ack, FakePartner::Reply::Nack});
    EXPECT_EQ(box.LinkExecute("000transmit"), 0);
    EXPECT_EQ(box.LinkExecute("000receive"), DdeErr::Refused);
    EXPECT_EQ(partner.executes(), QStringList({"DDEServer 000transmit", "DDEServer 000receive"}));
    EXPECT_EQ(box.setLinkMode(2), Err::InvalidPropertyValue);
}

TEST_F(DdeLinkTest, PartnerQuittingMidExecuteClosesOnTheNextDispatch)
{
    DdeLink other{ours}; // a second open link of the same partner
    int otherCloses = 0;
    QObject::connect(&other, &DdeLink::LinkClose, [&otherCloses] { ++otherCloses; });
    other.setLinkTopic("CI-V Tunewright|DDEServer");
    other.setLinkItem("RadioMode");
    ASSERT_EQ(other.setLinkMode(1), 0);
    DdeLink never{ours}; // a link that never opened hears nothing
    int neverCloses = 0;
    QObject::connect(&never, &DdeLink::LinkClose, [&neverCloses] { ++neverCloses; });

    ASSERT_EQ(open("CI-V Tunewright|DDEServer", "DDECommand"), 0);
    events.clear();
    partner.setReply(FakePartner::Reply::Close);
    EXPECT_EQ(box.LinkExecute("000transmit"), DdeErr::PartnerQuit);
    EXPECT_TRUE(events.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList({"LinkClose 0"}));
    EXPECT_EQ(otherCloses, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(events.size(), 1);
    EXPECT_EQ(neverCloses, 0);
    EXPECT_EQ(ErrorText(DdeErr::PartnerQuit), "Foreign application quit");
}

TEST_F(DdeLinkTest, PartnerCallingBackIsAnsweredBeforeOurExecuteReturns)
{
    QStringList order;
    DdeTopic client("Morvane", "DDEClient", ours);
    client.setExecuteHandler([&order](const QString &command, bool &cancel) {
        order << "served " + command;
        cancel = false;
    });
    partner.onExecute = [&](const QString &, const QString &) {
        order << QStringLiteral("answered %1")
                     .arg(partner.execute("Morvane", "DDEClient", "001start"));
    };
    ASSERT_EQ(open("CI-V Tunewright|DDEServer", "DDECommand"), 0);
    EXPECT_EQ(box.LinkExecute("000transmit"), 0);
    order << "returned";
    EXPECT_EQ(order, QStringList({"served 001start", "answered 0", "returned"}));
}

TEST_F(DdeLinkTest, NamesMatchIgnoringCaseAndKeepThePartnersSpelling)
{
    DdeInMemoryTransport loggerBus{bus};
    FakePartner logger{"Ledgerly", loggerBus};
    logger.setItem("DDEServer", "Mylongitude", "071.5");
    ASSERT_EQ(open("LEDGERLY|ddeserver", "MyLongitude"), 0);
    EXPECT_EQ(box.text(), "071.5");
    logger.setItem("DDEServer", "Mylongitude", "072.0");
    QCoreApplication::processEvents();
    EXPECT_EQ(box.text(), "072.0");
}

TEST_F(DdeLinkTest, RemovedTopicClosesItsLinksOnce)
{
    ASSERT_EQ(open("CI-V Tunewright|DDEServer", "RadioMode"), 0);
    events.clear();
    partner.removeTopic("DDEServer");
    QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList({"LinkClose 0"}));
    EXPECT_EQ(box.LinkRequest(), DdeErr::NoChannel);
}

TEST_F(DdeLinkTest, AttachedLineEditIsTheText)
{
    QLineEdit edit;
    platform::attachLineEdit(box, &edit);
    EXPECT_EQ(edit.text(), "INIT");
    ASSERT_EQ(open("CI-V Tunewright|DDEServer", "RadioMode"), 0);
    EXPECT_EQ(edit.text(), "USB");
    edit.setText("14070.0"); // the program writes the box
    EXPECT_EQ(box.text(), "14070.0");
    EXPECT_EQ(events, QStringList({"Change USB 1", "LinkOpen 1", "Change 14070.0 1"}));
}

TEST_F(DdeLinkTest, AttachedLineEditTakesAPartnersLongValueWhole)
{
    // A line edit keeps 32767 characters unless told otherwise; a partner's
    // value may be longer, and may hold any character.
    QLineEdit edit;
    platform::attachLineEdit(box, &edit);
    ASSERT_EQ(open("CI-V Tunewright|DDEServer", "RadioMode"), 0);
    const QString value = QString("%1/..\r\n").repeated(20'000) + QChar(0);
    partner.pushItem("DDEServer", "RadioMode", value);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), value);
    EXPECT_EQ(box.text(), value);
}

} // namespace
