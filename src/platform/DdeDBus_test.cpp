// The conversations on a real session bus (test.sh runs ctest under
// dbus-run-session). Every name carries this process's id, so parallel test
// processes share the bus without meeting.
#include "platform/AppFolders.h"
#include "platform/DdeDBusTransport.h"
#include "platform/DdeLink.h"
#include "platform/DdeTopic.h"
#include "platform/FakePartner.h"
#include "platform/testing/EventWait.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace platform;

namespace {

// The process id keeps two test runs on one bus apart: process 1234 uses org.quorrel.test1234, and
// every transport the fixture builds, as well as the partner process, must use this same prefix to
// be found.
QString testPrefix()
{
    return QStringLiteral("org.quorrel.test%1").arg(::getpid());
}

using platform::testing::waitFor;

// Whatever the bus daemon sent before this answer has been dispatched
// afterwards: a barrier in place of waiting for something not to happen.
void drainBus(const QDBusConnection &connection)
{
    // The answer itself is thrown away. The call blocks until the daemon has replied on this
    // connection, and a connection's messages arrive in order, so earlier ones are already in.
    connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    // Signals read during the blocking call are only queued, so one pass of the event loop is
    // needed to hand them to their receivers.
    QCoreApplication::processEvents();
}

// Counts a link's signals. The connections capture this object's address and have no context
// object, so it must not move or die while the link can still emit. Tests may declare it after the
// link because a link's destructor only unadvises and raises no signal.
struct Counter
{
    int changes = 0;
    int opens = 0;
    int closes = 0;
    void watch(DdeLink &link)
    {
        QObject::connect(&link, &DdeLink::Change, [this] { ++changes; });
        QObject::connect(&link, &DdeLink::LinkOpen, [this] { ++opens; });
        QObject::connect(&link, &DdeLink::LinkClose, [this] { ++closes; });
    }
};

class DdeDBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "needs a session bus: run under dbus-run-session";
        ours = connectTransport();
        theirs = connectTransport();
    }

    void TearDown() override
    {
        // Both pointers are null when SetUp stopped at its assertion, since TearDown runs even
        // then.
        if (theirs)
            theirs->disconnectFromBus();
        if (ours)
            ours->disconnectFromBus();
    }

    // Qt returns the existing connection when a name is used twice, so the counter gives each
    // transport its own connection and unique name. The first test gets dde-test-1 and dde-test-2.
    // With a shared name both sides would be one participant.
    static std::unique_ptr<DdeDBusTransport> connectTransport()
    {
        static int count = 0;
        const QString name = QStringLiteral("dde-test-%1").arg(++count);
        return std::make_unique<DdeDBusTransport>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, name), testPrefix());
    }

    // Meant for a link in mode 0, where these calls only store strings. On an open link a new
    // topic closes it and a new item fetches at once.
    static void prepare(DdeLink &link, const QString &topic, const QString &item)
    {
        link.setLinkTopic(topic);
        link.setLinkItem(item);
    }

    std::unique_ptr<DdeDBusTransport> ours;
    std::unique_ptr<DdeDBusTransport> theirs;
};

TEST_F(DdeDBusTest, LinksRequestsAndExecutesAcrossConnections)
{
    FakePartner logger("Ledgerly", *theirs);
    logger.setItem("DDEServer", "DDECommand", "");
    logger.setItem("DDEServer", "Mylongitude", "071.5");

    DdeLink box{*ours};
    Counter seen;
    seen.watch(box);
    // Ten minutes: only a wait for the timeout could reach the test's bound.
    box.setLinkTimeout(6000);
    prepare(box, "Nobody|DDEServer", "Mode");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(box.setLinkMode(1), DdeErr::NoApplication);
    EXPECT_LT(clock.elapsed(), platform::testing::kEventLimitMs); // at once, not after the timeout
    // The application and the item are spelled in another case than the partner's own, so this
    // open also proves that lookup falls back to any spelling.
    prepare(box, "ledgerly|DDEServer", "MyLongitude");
    ASSERT_EQ(box.setLinkMode(1), 0);
    EXPECT_EQ(box.text(), "071.5");
    EXPECT_EQ(seen.opens, 1);

    logger.setItem("DDEServer", "Mylongitude", "072.0");
    EXPECT_TRUE(waitFor([&] { return box.text() == "072.0"; }));
    // One change came from opening, when the text became 071.5, and one from the push of 072.0.
    // Setting an equal text raises nothing, so the count is exact.
    EXPECT_EQ(seen.changes, 2);

    DdeLink label{*ours};
    prepare(label, "Ledgerly|DDEServer", "DDECommand");
    ASSERT_EQ(label.setLinkMode(1), 0);
    // The replies are used in order, one for each execute: the acknowledgment gives 0 and the
    // refusal gives Refused. Both commands still reach the partner's log.
    logger.scriptReplies({FakePartner::Reply::Ack, FakePartner::Reply::Nack});
    EXPECT_EQ(label.LinkExecute("001clearcapture"), 0);
    EXPECT_EQ(label.LinkExecute("001bogus"), DdeErr::Refused);
    EXPECT_EQ(logger.executes(), QStringList({"DDEServer 001clearcapture", "DDEServer 001bogus"}));

    // The timeout belongs to the link, so one tenth of a second here shortens the unanswered call
    // and leaves the other link's ten minutes alone.
    label.setLinkTimeout(1);
    logger.setReply(FakePartner::Reply::Silent);
    EXPECT_EQ(label.LinkExecute("001silence"), DdeErr::Timeout);

    // Only the partner may change its values: a forged signal from a third
    // connection is not heard.
    const QDBusConnection forger =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "dde-test-forger");
    // Path, interface and member equal those of a genuine change signal, so the sender is the one
    // thing left to tell them apart.
    QDBusMessage forged = QDBusMessage::createSignal("/DDEServer", kDdeInterface, "Changed");
    forged << QString("Mylongitude") << QString("000.0");
    ASSERT_TRUE(forger.send(forged));
    logger.pushItem("DDEServer", "Mylongitude", "073.0");
    EXPECT_TRUE(waitFor([&] { return box.text() == "073.0"; }));
    // The forged signal was sent first on this connection, so the daemon has taken it before it
    // answers here. The text is then checked again in case 000.0 came after 073.0.
    drainBus(*&forger);
    EXPECT_EQ(box.text(), "073.0");
    QDBusConnection::disconnectFromBus("dde-test-forger");
}

// Three calls are nested in one thread: the label's execute waits on the partner, which executes
// on our client topic, whose handler opens a link back to the partner. Each waiting side must go
// on serving calls, or the innermost open would run into its timeout.
TEST_F(DdeDBusTest, NestedCallsAreServedWhileACallWaits)
{
    QStringList order;
    DdeTopic client("Morvane", "DDEClient", *ours);
    ASSERT_TRUE(client.serveError().isEmpty()) << client.serveError().toStdString();
    FakePartner logger("Ledgerly", *theirs);
    logger.setItem("DDEServer", "DDECommand", "");
    DdeLink label{*ours};
    client.setExecuteHandler([&](const QString &command, bool &cancel) {
        // Back into the partner that is waiting for our own answer.
        DdeLink probe{*ours};
        prepare(probe, "Ledgerly|DDEServer", "DDECommand");
        order << QStringLiteral("served %1 %2").arg(command).arg(probe.setLinkMode(1));
        cancel = false;
    });
    logger.onExecute = [&](const QString &, const QString &) {
        // Only the first command is answered with a call back. The log already holds the current
        // command when this hook runs, hence 1 and not 0.
        if (logger.executes().size() == 1)
            order << QStringLiteral("answered %1")
                         .arg(logger.execute("Morvane", "DDEClient", "001start"));
    };
    prepare(label, "Ledgerly|DDEServer", "DDECommand");
    ASSERT_EQ(label.setLinkMode(1), 0);
    EXPECT_EQ(label.LinkExecute("001clearcapture"), 0);
    order << "returned";
    EXPECT_EQ(order, QStringList({"served 001start 0", "answered 0", "returned"}));
}

// Covers two ways a link ends: its topic is withdrawn while the partner stays, or the whole
// partner goes. Two links share one topic so that the second way must reach both.
TEST_F(DdeDBusTest, PartnerLeavingClosesEachOpenLinkOnce)
{
    FakePartner logger("Ledgerly", *theirs);
    logger.setItem("DDEServer", "DDECommand", "");
    logger.setItem("DDEServer", "MyGrid", "FN42");
    logger.setItem("Other", "MyGrid", "FN42");
    DdeLink grid{*ours}, label{*ours}, other{*ours};
    Counter gridSeen, labelSeen, otherSeen;
    gridSeen.watch(grid);
    labelSeen.watch(label);
    otherSeen.watch(other);
    prepare(grid, "Ledgerly|DDEServer", "MyGrid");
    prepare(label, "Ledgerly|DDEServer", "DDECommand");
    prepare(other, "Ledgerly|Other", "MyGrid");
    ASSERT_EQ(grid.setLinkMode(1), 0);
    ASSERT_EQ(label.setLinkMode(1), 0);
    ASSERT_EQ(other.setLinkMode(1), 0);

    logger.removeTopic("Other"); // its Closed() signal
    EXPECT_TRUE(waitFor([&] { return otherSeen.closes == 1; }));
    EXPECT_EQ(other.LinkMode(), 0);

    logger.setReply(FakePartner::Reply::Close);
    EXPECT_EQ(label.LinkExecute("001clearcapture"), DdeErr::PartnerQuit);
    // The execute returns its error before the closes are told, because those are posted to the
    // event loop, so they have to be waited for.
    EXPECT_TRUE(waitFor([&] { return labelSeen.closes == 1 && gridSeen.closes == 1; }));
    drainBus(QDBusConnection::sessionBus());
    EXPECT_EQ(labelSeen.closes, 1);
    EXPECT_EQ(gridSeen.closes, 1);
    // This link was already in mode 0 when the partner left, so the departure must not close it a
    // second time.
    EXPECT_EQ(otherSeen.closes, 1);
}

TEST_F(DdeDBusTest, ANameTooLongForTheBusIsNeitherServedNorFound)
{
    // The 1 is the dot between prefix and name. With a limit of 255 and a prefix of 20 characters,
    // 234 letters remain. The sum counts on each letter staying one character when the name is
    // escaped.
    const qsizetype room = kMaxBusNameChars - testPrefix().size() - 1;
    const QString longest(room, 'a');
    const QString tooLong(room + 1, 'a');
    DdeTopic fits(longest, "T", *theirs);
    fits.setItem("Item", "v");
    // A different topic is used so that a failure can only come from the name, not from an object
    // path already taken on this connection.
    DdeTopic over(tooLong, "U", *theirs);
    EXPECT_TRUE(fits.serveError().isEmpty()) << fits.serveError().toStdString();
    EXPECT_FALSE(over.serveError().isEmpty());

    DdeLink link{*ours};
    link.setLinkItem("Item");
    link.setLinkTopic(longest + "|T");
    EXPECT_EQ(link.setLinkMode(1), 0);
    // Changing the topic closes the open link first. Without that the next mode change would
    // merely fetch again instead of looking up the new name.
    link.setLinkTopic(tooLong + "|U");
    EXPECT_EQ(link.setLinkMode(1), DdeErr::NoApplication);
}

// The fake partner program as another process, as the suite's programs are.
class FakePartnerProcess
{
public:
    explicit FakePartnerProcess(const QString &application)
    {
        // Output may arrive in pieces; an unfinished line stays in the process buffer until its
        // newline comes.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
        m_process.start(executableFolder() + QStringLiteral("/" MORVANE_FAKE_PARTNER), {"--prefix", testPrefix(), application});
    }
    ~FakePartnerProcess()
    {
        // Waiting after the kill keeps the process object from being destroyed while its program
        // still runs, and the list that the output handler fills is still alive here.
        m_process.kill();
        m_process.waitForFinished();
    }

    // Sends one command and waits for the line that answers it.
    bool send(const QString &command, const QString &answerPrefix)
    {
        m_process.write((command + '\n').toUtf8());
        return expect(answerPrefix);
    }
    // Takes out the first matching line and leaves the others for later calls, so unrelated output
    // may come in between. The removal matters when two commands are answered alike: the second
    // "ok item" cannot be satisfied by the first one.
    bool expect(const QString &linePrefix)
    {
        return waitFor(
            [&] {
                for (qsizetype i = 0; i < m_lines.size(); ++i) {
                    if (m_lines.at(i).startsWith(linePrefix)) {
                        m_lines.removeAt(i);
                        return true;
                    }
                }
                return false;
            });
    }
    void kill() { m_process.kill(); }

private:
    QProcess m_process;
    QStringList m_lines;
};

TEST_F(DdeDBusTest, PartnerProcessLinksExecutesAndDiesCleanly)
{
    FakePartnerProcess logger("Ledgerly");
    // Opening a link before the partner owns its name would fail with NoApplication, so its start
    // has to be awaited.
    ASSERT_TRUE(logger.expect("ready"));
    ASSERT_TRUE(logger.send("item DDEServer DDECommand ", "ok item"));
    ASSERT_TRUE(logger.send("item DDEServer MyGrid FN42", "ok item"));

    DdeLink grid{*ours}, label{*ours};
    Counter gridSeen, labelSeen;
    gridSeen.watch(grid);
    labelSeen.watch(label);
    prepare(grid, "Ledgerly|DDEServer", "MyGrid");
    prepare(label, "Ledgerly|DDEServer", "DDECommand");
    ASSERT_EQ(grid.setLinkMode(1), 0);
    EXPECT_EQ(grid.text(), "FN42");
    ASSERT_EQ(label.setLinkMode(1), 0);

    ASSERT_TRUE(logger.send("item DDEServer MyGrid FN43", "ok item"));
    EXPECT_TRUE(waitFor([&] { return grid.text() == "FN43"; }));
    EXPECT_EQ(gridSeen.changes, 2);

    EXPECT_EQ(label.LinkExecute("001clearcapture"), 0);
    // The command's log line travels through a pipe, apart from the bus reply, and may come later
    // than the return of the execute.
    EXPECT_TRUE(logger.expect("execute DDEServer 001clearcapture"));

    // A killed program cannot say goodbye, so the closes must follow from the bus noticing that
    // its connection is gone.
    logger.kill();
    EXPECT_TRUE(waitFor([&] { return gridSeen.closes == 1 && labelSeen.closes == 1; }));
    drainBus(QDBusConnection::sessionBus());
    EXPECT_EQ(gridSeen.closes, 1);
    EXPECT_EQ(labelSeen.closes, 1);
    EXPECT_EQ(grid.LinkMode(), 0);
}

} // namespace
