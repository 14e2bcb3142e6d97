/*
 * Tests of the commands sent to the lookup application and of the way Lookup moves its answer into
 * the QSO fields. A fake partner records the commands and publishes items that reach the client
 * when events are dispatched; a fake sleeper counts the waits, so no real time passes in them. The
 * tests cover which fields are kept, filled or overwritten, and what happens when the queue is
 * busy, the partner is absent or refuses, or the pane changes halfway. Most of them start from
 * connectLookup, which also fills the prefix and continent boxes.
 */
#include "SuiteLinksFixture.h"

#include "logging/PSKMinilog.h"
#include "platform/ErrorNumbers.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

using namespace suitelinks;
using Reply = platform::FakePartner::Reply;

namespace {

class LookupTest : public SuiteLinksTest
{
protected:
    // The lookup application, connected; it answers "prefixlookup" by
    // publishing its subdivisions again, which the lookup emptied.
    platform::FakePartner &connectLookup()
    {
        // The two items have to be pushed again because Lookup empties them just before it sends
        // the command. Pushed from inside the execute, they are waiting when Lookup dispatches
        // events.
        platform::FakePartner &p = addLookup();
        p.onExecute = [&p](const QString &, const QString &command) {
            if (command.startsWith("003prefixlookup")) {
                p.pushItem("DDEServer", "Primary", "Primary?");
                p.pushItem("DDEServer", "Secondary", "Secondary?");
            }
        };
        PSKDDEClient::Initialize();
        {
            // Filled as the start-up fills it: no choice of a prefix.
            const QSignalBlocker quiet(main().qsoFields.LookupDXCCPrefix);
            main().qsoFields.LookupDXCCPrefix->addItems({"", "DL", "K"});
        }
        main().qsoFields.LookupCont->addItems({"", "NA", "EU"});
        return p;
    }

    static QStringList commands(const platform::FakePartner &p, qsizetype from)
    {
        QStringList texts;
        // Commands recorded before the given position, such as those made while connecting, are
        // left out.
        for (const QString &e : p.executes().mid(from))
            texts << e.mid(QStringLiteral("DDEServer ").size());
        return texts;
    }

    mainwindow::MorvaneMain &main() { return mainwindow::MorvaneMain::instance(); }
};

TEST_F(LookupTest, MobileAndIgnoredCallsignsAreNotLookedUp)
{
    platform::FakePartner &lookup = connectLookup();
    QComboBox *prefix = main().qsoFields.LookupDXCCPrefix;
    // The three show the rule's reach: a maritime suffix, a leading exclamation mark, and an
    // aeronautical suffix in small letters with a digit after it.
    for (const char *callsign : {"DL1ABC/MM", "!K1ABC", "k1abc/am2"}) {
        SCOPED_TRACE(callsign);
        // Code and prefix are set anew for each callsign, so that every pass has old values to
        // clear.
        prefix->setCurrentIndex(2);
        main().LookupField[0]->setText("291");
        const qsizetype before = lookup.executes().size();
        PSKDDEClient::Lookup(callsign, "FN31", 0);
        EXPECT_EQ(main().LookupField[0]->text(), "0");
        EXPECT_EQ(prefix->currentIndex(), 0);
        EXPECT_EQ(lookup.executes().size(), before);
    }
    // Five characters are too short to be mobile.
    for (const char *callsign : {"K1/MM", "K1ABC/MMX", "K1ABC/M"}) {
        SCOPED_TRACE(callsign);
        EXPECT_FALSE(logging::PSKMinilog::MaritimeQSO(callsign));
    }
}

TEST_F(LookupTest, TheAnswerFillsEmptyFieldsAndOverwritesTimeZoneAndCounty)
{
    platform::FakePartner &lookup = connectLookup();
    mainwindow::QSOFields &fields = main().qsoFields;
    fields.LookupDXCCPrefix->setCurrentIndex(2);
    fields.LookupCQ->setText("5");
    // A single blank counts as filled, since the test for an empty field does not trim.
    fields.LookupIOTA->setText(" ");
    main().LookupField[2]->setText("old");
    fields.LookupCounty->setText("old");
    // Ends the connection when the test body ends, so the lambda is not called during TearDown,
    // when cqSeen no longer exists.
    QObject context;
    QStringList cqSeen;
    QObject::connect(fields.LookupCQ, &QLineEdit::textChanged, &context,
                     [&](const QString &text) { cqSeen << text; });
    const qsizetype before = lookup.executes().size();

    PSKDDEClient::Lookup("K1ABC", "", 0);
    // With an empty grid no updatewithgrid follows; the second lookup below, with "FN31", sends
    // one.
    EXPECT_EQ(commands(lookup, before), QStringList({"003prefixlookup<prefix:1>K<call:5>K1ABC"}));
    EXPECT_EQ(fields.LookupCQ->text(), "5");
    // The filled field was pulsed: emptied, then given its old value again, so its handlers ran
    // twice while the text stayed the same.
    EXPECT_EQ(cqSeen, QStringList({"", "5"}));
    EXPECT_EQ(fields.LookupITU->text(), "ITU?");
    EXPECT_EQ(fields.LookupIOTA->text(), " ");
    EXPECT_EQ(main().LookupField[0]->text(), "DXCCID?");
    EXPECT_EQ(main().LookupField[2]->text(), "TimeZone?");
    EXPECT_EQ(main().LookupField[3]->text(), "Primary?");
    EXPECT_EQ(fields.LookupCounty->text(), "Secondary?");
    // State and province are both hidden here, so the primary subdivision goes to the replica.
    EXPECT_EQ(fields.StateReplica->text(), "Primary?");
    // The queue count already read "0", so there was no wait.
    EXPECT_EQ(sleeper.sleeps, 0);

    const qsizetype second = lookup.executes().size();
    PSKDDEClient::Lookup("K1ABC", "FN31", 0);
    EXPECT_EQ(commands(lookup, second), QStringList({"003prefixlookup<prefix:1>K<call:5>K1ABC",
                                                     "003updatewithgridFN31"}));
}

TEST_F(LookupTest, ABusyQueueDelaysTheLookupByAtMostTwentyOneSleeps)
{
    platform::FakePartner &lookup = addLookup();
    PSKDDEClient::Initialize();
    // A count that stays at 2 keeps the wait going to its limit. The events are processed first so
    // that Lookup meets the new count at its first test.
    lookup.pushItem("DDEServer", "AsyncLookupQueueCount", "2");
    QCoreApplication::processEvents();
    const qsizetype before = lookup.executes().size();
    markLog();
    PSKDDEClient::Lookup("K1ABC", "", 0);
    EXPECT_EQ(sleeper.sleeps, 21);
    // 21 sleeps of 100 ms each.
    EXPECT_EQ(sleeper.totalMilliseconds, 2100);
    EXPECT_EQ(newLogTexts().filter("GloberinAsyncLookupQueueCount"),
              QStringList({"PSKDDEClient.Lookup: GloberinAsyncLookupQueueCount.Text = 2"}));
    // Running out of patience does not cancel the lookup: the command is sent all the same.
    EXPECT_EQ(lookup.executes().size(), before + 1);
}

TEST_F(LookupTest, WithoutTheLookupApplicationOnlyTheSubdivisionsAreEmptied)
{
    PSKDDEClient::Initialize();
    DDEClient &client = DDEClient::instance();
    mainwindow::QSOFields &fields = main().qsoFields;
    // The emptied fields are cleared before Lookup tests for the partner; the kept ones are
    // written from an answer, and none comes.
    const QList<QLineEdit *> emptied = {main().LookupField[2], main().LookupField[3],
                                        main().LookupField[17]};
    const QList<QLineEdit *> kept = {main().LookupField[0], fields.LookupCQ, fields.LookupCounty,
                                     fields.GridSquare, fields.StateReplica};
    for (QLineEdit *field : emptied + kept)
        field->setText("x");
    client.Primary.setText("x");
    client.Secondary.setText("x");
    PSKDDEClient::Lookup("K1ABC", "FN31", 0);
    for (QLineEdit *field : emptied)
        EXPECT_EQ(field->text(), "");
    for (QLineEdit *field : kept)
        EXPECT_EQ(field->text(), "x");
    EXPECT_EQ(client.Primary.text(), "");
    EXPECT_EQ(client.Secondary.text(), "");
}

TEST_F(LookupTest, ARefusedLookupMarksThePartnerLost)
{
    platform::FakePartner &lookup = connectLookup();
    lookup.setReply(Reply::Nack);
    markLog();
    PSKDDEClient::Lookup("K1ABC", "FN31", 0);
    // Lookup logs the text of the error without its number.
    EXPECT_TRUE(newLogTexts().contains("PSKDDEClient.Lookup: " +
                                       platform::ErrorText(platform::DdeErr::Refused)));
    EXPECT_FALSE(PSKDDEClient::ServerConnected(3));
}

TEST_F(LookupTest, APaneSwitchDuringTheLookupSkipsTheRest)
{
    platform::FakePartner &lookup = connectLookup();
    // The watch compares the callsign on display, so the display has to show the one being looked
    // up.
    main().Callsign->setText("K1ABC");
    bool switched = false;
    lookup.onExecute = [&switched](const QString &, const QString &command) {
        // The zero timer fires in the dispatch that follows the execute, that is, between the
        // command and the first field written. The exchange limits this to one switch, because the
        // change of pane sends a prefixlookup of its own and would come back here.
        if (command.startsWith("003prefixlookup") && !std::exchange(switched, true))
            QTimer::singleShot(0, [] { display::PSKDisplay::SetReceivePane(2); });
    };
    const qsizetype before = lookup.executes().size();
    markLog();
    PSKDDEClient::Lookup("K1ABC", "FN31", 0);
    // The pane change makes its own lookup, of pane 2's empty callsign.
    ASSERT_FALSE(commands(lookup, before).isEmpty());
    // Only the first command belongs to K1ABC; the ones after it may come from the pane change.
    EXPECT_EQ(commands(lookup, before).first(), "003prefixlookup<prefix:0><call:5>K1ABC");
    // Nothing of K1ABC's answer went on: no grid, and the entity code on
    // display is pane 2's own lookup's.
    EXPECT_FALSE(commands(lookup, before).contains("003updatewithgridFN31"));
    EXPECT_EQ(display::PSKDisplay::GetCurrentPane(), 2);
    EXPECT_TRUE(newLogTexts().contains(
        "PSKDDEClient.Lookup abandoned: receive pane or callsign changed"));
    // Abandoning is not a failure of the partner.
    EXPECT_TRUE(PSKDDEClient::ServerConnected(3));
}

TEST_F(LookupTest, AsynchronousLookupsFallBackWithoutLosingThePartner)
{
    platform::FakePartner &lookup = connectLookup();
    platform::DdeLink &conversation = DDEClient::instance().DDELookup;
    // The timeout before any asynchronous lookup. The first one raises it to 300, where it stays
    // for the rest of the test.
    EXPECT_EQ(conversation.LinkTimeout(), 50);
    markLog();
    qsizetype before = lookup.executes().size();
    // Blanks count as empty, so neither callsign nor prefix is given and nothing is sent.
    PSKDDEClient::AsyncPrefixLookup("  ", "", "", true);
    EXPECT_TRUE(newLogTexts().contains("   no lookup necessary"));
    EXPECT_EQ(lookup.executes().size(), before);

    PSKDDEClient::AsyncPrefixLookup("", "K", "", true);
    EXPECT_EQ(commands(lookup, before),
              QStringList({"003asyncprefixlookup<prefix:1>K<call:0><ignorable:1>Y<grid:0>"}));
    EXPECT_EQ(conversation.LinkTimeout(), 300);

    before = lookup.executes().size();
    // One refusal only: the asynchronous command fails and the plain one that replaces it is
    // accepted, which keeps the partner connected. The fallback has no grid tag, and with an empty
    // grid no third command follows.
    lookup.scriptReplies({Reply::Nack});
    PSKDDEClient::AsyncPrefixLookup("", "K", "", true);
    EXPECT_EQ(commands(lookup, before),
              QStringList({"003asyncprefixlookup<prefix:1>K<call:0><ignorable:1>Y<grid:0>",
                           "003prefixlookup<prefix:1>K<call:0><ignorable:1>Y"}));
    EXPECT_TRUE(PSKDDEClient::ServerConnected(3));
    EXPECT_EQ(conversation.LinkTimeout(), 300);
}

TEST_F(LookupTest, OnlyShortAndLongPathTurnTheRotator)
{
    platform::FakePartner &lookup = connectLookup();
    const qsizetype before = lookup.executes().size();
    // Five directions give two commands: 2 turns to the short path and 4 to the long one.
    for (qint16 direction : {1, 2, 3, 4, 0})
        PSKDDEClient::DoRotate(direction);
    PSKDDEClient::UpdateWithGrid("FN31");
    EXPECT_EQ(commands(lookup, before),
              QStringList({"003rotatesp", "003rotatelp", "003updatewithgridFN31"}));
}

} // namespace
