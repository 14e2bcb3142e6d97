// What a killed program leaves: removed when its owner is gone, kept while
// anyone still holds it.
#include "platform/SharedMemory.h"
#include "platform/StaleEntries.h"
#include "platform/WindowSockets.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

bool exists(const QString &path)
{
    struct stat facts{};
    return ::lstat(QFile::encodeName(path).constData(), &facts) == 0;
}

// A datagram socket bound at the path; closed at once, it leaves the file
// of a dead owner behind.
int bindAt(const QString &path)
{
    sockaddr_un address;
    if (!windowsockets::fillAddress(path, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(StaleEntriesTest, OnlyEndpointsNobodyBindsAndTheirTitlesAreRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const auto at = [&](const char *name) {
        return folder + QLatin1Char('/') + QLatin1String(name);
    };

    const int dead = bindAt(at("w0000000a"));
    ASSERT_GE(dead, 0);
    ::close(dead);
    const int live = bindAt(at("w0000000b"));
    ASSERT_GE(live, 0);
    QFile plain(at("w0000000c"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct
    {
        const char *link;
        const char *target;
    } links[] = {
        {"t.Dead", "w0000000a"},        {"t.Live", "w0000000b"},
        {"t.Dead.neww0000000a", "w0000000a"}, {"t.Plain", "w0000000c"},
        {"t.Elsewhere", "somewhere"},   {"t.Vanished", "w0000000d"},
    };
    for (const auto &l : links)
        ASSERT_EQ(::symlink(l.target, QFile::encodeName(at(l.link)).constData()), 0);

    EXPECT_EQ(removeStaleEndpoints(folder), 4);

    const struct
    {
        const char *name;
        bool kept;
    } expected[] = {
        {"w0000000a", false}, {"t.Dead", false},   {"t.Dead.neww0000000a", false},
        {"t.Vanished", false}, {"w0000000b", true}, {"t.Live", true},
        {"w0000000c", true},   {"t.Plain", true},  {"t.Elsewhere", true},
    };
    for (const auto &e : expected)
        EXPECT_EQ(exists(at(e.name)), e.kept) << e.name;
    ::close(live);
    EXPECT_EQ(removeStaleEndpoints(folder), 2); // the endpoint and its title
}

class StaleBlocksTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                    QStringLiteral("d")})
            SharedMemory::remove(blockName(name), kHost);
    }
    // Names of this test run only, so a sweep here leaves every other
    // program's blocks alone.
    QString prefix() const { return QStringLiteral("staletest%1x").arg(::getpid()); }
    QString blockName(const QString &which) const { return prefix() + which; }
    bool blockExists(const QString &which) const
    {
        const QString object = SharedMemory::objectName(blockName(which), kHost);
        return exists(QStringLiteral("/dev/shm") + object);
    }
    int sweep() const { return removeStaleBlocks(QStringLiteral("/dev/shm"), prefix()); }

    static constexpr quint32 kHost = 0x1234;
};

TEST_F(StaleBlocksTest, ABlockIsRemovedOnlyOnceNoProcessHasItOpenOrMapped)
{
    // a: made and dropped, its maker gone as far as anyone can tell.
    ASSERT_TRUE(SharedMemory::create(blockName("a"), kHost, 64));
    // b: mapped here.
    const auto mapped = SharedMemory::create(blockName("b"), kHost, 64);
    ASSERT_TRUE(mapped);
    // c: mapped only by a child process.
    auto inherited = SharedMemory::create(blockName("c"), kHost, 64);
    ASSERT_TRUE(inherited);
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte;
        ::close(release[1]);
        [[maybe_unused]] const ssize_t got = ::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(release[0]);
    inherited.reset();
    // d: open, not yet mapped, as a maker between its open and its map.
    const QByteArray object = QFile::encodeName(SharedMemory::objectName(blockName("d"), kHost));
    const int opened = ::shm_open(object.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(opened, 0);

    // A program started by another test sweeps this user's stale blocks at
    // its start too, and may take a stale one first: what must hold is that
    // the stale ones are gone and the held ones stay.
    EXPECT_LE(sweep(), 1);
    EXPECT_FALSE(blockExists("a"));
    EXPECT_TRUE(blockExists("b"));
    EXPECT_TRUE(blockExists("c"));
    EXPECT_TRUE(blockExists("d"));

    ::close(release[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(opened);
    EXPECT_LE(sweep(), 2);
    EXPECT_FALSE(blockExists("c"));
    EXPECT_FALSE(blockExists("d"));
    EXPECT_TRUE(blockExists("b"));
}

} // namespace
