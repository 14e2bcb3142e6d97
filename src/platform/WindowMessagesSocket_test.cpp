// The layer between two processes: this test and window_message_peer.
#include "platform/AppFolders.h"
#include "platform/WindowMessages.h"
#include "platform/testing/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

const QString kPeerTitle = QStringLiteral("MMTTY Engine");

struct PeerArrival
{
    WindowMessage message;
    qint64 pid = 0;
};

// Stands for the receiving window: it notes message and sender pid in order of delivery and
// reports them handled, while other events go on to QObject.
class PidRecordingWindow : public QObject
{
public:
    std::vector<PeerArrival> received;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto *delivered = static_cast<WindowMessageEvent *>(event);
        received.push_back({delivered->message(), delivered->senderPid()});
        return true;
    }
};

// Runs the event loop until the condition holds; false after a generous
// safety limit, which only a broken layer reaches.
template <typename Condition> bool runSocketUntil(Condition condition)
{
    const QDeadlineTimer limit(platform::testing::kEventLimitMs);
    while (!condition() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Asked once more, so a condition met in the last pass before the limit counts.
    return condition();
}

mode_t socketModeOf(const QString &path)
{
    struct stat facts{};
    // lstat() looks at the entry itself, not through a link. On failure the result is mode_t(-1),
    // which matches none of the expected modes.
    return ::lstat(QFile::encodeName(path).constData(), &facts) == 0 ? facts.st_mode & 07777
                                                                       : mode_t(-1);
}

// How many datagrams a receiver's socket takes before it is read.
int kernelQueueLength()
{
    QFile file(QStringLiteral("/proc/sys/net/unix/max_dgram_qlen"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
}

class WindowMessagesSocket : public ::testing::Test
{
protected:
    void startPeer(WindowHandle host, int count, int run, bool leave = false)
    {
        // The handle goes as unsigned hex, so a negative one has no minus sign: -2 is sent as
        // fffffffe. The run number comes back in the posts' lParam and tells one start of the peer
        // from another.
        QStringList args{kPeerTitle, QString::number(quint32(host), 16), QString::number(count),
                         QString::number(run)};
        if (leave)
            args << QStringLiteral("exit");
        peer.start(platform::executableFolder() + QStringLiteral("/" MORVANE_MESSAGE_PEER), args);
        ASSERT_TRUE(peer.waitForStarted());
    }
    void TearDown() override
    {
        // Also reached after a failed ASSERT, so a peer still posting does not outlive its test.
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished();
        }
    }
    QProcess peer;
};

} // namespace

TEST_F(WindowMessagesSocket, TenThousandPostsArriveInOrderFromThePeer)
{
    PidRecordingWindow window;
    const WindowHandle host = windowMessages().registerEndpoint(&window);
    ASSERT_NE(host, 0);
    constexpr int kCount = 10000;
    startPeer(host, kCount, 1);
    // One more than kCount: the first arrival is the peer's introduction, with its own handle in
    // lParam.
    ASSERT_TRUE(runSocketUntil([&] { return window.received.size() == kCount + 1; }))
        << window.received.size();

    const quint32 number = registerMessage(QStringLiteral("mmtty"));
    EXPECT_EQ(number, registerMessage(QStringLiteral("MMTTY")));
    EXPECT_GE(number, 0xC000u);
    EXPECT_LE(number, 0xFFFFu);
    const WindowHandle peerHandle = window.received[0].message.lParam;
    for (int i = 0; i < kCount; ++i) {
        const PeerArrival &arrival = window.received[std::size_t(i) + 1];
        // wParam counts the posts and lParam repeats the run, so a lost, doubled or swapped post
        // shows at its index.
        ASSERT_EQ(arrival.message, (WindowMessage{number, i, 1})) << i;
        ASSERT_EQ(arrival.pid, peer.processId());
    }

    // Findable while it lives; the folder and its socket are the user's alone.
    EXPECT_EQ(windowMessages().findWindow(kPeerTitle), peerHandle);
    const QString folder = endpointFolder();
    EXPECT_EQ(socketModeOf(folder), mode_t(0700));
    // Eight hex digits, zero-filled: handle 0x1a2b gives w00001a2b.
    const QString socket = folder + QStringLiteral("/w%1").arg(quint32(peerHandle), 8, 16, QLatin1Char('0'));
    EXPECT_EQ(socketModeOf(socket), mode_t(0600));
    EXPECT_TRUE(windowMessages().post(peerHandle, {number, 7, 0}));

    ::kill(pid_t(peer.processId()), SIGKILL);
    peer.waitForFinished();
    // SIGKILL left the peer no chance to clean up, so its files are still there; it is this
    // findWindow() that removes them, and the two checks below depend on its coming first.
    EXPECT_EQ(windowMessages().findWindow(kPeerTitle), 0);
    EXPECT_FALSE(QFile::exists(socket));
    // Asks for the link itself: exists() follows it and would be false for a dangling one as well.
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/t.MMTTY%20Engine")).isSymLink());
    EXPECT_FALSE(windowMessages().post(peerHandle, {number, 7, 0}));
    EXPECT_FALSE(windowMessages().post(0, {number, 7, 0}));
    EXPECT_FALSE(windowMessages().post(0x7654321, {number, 7, 0}));
    windowMessages().unregisterWindow(host);
}

// A second layer in this process posts through the socket, as another
// program would; the receiver reads only once everything has been posted.
TEST(WindowMessagesHeld, AReceiverThatDoesNotReadGetsEveryPostInOrder)
{
    PidRecordingWindow window;
    const WindowHandle receiver = windowMessages().registerEndpoint(&window);
    ASSERT_NE(receiver, 0);
    const quint32 number = registerMessage(QStringLiteral("MMTTY"));
    constexpr int kCount = 3000;
    {
        LocalWindowMessages sender;
        // The letters repeat every 26 posts: i = 0 and i = 26 both give 65, i = 25 gives 90.
        for (int i = 0; i < kCount; ++i)
            ASSERT_TRUE(sender.post(receiver, {number, 4, 'A' + i % 26})) << i;
        if (kernelQueueLength() < kCount) {
            EXPECT_FALSE(sender.flushPosts(std::chrono::milliseconds(0))) << "some wait in the sender";
        }
        // The receiver reads in this very thread, so the loop must run before the long
        // flushPosts(); waiting first would block the reader it waits for.
        ASSERT_TRUE(runSocketUntil([&] { return window.received.size() == kCount; }))
            << window.received.size();
        EXPECT_TRUE(sender.flushPosts(std::chrono::milliseconds(60000)));
        EXPECT_EQ(sender.droppedPosts(), 0u);
    }
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(window.received[std::size_t(i)].message, (WindowMessage{number, 4, 'A' + i % 26})) << i;

    // A receiver that goes away with posts held for it: they are dropped,
    // and later posts say it is gone.
    LocalWindowMessages sender;
    // No event loop runs between here and the unregister, so none of these is read.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(sender.post(receiver, {number, 4, i}));
    windowMessages().unregisterWindow(receiver);
    // True because nothing is held any more, although posts were dropped rather than delivered.
    EXPECT_TRUE(sender.flushPosts(std::chrono::milliseconds(60000)));
    EXPECT_GT(sender.droppedPosts(), 0u);
    EXPECT_FALSE(sender.post(receiver, {number, 4, 0}));
}

TEST_F(WindowMessagesSocket, PostsOfAnotherUidAreDropped)
{
    PidRecordingWindow window;
    const WindowHandle host = windowMessages().registerEndpoint(&window);
    ASSERT_NE(host, 0);
    // The peer runs as the same user, so expecting uid + 1 makes it count as foreign without a
    // second account.
    windowMessages().setExpectedUid(::getuid() + 1);
    startPeer(host, 50, 1, true);
    // Read while the peer posts, so that it never waits on a full queue.
    ASSERT_TRUE(runSocketUntil([&] { return peer.state() == QProcess::NotRunning; }));
    // Takes in datagrams that came just before the peer ended.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    EXPECT_TRUE(window.received.empty());

    // None of the first run was left queued: the next run's posts come first.
    windowMessages().setExpectedUid(::getuid());
    startPeer(host, 1, 2, true);
    // Introduction and one post. The 2 checked in lParam is the run number; a leftover of the
    // first run would carry 1.
    ASSERT_TRUE(runSocketUntil([&] { return window.received.size() == 2; }));
    EXPECT_EQ(window.received[1].message.lParam, 2);
    windowMessages().unregisterWindow(host);
}

TEST(WindowMessagesDatagram, OnlySixteenTaggedBytesDecode)
{
    // One spare byte, so that the decode with a size of 17 stays within the array.
    unsigned char bytes[kDatagramBytes + 1] = {};
    encodeDatagram({0xC123, -5, 0x12345678}, reinterpret_cast<unsigned char(&)[kDatagramBytes]>(bytes));
    // Low byte first after the 4-byte tag: 0xC123 begins with 0x23, and -5, which is 0xFFFFFFFB,
    // with 0xFB.
    EXPECT_EQ(bytes[4], 0x23);
    EXPECT_EQ(bytes[8], 0xFB);
    EXPECT_EQ(decodeDatagram(bytes, kDatagramBytes), (WindowMessage{0xC123, -5, 0x12345678}));
    EXPECT_FALSE(decodeDatagram(bytes, kDatagramBytes - 1));
    EXPECT_FALSE(decodeDatagram(bytes, kDatagramBytes + 1));
    bytes[0] ^= 1;
    EXPECT_FALSE(decodeDatagram(bytes, kDatagramBytes));
}

TEST(WindowMessagesDatagram, InProcessPostsCarryThisProcess)
{
    PidRecordingWindow window;
    const WindowHandle handle = windowMessages().registerEndpoint(&window);
    ASSERT_TRUE(windowMessages().post(handle, {0x401, 0, 0}));
    // Delivers the queued courier event at once, with no socket involved although the window has
    // an endpoint.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].pid, qint64(::getpid()));
    windowMessages().unregisterWindow(handle);
}

TEST(WindowMessagesFolder, AFolderOpenToOthersGivesNoEndpoints)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    const QString folder = runtime.path() + QStringLiteral("/quorrel");
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(endpointFolder(), QString());
    PidRecordingWindow window;
    // Destroyed before window, so the courier later finds the registry gone and skips its
    // unregistering.
    LocalWindowMessages layer;
    const WindowHandle handle = layer.registerEndpoint(&window);
    ASSERT_NE(handle, 0) << "still reachable in-process";
    EXPECT_FALSE(layer.registerTitle(handle, kPeerTitle));
    EXPECT_TRUE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).isEmpty());
    // Put back before the last check, which shows that the folder is worked out anew rather than
    // remembered from the refusal.
    qputenv("XDG_RUNTIME_DIR", saved);
    EXPECT_FALSE(endpointFolder().isEmpty());
}
