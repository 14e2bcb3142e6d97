// Programs that this one starts begin with the close signals unblocked,
// although this program blocks them in every thread.
#include "platform/Shell.h"
#include "platform/SystemClose.h"
#include "platform/testing/EventWait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

// The close signals among a mask as /proc shows it ("SigBlk:\t0000000000004003").
unsigned closeSignalsIn(const QByteArray &statusLine)
{
    const qulonglong mask = statusLine.mid(statusLine.indexOf(':') + 1).trimmed().toULongLong(nullptr, 16);
    unsigned found = 0;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        if ((mask >> (signal - 1)) & 1)
            found |= 1u << signal;
    }
    return found;
}

QByteArray blockedLineOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigBlk:"))
            return line;
    }
    return {};
}

class CloseSignalsBlocked : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pthread_sigmask(SIG_BLOCK, nullptr, &m_before);
        platform::blockCloseSignals();
    }
    void TearDown() override { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }

    sigset_t m_before;
};

TEST_F(CloseSignalsBlocked, StartedProgramsHaveNothingOfThemBlocked)
{
    platform::QtShell shell;
    ASSERT_TRUE(shell.startTitled("sleeper", "/bin/sleep", {"30"}));
    const QByteArray titled = blockedLineOf(shell.processId("sleeper"));
    shell.terminateTitled("sleeper");
    ASSERT_FALSE(titled.isEmpty());
    EXPECT_EQ(closeSignalsIn(titled), 0u) << titled.toStdString();

    QTemporaryDir dir;
    const QString out = dir.filePath("mask");
    // grep reads its own mask, which the shell passed on by exec unchanged (a
    // shell that forks blocks signals of its own while it waits).
    ASSERT_TRUE(shell.startDetached(
        "/bin/sh", {"-c", "exec grep SigBlk /proc/self/status > \"$0\"", out}, dir.path()));
    QDeadlineTimer deadline(platform::testing::kEventLimitMs);
    QByteArray detached;
    while (!detached.endsWith('\n') && !deadline.hasExpired()) {
        std::this_thread::yield();
        QFile file(out);
        if (file.open(QIODevice::ReadOnly))
            detached = file.readAll();
    }
    ASSERT_TRUE(detached.startsWith("SigBlk:")) << detached.toStdString();
    EXPECT_EQ(closeSignalsIn(detached), 0u) << detached.toStdString();

    // This program's own mask is as it was.
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        EXPECT_EQ(sigismember(&now, signal), 1) << signal;
}

TEST_F(CloseSignalsBlocked, ASignalDuringAStartWaitsForItsReader)
{
    platform::startWithCloseSignalsOpen([] { raise(SIGHUP); });
    sigset_t pending;
    sigpending(&pending);
    ASSERT_EQ(sigismember(&pending, SIGHUP), 1);
    sigset_t hup;
    sigemptyset(&hup);
    sigaddset(&hup, SIGHUP);
    const timespec now{0, 0};
    EXPECT_EQ(sigtimedwait(&hup, nullptr, &now), SIGHUP);
}

} // namespace
