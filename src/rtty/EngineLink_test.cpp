// The real engine program started by Morvane's window: entering RTTY starts
// it, leaving RTTY suspends it, closing ends it. Audio is the engine's
// "loopback" device; no serial port is used.
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AppFolders.h"
#include "platform/EngineClient.h"
#include "rtty/EngineLauncher.h"
#include "rtty/MMTTYSharedBlock.h"
#include "rtty/MMTTYModule.h"
#include "platform/testing/EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>

namespace rtty {
namespace {

using mainwindow::MorvaneMain;

// The program as Morvane would start it, found where the build put it.
class BuiltEngineLauncher final : public EngineLauncher
{
public:
    qint64 start(const QString &program, const QStringList &arguments) override
    {
        requested = program;
        pid = m_real.start(QDir(platform::executableFolder()).filePath(MORVANE_RTTY_ENGINE),
                           arguments);
        return pid;
    }
    void end(qint64 endPid) override { m_real.end(endPid); }

    QString requested;
    qint64 pid = 0;

private:
    ProcessLauncher m_real;
};

class EngineLinkProgramTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(platform::ensureUserFolder());
        QFile ini(platform::userFile(QStringLiteral("mmtty.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Define]\nSoundDevice=-1\nSoundOutDevice=-1\nSoundStereo=0\n[Engine]\n"
                  "InputDevice=loopback\nOutputDevice=loopback\nClock=free\n");
        ini.close();
        MMTTYModule::installLauncher(&launcher);
    }
    void TearDown() override
    {
        MMTTYModule::installLauncher(&engineLauncher);
        MainWindowTest::TearDown();
    }

    static bool waitFor(const std::function<bool()> &done, int limitMs)
    {
        return platform::testing::waitFor(done, limitMs);
    }
    static bool processGone(qint64 pid)
    {
        return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }

    BuiltEngineLauncher launcher;
};

TEST_F(EngineLinkProgramTest, EnteringRttyStartsTheEngineLeavingSuspendsClosingEndsIt)
{
    MorvaneMain &main = startShown("1");
    ASSERT_TRUE(waitFor([] { return MMTTYModule::MMTTYhWnd() != 0; }, 3000))
        << "the engine's window was not found";
    EXPECT_EQ(launcher.requested,
              platform::joinPath(platform::executableFolder(), "morvane-rtty-engine"));
    ASSERT_NE(launcher.pid, 0);
    EXPECT_TRUE(MMTTYModule::GetEnabled());

    main.modes.setMode(common::OperatingMode::CW);
    EXPECT_TRUE(MMTTYModule::GetSuspended());
    EXPECT_FALSE(processGone(launcher.pid));

    EXPECT_FALSE(main.close()); // cancelled: the engine is asked to exit first
    ASSERT_TRUE(waitFor([this] { return ends == 1; }, 5000)) << "the program did not end";
    EXPECT_TRUE(waitFor([this] { return processGone(launcher.pid); }, 3000))
        << "the engine process remains";
}

// The decoder's engine-client control with a decoder program that is a copy
// of the engine, as Sorrelin's own would be found in the program's folder.
class EngineClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(platform::ensureUserFolder());
        QFile ini(platform::userFile(QStringLiteral("mmtty.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Define]\nSoundDevice=-1\nSoundOutDevice=-1\nSoundStereo=0\n[Engine]\n"
                  "InputDevice=loopback\nOutputDevice=loopback\nClock=free\n");
        ini.close();
        program = folder.filePath("SorrelinTest");
        ASSERT_TRUE(QFile::copy(QDir(platform::executableFolder()).filePath(MORVANE_RTTY_ENGINE),
                                program));
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner));
    }
    static bool processGone(qint64 pid) { return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

    QTemporaryDir folder;
    QString program;
    platform::EngineClient client{DecoderClientProtocol()};
};

TEST_F(EngineClientTest, ActivationConnectsDeactivationEndsTheChild)
{
    QSignalSpy connected(&client, &platform::EngineClient::OnConnected);
    QSignalSpy disconnected(&client, &platform::EngineClient::OnDisconnected);
    client.setProgramPath(program);
    client.setActive(true);
    EXPECT_FALSE(client.active()); // not before it has connected
    ASSERT_TRUE(connected.wait(2000));
    EXPECT_TRUE(client.active());
    const qint64 pid = client.childPid();
    ASSERT_NE(pid, 0);

    client.setActive(false);
    ASSERT_TRUE(disconnected.wait(3000));
    EXPECT_EQ(disconnected.front().front().value<qint16>(), 0);
    EXPECT_EQ(connected.size(), 1);
    EXPECT_FALSE(client.active());
    EXPECT_TRUE(processGone(pid));
}

TEST_F(EngineClientTest, AChildThatEndsByItselfOrNeverStartsDisconnectsWithTwo)
{
    QSignalSpy connected(&client, &platform::EngineClient::OnConnected);
    QSignalSpy disconnected(&client, &platform::EngineClient::OnDisconnected);
    client.setProgramPath(program);
    client.setActive(true);
    ASSERT_TRUE(connected.wait(2000));
    ASSERT_EQ(::kill(pid_t(client.childPid()), SIGKILL), 0);
    ASSERT_TRUE(disconnected.wait(3000));
    EXPECT_EQ(disconnected.takeFirst().front().value<qint16>(), 2);

    client.setProgramPath(folder.filePath("missing"));
    client.setActive(true);
    ASSERT_EQ(disconnected.size(), 1);
    EXPECT_EQ(disconnected.front().front().value<qint16>(), 2);
}

} // namespace
} // namespace rtty
