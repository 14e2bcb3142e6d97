// The real engine program started by Morvane's window: entering RTTY starts
// it, leaving RTTY suspends it, closing ends it. Audio is the engine's
// "loopback" device; no serial port is used.
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AppFolders.h"
#include "rtty/EngineLauncher.h"
#include "rtty/MMTTYModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

    // Runs the event loop until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()> &done, int limitMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > limitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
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

} // namespace
} // namespace rtty
