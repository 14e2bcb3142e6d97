#include "platform/SettingsStore.h"

#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;

namespace {

class SettingsStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/App.ini"; }
    QByteArray fileBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every write replaces the file, so a new inode means a write.
    ino_t inode() const
    {
        struct stat st{};
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_ino : 0;
    }
};

TEST_F(SettingsStoreTest, KeysAndSectionsIgnoreCaseAndKeepTheirFirstSpelling)
{
    SettingsStore store(path());
    ASSERT_TRUE(store.setValue("Windows", "XWindowState", "2"));
    EXPECT_EQ(store.value("windows", "XWindowstate"), "2");
    ASSERT_TRUE(store.setValue("WINDOWS", "xwindowstate", "1"));
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(fileBytes().contains("XWindowState=1"));
    EXPECT_TRUE(fileBytes().contains("[Windows]"));
    EXPECT_FALSE(fileBytes().contains("xwindowstate"));
}

TEST_F(SettingsStoreTest, EmptyTextIsAValueAndMissingIsNot)
{
    SettingsStore store(path());
    EXPECT_FALSE(store.value("General", "K").has_value());
    store.setValue("General", "K", "");
    ASSERT_TRUE(store.value("General", "K").has_value());
    EXPECT_EQ(*store.value("General", "K"), "");
    EXPECT_EQ(store.value("General", "Other", "dflt"), "dflt");
}

TEST_F(SettingsStoreTest, EscapedTextSurvivesAndCannotInjectLines)
{
    SettingsStore store(path());
    const QString tricky = "a\\b\r\n[Evil]\nX=1\0end";
    store.setValue("General", "K", tricky);
    store.setValue("Odd=Section]", "Key=With[", "v");
    ASSERT_TRUE(store.flush());
    SettingsStore reread(path());
    EXPECT_EQ(reread.value("General", "K"), tricky);
    EXPECT_FALSE(reread.value("Evil", "X").has_value());
    EXPECT_EQ(reread.value("Odd=Section]", "Key=With["), "v");
    EXPECT_EQ(reread.sections().size(), 2);
}

TEST_F(SettingsStoreTest, KeysThatLookLikeCommentsSurvive)
{
    SettingsStore store(path());
    ASSERT_TRUE(store.setValue("General", ";", "1"));
    ASSERT_TRUE(store.setValue("General", " ;Key", "2"));
    ASSERT_TRUE(store.flush());
    SettingsStore reread(path());
    EXPECT_EQ(reread.value("General", ";"), "1");
    EXPECT_EQ(reread.value("General", " ;Key"), "2");
}

TEST_F(SettingsStoreTest, SectionAndKeyNamesNeverRunTogether)
{
    const QString unitSeparator(QChar(0x1F));
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("[a" + unitSeparator + "b]\nc=1\n[a]\nb" + unitSeparator + "c=2\n").toUtf8());
    f.close();
    SettingsStore store(path());
    EXPECT_EQ(store.value("a" + unitSeparator + "b", "c"), "1");
    EXPECT_EQ(store.value("a", "b" + unitSeparator + "c"), "2");
}

TEST_F(SettingsStoreTest, AnotherWritersChangeIsSeenAtTheNextRead)
{
    SettingsStore mine(path());
    SettingsStore theirs(path());
    mine.setValue("General", "Mode", "1");
    EXPECT_EQ(theirs.value("General", "Mode"), "1");
    theirs.setValue("General", "Mode", "3");
    EXPECT_EQ(mine.value("General", "Mode"), "3");
    mine.setValue("General", "Debug", "1");
    EXPECT_EQ(theirs.value("General", "Mode"), "3"); // nothing lost across writers
}

TEST_F(SettingsStoreTest, HandWrittenFileIsRead)
{
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; comment\r\n[General]\r\n Debug = 1\r\nName=K1ABC\r\n\r\n[general]\r\nMode=3\r\n");
    f.close();
    SettingsStore store(path());
    EXPECT_EQ(store.value("GENERAL", "Name"), "K1ABC");
    EXPECT_EQ(store.value("General", "mode"), "3");
    EXPECT_EQ(store.value("General", " Debug "), " 1");
}

TEST_F(SettingsStoreTest, UnwritableFolderKeepsTheValueInMemory)
{
    SettingsStore store("/proc/no-such-folder/App.ini");
    EXPECT_FALSE(store.setValue("General", "K", "v"));
    EXPECT_EQ(store.value("General", "K"), "v");
}

TEST_F(SettingsStoreTest, UnchangedValuesWriteNothing)
{
    SettingsStore store(path());
    ASSERT_TRUE(store.setValue("General", "Mode", "1"));
    const ino_t written = inode();
    for (const QString spelling : {"Mode", "MODE", "mode"})
        EXPECT_TRUE(store.setValue("general", spelling, "1"));
    EXPECT_EQ(inode(), written);
}

// The first change goes to disk at once; those right after it wait in memory,
// where every reader sees them, until the store's timer writes them together.
TEST_F(SettingsStoreTest, ChangesRightAfterAWriteReachTheFileTogetherOnTheTimer)
{
    SettingsStore store(path());
    ASSERT_TRUE(store.setValue("General", "Step", "0"));
    EXPECT_TRUE(fileBytes().contains("Step=0"));
    const ino_t first = inode();
    for (int step = 1; step <= 120; ++step)
        ASSERT_TRUE(store.setValue("General", "Step", QString::number(step)));
    EXPECT_EQ(store.value("General", "Step"), "120");
    EXPECT_EQ(inode(), first);

    const QDeadlineTimer limit(10'000);
    while (inode() == first && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_TRUE(fileBytes().contains("Step=120"));
    const ino_t gathered = inode();
    EXPECT_TRUE(store.flush()); // nothing left to write
    EXPECT_EQ(inode(), gathered);
}

// With nothing left waiting a flush still ends the gathering: the next
// change is written at once, and a failed write reaches its caller.
TEST_F(SettingsStoreTest, AFlushWithNothingWaitingStillSendsTheNextChangeToDisk)
{
    SettingsStore store(path(), std::chrono::hours(1));
    ASSERT_TRUE(store.setValue("General", "Step", "0"));
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkpath(path()));
    EXPECT_FALSE(store.setValue("General", "Step", "1"));
    QDir(path()).removeRecursively();
}

TEST_F(SettingsStoreTest, AnotherWritersFileKeepsTheChangesWaitingHere)
{
    SettingsStore mine(path());
    mine.setValue("General", "Mine", "1");
    mine.setValue("General", "Waiting", "yes"); // gathered, not yet written
    SettingsStore theirs(path());
    EXPECT_FALSE(theirs.value("General", "Waiting").has_value());
    theirs.setValue("Theirs", "Key", "2");
    EXPECT_EQ(mine.value("Theirs", "Key"), "2");
    EXPECT_EQ(mine.value("General", "Waiting"), "yes");
    ASSERT_TRUE(mine.flush());
    SettingsStore fresh(path());
    EXPECT_EQ(fresh.value("General", "Mine"), "1");
    EXPECT_EQ(fresh.value("General", "Waiting"), "yes");
    EXPECT_EQ(fresh.value("Theirs", "Key"), "2");
}

TEST_F(SettingsStoreTest, StartingAProgramWritesTheWaitingSettingsFirst)
{
    SettingsStore &store = settingsFor("ShellFlush");
    store.setValue("General", "K", "1");
    store.setValue("General", "K", "2");
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("K=2"));
    file.close();
    QtShell shell;
    EXPECT_TRUE(shell.startDetached("/bin/true", {}, dir.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("K=2"));
}

TEST(SettingsFor, OneFilePerApplicationUnderQuorrel)
{
    const QString path = settingsFilePath("Morvane");
    EXPECT_TRUE(path.endsWith("/Quorrel/Morvane.ini"));
    EXPECT_EQ(&settingsFor("Morvane"), &settingsFor("Morvane"));
    EXPECT_FALSE(settingsFilePath("../../etc/x").contains("../"));
}

} // namespace
