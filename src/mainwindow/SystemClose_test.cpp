// The real program asked to end by the system: started under the offscreen
// platform with settings and log folders of its own, on the session bus that
// the tests run under, then sent a close signal.
#include "platform/AppFolders.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Only a hang reaches these: the sanitizer build on a busy machine is slow.
constexpr int kStartupLimitMs = 60000;
constexpr int kEndLimitMs = 60000; // from the signal to the exit

const QString kStartupLine = QStringLiteral("MorvaneMain.Form_Load: complete");
const QString kBeginLine = QStringLiteral("MorvaneMain.Form_QueryUnload: beginning shutdown");
// The terminate sequence's lines, in their order.
const QStringList kShutdownLines = {
    kBeginLine,
    QStringLiteral("Common.Terminate: Morvane shutdown"),
    QStringLiteral("MorvaneMain.Form_QueryUnload: ExternalShutdownFlag = False"),
    QStringLiteral("MorvaneMain.Form_QueryUnload: ShutdownTimer.Enabled = false"),
};

bool inOrder(const QStringList &lines, const QStringList &wanted)
{
    qsizetype from = 0;
    for (const QString &line : wanted) {
        from = lines.indexOf(line, from);
        if (from < 0)
            return false;
        ++from;
    }
    return true;
}

// Processes whose parent is this test and that still run. The test adopts
// the orphans of what it starts, so a grandchild left behind is seen too.
QStringList runningChildren()
{
    QStringList found;
    const QString self = QString::number(getpid());
    const QStringList pids = QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs);
    for (const QString &pid : pids) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[0] != "Z" && rest[1] == self.toLatin1())
            found.append(pid + ' ' + QString::fromLatin1(line.left(line.lastIndexOf(')') + 1)));
    }
    return found;
}

class SystemCloseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
        // Debugging on, so that the start-up and the shutdown write their lines;
        // a callsign, so that the start-up does not ask for one.
        QFile settings(settingsPath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nDebug=1\nCallsign=W9TST\n");
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }

    QString settingsPath() const { return m_dir.filePath("config/Quorrel/Morvane.ini"); }
    QString logPath() const { return m_dir.filePath("data/Morvane/ErrorLog.txt"); }

    // holdBoxes: every box of the start-up stays open until a close request.
    void start(bool holdBoxes = false)
    {
        const QString runtime = m_dir.filePath("runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("MORVANE_TEST_PROMPTS", m_dir.filePath("prompts.txt"));
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        env.insert("XDG_DATA_HOME", m_dir.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", runtime);
        if (holdBoxes)
            env.insert("MORVANE_TEST_PROMPTS_HOLD", "1");
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(platform::executableFolder() + QStringLiteral("/" MORVANE_PROGRAM), {});
        ASSERT_TRUE(m_program.waitForStarted());
    }

    QStringList promptLines() const
    {
        QFile file(m_dir.filePath("prompts.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The texts of the log's lines, without their time stamps.
    QStringList logTexts() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList texts;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype mark = line.indexOf(" > ");
            if (mark >= 0)
                texts.append(QString::fromLatin1(line.mid(mark + 3)).trimmed());
        }
        return texts;
    }

    bool waitForLogLine(const QString &text)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kStartupLimitMs) {
            if (logTexts().contains(text))
                return true;
            if (m_program.state() == QProcess::NotRunning)
                return false;
            m_program.waitForFinished(50);
        }
        return false;
    }

    // True once the program blocks the signal: from its first statement on.
    bool signalBlocked(int signal) const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_program.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigBlk:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
        }
        return false;
    }

    void send(int signal) { ASSERT_EQ(::kill(pid_t(m_program.processId()), signal), 0); }

    void expectEndedWithStatusZero()
    {
        ASSERT_TRUE(m_program.waitForFinished(kEndLimitMs)) << "still running after the signal";
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_program.exitCode(), 0);
        EXPECT_EQ(runningChildren(), QStringList());
    }

    // The settings file parses line by line and holds what the run wrote.
    void expectSettingsWhole() const
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QByteArray line = raw.trimmed();
            EXPECT_TRUE(line.isEmpty() || (line.startsWith('[') && line.endsWith(']')) ||
                        line.contains('='))
                << line.toStdString();
        }
        const platform::SettingsStore store(settingsPath());
        EXPECT_EQ(store.value("General", "Debug"), "1");
        EXPECT_TRUE(store.value("General", "Version").has_value());
        EXPECT_TRUE(store.value("General", "Mode").has_value());
    }

    QTemporaryDir m_dir;
    QProcess m_program;
};

struct SignalCase
{
    const char *name;
    int signal;
    friend void PrintTo(const SignalCase &c, std::ostream *out) { *out << c.name; }
};

class SystemCloseSignalTest : public SystemCloseTest,
                              public ::testing::WithParamInterface<SignalCase>
{};

TEST_P(SystemCloseSignalTest, RunsTheShutdownSequenceAndExitsWithZero)
{
    start();
    ASSERT_TRUE(waitForLogLine(kStartupLine)) << "no start-up line in " << logPath().toStdString();
    send(GetParam().signal);
    expectEndedWithStatusZero();
    EXPECT_TRUE(inOrder(logTexts(), kShutdownLines)) << logTexts().join('\n').toStdString();
    expectSettingsWhole();
}

TEST_P(SystemCloseSignalTest, AtAStartupBoxEndsTheBoxThenRunsTheShutdown)
{
    // No callsign: the start-up asks for one, and the box waits for a user.
    QFile settings(settingsPath());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[General]\nDebug=1\n");
    settings.close();
    start(true);
    QElapsedTimer waited;
    waited.start();
    while (promptLines().isEmpty() && m_program.state() != QProcess::NotRunning &&
           waited.elapsed() < kStartupLimitMs)
        m_program.waitForFinished(20);
    ASSERT_FALSE(promptLines().isEmpty()) << "no box opened during the start-up";
    EXPECT_FALSE(logTexts().contains(kStartupLine));
    send(GetParam().signal);
    expectEndedWithStatusZero();
    // The box ended as its Cancel would, the start-up finished, then the shutdown ran.
    EXPECT_TRUE(inOrder(logTexts(), QStringList{kStartupLine} + kShutdownLines))
        << logTexts().join('\n').toStdString();
    EXPECT_TRUE(promptLines().first().startsWith("inputBox\tMorvane initialization"))
        << promptLines().join('\n').toStdString();
    EXPECT_EQ(promptLines().filter("inputBox").size(), 1);
    expectSettingsWhole();
}

INSTANTIATE_TEST_SUITE_P(CloseSignals, SystemCloseSignalTest,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGHUP", SIGHUP},
                                           SignalCase{"SIGINT", SIGINT}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SystemCloseTest, InRttyTheEngineEndsBeforeTheProgram)
{
    // RTTY through the engine, on its loopback device.
    QFile settings(settingsPath());
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write("Mode=1\n[MMTTY]\nMMTTYEnabled=1\n");
    settings.close();
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("data/Morvane")));
    QFile ini(m_dir.filePath("data/Morvane/mmtty.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Define]\nSoundDevice=-1\nSoundOutDevice=-1\nSoundStereo=0\n[Engine]\n"
              "InputDevice=loopback\nOutputDevice=loopback\nClock=free\n");
    ini.close();
    start();
    ASSERT_TRUE(waitForLogLine(QStringLiteral("MMTTYModule.KickoffMMTTY: complete")))
        << logTexts().join('\n').toStdString();
    ASSERT_EQ(runningChildren().size(), 1); // Morvane; the engine is its child
    send(SIGTERM);
    expectEndedWithStatusZero();
    // The program waits for the engine, unless a loaded machine's slow
    // shutdown steps already saw the engine's window go after telling it.
    const QStringList log = logTexts();
    const qsizetype told = log.indexOf("MMTTYModule.ShutDown");
    const bool seenGone =
        told >= 0 && log.indexOf("MMTTYModule.CheckForMMTTYTermination: MMTTYhwnd = 0", told) > told;
    EXPECT_TRUE(log.contains("MorvaneMain.Form_QueryUnload: MMTTYEndTime enabled") || seenGone)
        << log.join('\n').toStdString();
}

TEST_F(SystemCloseTest, ASecondSignalChangesNothing)
{
    start();
    ASSERT_TRUE(waitForLogLine(kStartupLine));
    send(SIGTERM);
    // The second comes once the sequence has begun, not merged with the first.
    ASSERT_TRUE(waitForLogLine(kBeginLine));
    if (m_program.state() == QProcess::Running)
        send(SIGTERM);
    expectEndedWithStatusZero();
    EXPECT_EQ(logTexts().count(kBeginLine), 1);
    EXPECT_EQ(logTexts().count("Common.Terminate: Morvane shutdown"), 1);
    EXPECT_TRUE(inOrder(logTexts(), kShutdownLines));
}

TEST_F(SystemCloseTest, ASignalDuringStartupEndsTheProgramOnceStartupCanClose)
{
    start();
    QElapsedTimer waited;
    waited.start();
    while (!signalBlocked(SIGTERM) && m_program.state() != QProcess::NotRunning &&
           waited.elapsed() < kStartupLimitMs)
        m_program.waitForFinished(1);
    ASSERT_TRUE(signalBlocked(SIGTERM)) << "the program never blocked the close signals";
    EXPECT_FALSE(logTexts().contains(kStartupLine)) << "sent after the start-up had finished";
    send(SIGTERM);
    ASSERT_TRUE(m_program.waitForFinished(kStartupLimitMs));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
    EXPECT_EQ(runningChildren(), QStringList());
    // The start-up finished before the shutdown began.
    EXPECT_TRUE(inOrder(logTexts(), QStringList{kStartupLine} + kShutdownLines))
        << logTexts().join('\n').toStdString();
    expectSettingsWhole();
}

} // namespace
