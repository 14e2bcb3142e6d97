/*
 * Tests of the commands PSKDDEClient sends to the logging application, run against fake partners
 * on an in-memory DDE bus. Apart from the QTH record test, which sets the item directly, a test
 * adds the partners it wants, calls PSKDDEClient::Initialize to connect to them and issues
 * commands. It then compares what the partner received, what the operator was asked, what was
 * logged and whether the partner still counts as connected. Refusals, silence and closing are set
 * on the partner before the command goes out. A test that needs a second fresh start calls
 * TearDown and SetUp itself.
 */
#include "SuiteLinksFixture.h"

#include "platform/ErrorNumbers.h"
#include "qsoinfo/QSOInfoPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using namespace suitelinks;
using Reply = platform::FakePartner::Reply;
using Call = platform::DdeInMemoryTransport::Call;

namespace {

// Counts the mouse presses that reach it.
class PressTarget : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

class LoggerCommandsTest : public SuiteLinksTest
{
protected:
    static QString refused() { return platform::ErrorText(platform::DdeErr::Refused); }

    // The logger's executes since `from`, without the topic.
    static QStringList commands(const platform::FakePartner &p, qsizetype from = 0)
    {
        // A recorded execute starts with the topic and a space, so "DDEServer 001clearcapture"
        // becomes "001clearcapture" once those ten characters are cut off.
        QStringList texts;
        for (const QString &e : p.executes().mid(from))
            texts << e.mid(QStringLiteral("DDEServer ").size());
        return texts;
    }

    bool logQSO()
    {
        // The flags are not in the order of the tags in the command: the fourth flag is true here,
        // while the fourth yes/no tag, QueryCallbook, goes out empty. A true flag becomes a
        // one-character Y, a false one a tag of length 0.
        return PSKDDEClient::SendLogNewQSO("A", true, false, false, true, false, false, true,
                                           true, false);
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const platform::FakePrompts::Asked &a : prompts.asked()) {
            // The title is checked while the texts are gathered, so a test that compares the texts
            // covers the title of each prompt as well.
            EXPECT_EQ(a.title, "Morvane");
            texts << a.text;
        }
        return texts;
    }
};

TEST_F(LoggerCommandsTest, LoggingAQSOResendsOnlyWhatCannotHaveArrived)
{
    const QString expected =
        "001externallog<ExternalLogADIF:1>A<UploadeQSL:1>Y<UploadLoTW:0><DeduceMissing:0>"
        "<QueryCallbook:0><UpdateeQSL:1>Y<UpdateLoTW:1>Y<CheckOverrides:0><UploadClubLog:0>"
        "<UploadQRZ:1>Y";
    const QString prefix = "Unable to log QSO in Ledgerly: ";
    struct Case
    {
        const char *name;
        QList<Reply> script;
        // What the logger answers once the script is used up; with an empty script it applies from
        // the first execute.
        Reply standing;
        int injected; // an execute error the bus gives once, before the script
        // How many copies of the command the logger sees, the first attempt included.
        qsizetype executes;
        QStringList messages;
        bool connected;
        bool result;
    };
    // A refusal or a missing channel proves that the command was not carried out, so it is sent
    // again: four attempts in all when the refusal stands. After silence or a closed conversation
    // the logger may already have stored the QSO, and a resend could log it twice, so those cases
    // expect a single execute and a message to the operator.
    const Case cases[] = {
        {"ack", {}, Reply::Ack, 0, 1, {}, true, true},
        {"nack every time", {}, Reply::Nack, 0, 4, {prefix + refused()}, false, false},
        {"nack once", {Reply::Nack}, Reply::Ack, 0, 2, {}, true, true},
        // The bus refuses the first one itself: the logger sees only the second.
        {"no channel once", {}, Reply::Ack, platform::DdeErr::NoChannel, 1, {}, true, true},
        {"silence", {}, Reply::Silent, 0, 1,
         {prefix + platform::ErrorText(platform::DdeErr::Timeout)}, false, false},
        {"quits", {}, Reply::Close, 0, 1,
         {prefix + "no longer connected; try again after it reconnects"}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        platform::FakePartner &logger = addLogger();
        PSKDDEClient::Initialize();
        // Counted after Initialize, so that executes made while connecting do not enter the
        // comparison.
        const qsizetype before = logger.executes().size();
        logger.scriptReplies(c.script);
        logger.setReply(c.standing);
        if (c.injected)
            ours.injectError(Call::Execute, c.injected);
        // One answer is queued for each prompt the case expects, so the cases without a message
        // queue none.
        for (int i = 0; i < c.messages.size(); ++i)
            prompts.answerNext(1);
        markLog();
        EXPECT_EQ(logQSO(), c.result);
        // The expected list is the same command repeated, which also proves that a resend carries
        // the very same text as the first attempt.
        EXPECT_EQ(commands(logger, before), QStringList(c.executes, expected));
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(PSKDDEClient::ServerConnected(1), c.connected);
        // True for "nack every time" alone; "nack once" has Ack as its standing reply.
        if (c.standing == Reply::Nack) {
            EXPECT_TRUE(newLogTexts().contains("PSKDDEClient.SendLogNewQSO failed: 285 " +
                                               refused()));
        }
        // Each case starts from a new fixture, since a logger marked lost or a changed reply would
        // carry over into the next one. The last pass also leaves a fixture without a logger for
        // the check after the loop.
        TearDown();
        SetUp();
    }

    // Without the logger nothing is sent and nothing is said.
    prompts.clear();
    PSKDDEClient::Initialize();
    EXPECT_FALSE(logQSO());
    EXPECT_EQ(messages(), QStringList());
}

TEST_F(LoggerCommandsTest, APressDuringTheHandOverWaitsUntilItEnds)
{
    platform::FakePartner &logger = addLogger();
    PSKDDEClient::Initialize();
    PressTarget logButton;
    logger.onExecute = [&](const QString &, const QString &) {
        // Posted from inside the execute, the press is already in the event queue while
        // SendLogNewQSO is still at work. The queue takes ownership of the event, so it has to
        // come from new.
        QCoreApplication::postEvent(&logButton,
                                    new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1),
                                                    QPointF(1, 1), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    };
    EXPECT_TRUE(logQSO());
    // Had the hand-over let input through, the press would have been counted by now. The second
    // check shows that it was held back and not thrown away.
    EXPECT_EQ(logButton.presses, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(logButton.presses, 1);
}

TEST_F(LoggerCommandsTest, SimpleCommandsGoOutOnThePreparedConversation)
{
    platform::FakePartner &logger = addLogger();
    PSKDDEClient::Initialize();
    platform::DdeLink &conversation = DDEClient::instance().DDELog;
    QStringList unprepared;
    logger.onExecute = [&](const QString &, const QString &command) {
        // Looked at when the command arrives, not afterwards, because the link has to be set up
        // before the execute leaves.
        if (conversation.LinkTopic() != "Ledgerly|DDEServer" ||
            conversation.LinkItem() != "DDECommand" || conversation.LinkMode() != 1)
            unprepared << command;
    };
    const qsizetype before = logger.executes().size();
    PSKDDEClient::ClearCapture();
    PSKDDEClient::TrackMorvaneFreq();
    PSKDDEClient::InitializeCapture();
    PSKDDEClient::FilterLog("call='K1ABC'", "Previous QSOs with K1ABC");
    PSKDDEClient::UpdateCaptureItem("UDFBox-3", "");
    PSKDDEClient::ShowConfigTab(9);
    PSKDDEClient::ShowConfigTab(10);
    // Six commands come from seven calls: tab 9 is sent and tab 10 is not. The numbers in the tags
    // are the lengths of their values, so "call='K1ABC'" goes out with 12 and an empty value with
    // 0.
    EXPECT_EQ(commands(logger, before),
              QStringList({"001clearcapture", "001trackmorvanefreq", "001initializecapture",
                           "001filterlog<filterexpression:12>call='K1ABC'"
                           "<filtercaption:24>Previous QSOs with K1ABC",
                           "001updatecaptureitem<updatecaptureitemname:8>UDFBox-3"
                           "<updatecaptureitemvalue:0>",
                           "001showconfigtab9"}));
    EXPECT_EQ(unprepared, QStringList());

    // A refused simple command is not noticed.
    logger.setReply(Reply::Nack);
    markLog();
    PSKDDEClient::ClearCapture();
    EXPECT_TRUE(PSKDDEClient::ServerConnected(1));
    EXPECT_EQ(newLogTexts(), QStringList());
}

TEST_F(LoggerCommandsTest, SearchWithTheLoggerUpClearsTheSummaryAndWaitsForTheAnswer)
{
    platform::FakePartner &logger = addLogger();
    PSKDDEClient::Initialize();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    DDEClient &client = DDEClient::instance();
    QComboBox *continent = main.qsoFields.LookupCont;
    continent->addItems({"", "NA", "EU"});
    // Entry 2 is chosen so that finding entry 0 after the search proves a reset.
    continent->setCurrentIndex(2);
    main.LookupField[2]->setText("UTC-5");
    const std::array<platform::DdeLink *, 7> summary = {
        &client.LastQSODateTime, &client.LastQSOFreq,    &client.LastQSOBand, &client.LastQSOMode,
        &client.LastQSOQSLRcvd,  &client.PrevQSOCount, &client.DupCount};
    for (platform::DdeLink *item : summary)
        item->setText("old");
    const qsizetype before = logger.executes().size();

    PSKDDEClient::SearchCallbook("k1abc", "FN31", 1, true);
    // The logger gets the callsign in capitals, while the remembered one keeps the spelling it was
    // passed in.
    EXPECT_EQ(commands(logger, before), QStringList({"001searchcallbookK1ABC"}));
    EXPECT_EQ(PSKDDEClient::GetLastSearchCallbookCallsign(), "k1abc");
    // The button stays off while the answer is awaited; the end of the search turns it on again.
    EXPECT_FALSE(main.qsoInfo().LookupCmd->isEnabled());
    EXPECT_EQ(main.LookupField[2]->text(), "");
    for (platform::DdeLink *item : summary)
        EXPECT_EQ(item->text(), "");
    EXPECT_EQ(continent->currentIndex(), 0);
    EXPECT_TRUE(PSKDDEClient::state().TrackFreqAfterSearch);
}

TEST_F(LoggerCommandsTest, SearchWithoutTheLoggerFallsBackAtOnce)
{
    platform::FakePartner &route = addQSLRoute();
    PSKDDEClient::Initialize();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    markLog();
    PSKDDEClient::SearchCallbook("k1abc", "FN31", 0, false);
    EXPECT_TRUE(inOrder(newLogTexts(), {"PSKDDEClient.Lookup, theCallsign = k1abc, theGrid = FN31",
                                        "PSKDDEClient.SearchCallbook: complete"}));
    // The search does not stop at the local lookup: the QSL route application is asked too, again
    // with the callsign in capitals.
    EXPECT_EQ(route.executes(), QStringList({"DDEServer 002getqslinfo<callsign:5>K1ABC"}));
    EXPECT_TRUE(main.qsoInfo().LookupCmd->isEnabled());
    EXPECT_EQ(PSKDDEClient::GetLastSearchCallbookCallsign(), "k1abc");

    markLog();
    PSKDDEClient::SearchCallbook("", "", 0, false);
    EXPECT_TRUE(newLogTexts().contains("PSKDDEClient.Lookup, theCallsign = , theGrid = "));
    // With an empty callsign Lookup still runs and writes its line, but the route application gets
    // no second request.
    EXPECT_EQ(route.executes().size(), 1);
}

TEST_F(LoggerCommandsTest, ARefusedSearchIsRetriedOnceAfterHalfASecond)
{
    platform::FakePartner &logger = addLogger();
    PSKDDEClient::Initialize();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    DDEClient &client = DDEClient::instance();
    logger.setReply(Reply::Nack);
    PSKDDEClient::SearchCallbook("k1abc", "FN31", 2, false);
    EXPECT_TRUE(client.RetrySearchCallbookTimer.isActive());
    EXPECT_EQ(client.RetrySearchCallbookTimer.interval(), 500);
    EXPECT_FALSE(main.qsoInfo().LookupCmd->isEnabled());

    // Refused again: the operator is told, and the logger counts as lost.
    prompts.answerNext(1);
    // The timer's slot is called directly, so the test need not wait half a second.
    client.RetrySearchCallbookTimer_Timer();
    EXPECT_FALSE(client.RetrySearchCallbookTimer.isActive());
    EXPECT_EQ(messages(), QStringList({"Unable perform callbook lookup via Ledgerly: " + refused()}));
    EXPECT_TRUE(main.qsoInfo().LookupCmd->isEnabled());
    EXPECT_FALSE(PSKDDEClient::ServerConnected(1));
    EXPECT_EQ(PSKDDEClient::GetLastSearchCallbookCallsign(), "");

    // Gone by the tick: the lookup application answers instead.
    TearDown();
    SetUp();
    // The partner and both singletons are fetched anew from here on; the references taken before
    // TearDown are not used again.
    platform::FakePartner &second = addLogger();
    PSKDDEClient::Initialize();
    second.setReply(Reply::Nack);
    PSKDDEClient::SearchCallbook("k1abc", "FN31", 2, false);
    second.quit();
    // The logger's leaving is noticed when events are processed, so without this the retry would
    // still find it connected.
    QCoreApplication::processEvents();
    ASSERT_FALSE(PSKDDEClient::ServerConnected(1));
    markLog();
    DDEClient::instance().RetrySearchCallbookTimer_Timer();
    EXPECT_TRUE(inOrder(newLogTexts(),
                        {"PSKDDEClient.RetryLookup: k1abc, LogServer not connected",
                         "PSKDDEClient.Lookup, theCallsign = k1abc, theGrid = FN31",
                         "PSKDDEClient.RetryLookup complete"}));
    EXPECT_EQ(PSKDDEClient::GetLastSearchCallbookCallsign(), "");
    EXPECT_TRUE(mainwindow::MorvaneMain::instance().qsoInfo().LookupCmd->isEnabled());
}

TEST_F(LoggerCommandsTest, TheQTHRecordFillsItsSlotsByPosition)
{
    DDEClient &client = DDEClient::instance();
    // The record has twelve fields for ten slots. Fields 11 and 12 each cause program error 9,
    // hence the count of two; the tag names a to l play no part.
    client.LedgerlyMyQTHInfo.setText("<a:1>1<b:1>2<c:1>3<d:1>4<e:1>5<f:1>6<g:1>7<h:1>8<i:1>9"
                                     "<j:2>10<k:2>11<l:2>12");
    EXPECT_EQ(PSKDDEClient::GetMyQTHInfo(1), "1");
    EXPECT_EQ(PSKDDEClient::GetMyQTHInfo(10), "10");
    EXPECT_EQ(logTexts().filter("program error 9 in module PSKDDEClient.SetMyQTHInfo").size(), 2);

    client.LedgerlyMyQTHInfo.setText("<x:1>a<y:1>b");
    EXPECT_EQ(PSKDDEClient::GetMyQTHInfo(1), "a");
    // A shorter record replaces the slots it reaches and leaves the others: slot 3 still holds the
    // value of the first record.
    EXPECT_EQ(PSKDDEClient::GetMyQTHInfo(3), "3");
    // A read beyond the tenth slot gives an empty text and one logged error.
    EXPECT_EQ(PSKDDEClient::GetMyQTHInfo(11), "");
    EXPECT_EQ(logTexts().filter("in module PSKDDEClient.GetMyQTHInfo").size(), 1);
}

} // namespace
