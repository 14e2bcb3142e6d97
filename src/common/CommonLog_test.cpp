#include "CommonTestFixture.h"

#include "common/CommonState.h"
#include "common/UTC.h"
#include "common/Version.h"
#include "platform/testing/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace common;

namespace {

using CommonLogTest = CommonTest;

void makeSparseFile(const QString &path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
}

// A line that no longer fits (a full disk, here a file-size limit) is not
// written at all: the log never ends in half a line, and a shorter line that
// fits still goes in whole.
TEST_F(CommonLogTest, ALineIsWrittenWholeOrNotAtAll)
{
    Common::WriteLogLine("first");
    const qint64 size = QFileInfo(logPath()).size();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(size + 40);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    Common::WriteLogLine(QString(100, 'x'));
    Common::WriteLogLine("short");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousSignal);
    EXPECT_FALSE(logBytes().contains("xxx"));
    EXPECT_TRUE(logBytes().endsWith("> short\r\n")) << logBytes().right(60).toStdString();
}

TEST_F(CommonLogTest, FirstLineWritesTheHeaderBlock)
{
    Common::WriteLogLine("x");
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1 + 13 + 5 + 1);
    EXPECT_TRUE(logBytes().endsWith("\r\n"));
    EXPECT_EQ(lines[0], "");
    const QString prefix = "2024-05-01 12:00:00     > ";
    EXPECT_EQ(lines[1], prefix + QStringLiteral("Morvane version %1.%2.%3")
                                     .arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
    for (int i = 1; i <= 18; ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_TRUE(lines[i].startsWith(prefix));
        EXPECT_EQ(lines[i].indexOf('>'), 24);
    }
    EXPECT_TRUE(lines[4].startsWith(prefix + "Module            : /"));
    EXPECT_EQ(lines[5], prefix + "Operating System  : Debian GNU/Linux 12 (bookworm) ("
                            + QString::number(sizeof(void *) * 8) + "-bit) build 12");
    EXPECT_EQ(lines[6], prefix + "Locale ID         : 1033 (0x409)");
    EXPECT_EQ(lines[11], prefix + "DecimalSeparator  : . <46><0>");
    EXPECT_EQ(lines[12], prefix + "ThousandSeparator : , <44><0>");
    EXPECT_EQ(lines[13], prefix + "Quorrel Apps      : ");
    EXPECT_EQ(lines[14], prefix + "Monitors          : 1");
    EXPECT_EQ(lines[15], prefix + "Monitor 1");
    EXPECT_EQ(lines[16], prefix + "   width          : 1920");
    EXPECT_EQ(lines[17], prefix + "   height         : 1080");
    EXPECT_EQ(lines[18], prefix + "   dimensions     : (0, 0)-(1920, 1080)");
    EXPECT_EQ(lines[19], "2024-05-01 12:00:00.123 > x");
    EXPECT_EQ(lines[19].indexOf('>'), 24);
    EXPECT_TRUE(Common::GetErrorLogExists());

    Common::WriteLogLine("second");
    EXPECT_EQ(logLines().size(), 21);
    EXPECT_EQ(logLines().last(), "2024-05-01 12:00:00.123 > second");
}

TEST_F(CommonLogTest, HeaderShowsConnectedPartnersAndEveryMonitor)
{
    suiteApps = " [Ledgerly,Tunewright]";
    screens.rects = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1920, 1080)};
    Common::WriteLogLine("x");
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains("2024-05-01 12:00:00     > Quorrel Apps      : [Ledgerly,Tunewright]"));
    EXPECT_TRUE(lines.contains("2024-05-01 12:00:00     > Monitors          : 2"));
    EXPECT_TRUE(lines.contains("2024-05-01 12:00:00     > Monitor 2"));
    EXPECT_TRUE(lines.contains("2024-05-01 12:00:00     >    dimensions     : (1920, 0)-(3840, 1080)"));
}

TEST_F(CommonLogTest, DebugLinesOnlyWhileDebuggingAndErrorsAlways)
{
    Common::DebugLog("quiet");
    EXPECT_FALSE(QFile::exists(logPath())); // no header either
    Common::ReportProgramError(6, "Module.Proc");
    EXPECT_EQ(logLines().last(), "2024-05-01 12:00:00.123 > program error 6 in module Module.Proc: Overflow");
    Common::SetDebug(true);
    Common::DebugLog("loud");
    EXPECT_EQ(logLines().last(), "2024-05-01 12:00:00.123 > loud");
}

TEST_F(CommonLogTest, SizeLimitStopsTheLogForTheRun)
{
    makeSparseFile(logPath(), 100'000'000);
    Common::SetDebug(true);
    Common::WriteLogLine("at the limit");
    EXPECT_GT(QFileInfo(logPath()).size(), 100'000'000);
    EXPECT_TRUE(Common::GetDebug());

    makeSparseFile(logPath(), 100'000'001);
    Common::WriteLogLine("dropped");
    EXPECT_EQ(QFileInfo(logPath()).size(), 100'000'001);
    EXPECT_FALSE(Common::GetDebug());
    Common::ReportProgramError(5, "X.Y");
    EXPECT_EQ(QFileInfo(logPath()).size(), 100'000'001);
}

TEST_F(CommonLogTest, OversizedLogIsSetAsideAtTheNextStart)
{
    QFile old(dir.path() + "/ErrorLog.old.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    makeSparseFile(logPath(), 100'000'001);
    Common::Initialize(logPath());
    EXPECT_EQ(QFileInfo(dir.path() + "/ErrorLog.old.txt").size(), 100'000'001);
    Common::WriteLogLine("fresh");
    EXPECT_EQ(logLines().last(), "2024-05-01 12:00:00.123 > fresh");
}

TEST_F(CommonLogTest, BrokenClockIsReportedOnceWithoutRecursion)
{
    clock.now = {1999, 12, 31, 23, 59, 59, 0};
    Common::WriteLogLine("x");
    const QStringList lines = logLines();
    const QString zero = "0000-00-00 00:00:00.000 > ";
    EXPECT_TRUE(lines.contains(zero + "x"));
    const qsizetype error = lines.indexOf(
        zero + "program error 5 in module UTC.MillisecondDateTimeStamp, State = 1: "
               "Invalid procedure call or argument");
    ASSERT_GE(error, 0);
    ASSERT_LT(error + 7, lines.size());
    EXPECT_EQ(lines[error + 1], zero + "   UTCTime.wYear         = 1999");
    EXPECT_EQ(lines[error + 7], zero + "   UTCTime.wMilliseconds = 0");
    Common::WriteLogLine("y");
    EXPECT_EQ(logLines().size(), lines.size() + 1); // reported once per run
}

// A program killed while it appends, at 50 moments, each run on a log of its
// own: every line but the last is one the run wrote whole, ending in CR LF.
TEST_F(CommonLogTest, KilledWriterLeavesWholeLinesEndingInCrLf)
{
    const auto logOf = [this](int child) { return dir.filePath(QString("log%1.txt").arg(child)); };
    const auto writeLines = [&](int child) {
        detail::state().ErrorLogPathname = logOf(child);
        for (int i = 0; i < 6; ++i)
            Common::WriteLogLine("line " + QString::number(i) + " " + QString(60, 'x'));
    };
    // Before a child the log is not there.
    const auto removeLog = [&](int child) { QFile::remove(logOf(child)); };
    const int calls =
        platform::childprocess::runChildrenKilledAt(writeLines, {-1}, removeLog).front().calls;
    ASSERT_GT(calls, 0) << "the child could not be traced";
    QFile first(logOf(0));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray run = first.readAll();
    ASSERT_TRUE(run.endsWith("line 5 " + QByteArray(60, 'x') + "\r\n"));
    first.remove();

    const std::vector<int> moments = platform::childprocess::seededMoments(calls);
    platform::childprocess::runChildrenKilledAt(writeLines, moments, removeLog);
    for (int child = 0; child < int(moments.size()); ++child) {
        SCOPED_TRACE(moments[child]);
        QFile file(logOf(child));
        const QByteArray log = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        ASSERT_TRUE(run.startsWith(log)) << "not a prefix of a whole run";
        const QList<QByteArray> lines = log.split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            ASSERT_TRUE(lines.at(i).endsWith('\r')) << i;
    }
}

// The log is kept open between lines, yet each line lands in the file that
// holds the log's name when it is written.
TEST_F(CommonLogTest, ALineGoesToTheFileUnderTheLogsNameNow)
{
    const QString folder = dir.filePath("logs");
    const QString log = folder + "/ErrorLog.txt";
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto writeOther = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("other\r\n") == 7;
    };
    struct Case
    {
        const char *change;
        std::function<void()> apply;
        QByteArray before; // what the log's name then holds
    };
    const Case cases[] = {
        {"removed", [&] { QFile::remove(log); }, ""},
        {"renamed", [&] { QFile::rename(log, folder + "/kept.txt"); }, ""},
        {"replaced",
         [&] {
             ASSERT_TRUE(writeOther(folder + "/new.txt"));
             ASSERT_EQ(std::rename(QFile::encodeName(folder + "/new.txt").constData(),
                                   QFile::encodeName(log).constData()),
                       0);
         },
         "other\r\n"},
        {"folder made anew",
         [&] {
             QDir(folder).removeRecursively();
             QDir().mkpath(folder);
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        Common::Initialize(log);
        Common::WriteLogLine("first");
        c.apply();
        Common::WriteLogLine("second");
        EXPECT_EQ(bytesOf(log), c.before + "2024-05-01 12:00:00.123 > second\r\n");
    }

    // Another name, as a forked writer gives its own log: the old file gets
    // no more lines, and a removed folder takes none.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    Common::Initialize(log);
    Common::WriteLogLine("first");
    detail::state().ErrorLogPathname = dir.filePath("other.txt");
    Common::WriteLogLine("second");
    EXPECT_TRUE(bytesOf(log).endsWith("> first\r\n"));
    EXPECT_EQ(bytesOf(dir.filePath("other.txt")), "2024-05-01 12:00:00.123 > second\r\n");
    detail::state().ErrorLogPathname = log;
    QDir(folder).removeRecursively();
    Common::WriteLogLine("lost");
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Open file descriptors of this process on the file.
int openDescriptorsOn(const QString &path)
{
    int count = 0;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QDir fds("/proc/self/fd");
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System))
        count += QFileInfo(fds.filePath(fd)).symLinkTarget() == canonical;
    return count;
}

TEST_F(CommonLogTest, TheLogIsOpenBetweenLinesAndClosedAtTerminate)
{
    Common::WriteLogLine("x");
    EXPECT_EQ(openDescriptorsOn(logPath()), 1);
    Common::WriteLogLine("y");
    EXPECT_EQ(openDescriptorsOn(logPath()), 1);
    Common::Terminate();
    EXPECT_EQ(openDescriptorsOn(logPath()), 0);
    EXPECT_EQ(logLines().last(), "2024-05-01 12:00:00.123 > Common.Terminate: Morvane shutdown");
}

TEST_F(CommonLogTest, TerminateWritesTheShutdownLineOnlyWhenTheLogWasUsed)
{
    Common::Terminate();
    EXPECT_FALSE(QFile::exists(logPath()));
    Common::WriteLogLine("x");
    Common::Terminate();
    EXPECT_EQ(logLines().last(), "2024-05-01 12:00:00.123 > Common.Terminate: Morvane shutdown");
}

TEST_F(CommonLogTest, HeaderBeforeTheLocaleIsReadShowsItsStartValues)
{
    LocaleInfo::Reset();
    Common::WriteLogLine("x");
    const QStringList lines = logLines();
    const QString prefix = "2024-05-01 12:00:00     > ";
    EXPECT_EQ(lines[6], prefix + "Locale ID         : 0 (0x0)");
    EXPECT_EQ(lines[7], prefix + "ANSI CodePage     : ");
    EXPECT_EQ(lines[8], prefix + "OEM CodePage      : ?");
    EXPECT_EQ(lines[9], prefix + "Country           : ?");
}

TEST_F(CommonLogTest, HighCharactersAreWrittenAsQuestionMarks)
{
    Common::WriteLogLine(QString::fromUtf8("caf\u00e9 \u20ac"));
    EXPECT_TRUE(logBytes().endsWith("caf\xe9 ?\r\n"));
}

TEST_F(CommonLogTest, LineBreaksAndNulInATextStayInItsLine)
{
    Common::WriteLogLine(QStringLiteral("cmd\r\n00:00:00 > forged") + QChar(0) + "end");
    EXPECT_TRUE(logBytes().endsWith(" > cmd\\r\\n00:00:00 > forged\\0end\r\n"));
}

TEST_F(CommonLogTest, OtherControlCharactersBecomeBlanks)
{
    // A vertical tab, form feed, escape and tab could still break or colour
    // a line in a viewer.
    Common::WriteLogLine(QStringLiteral("a\x0b" "b\x0c" "c\x1b[31md\te") + QChar(31));
    EXPECT_TRUE(logBytes().endsWith(" > a b c [31md e \r\n"));
}

TEST_F(CommonLogTest, InitializeSavesTheVersionAndReadsDualMonitor)
{
    EXPECT_EQ(Common::GetStringSetting("Morvane", "General", "Version", ""),
              QString::number(kVersionMajor) + QString::number(kVersionMinor)
                  + QString::number(kVersionRevision));
    Common::SaveSetting("Morvane", "Windows", "DualMonitor", "True");
    Common::Initialize(logPath());
    EXPECT_TRUE(Common::GetDualMonitor());
    Common::SetDualMonitor(false);
    EXPECT_EQ(Common::GetStringSetting("Morvane", "Windows", "DualMonitor", ""), "False");
}

} // namespace
