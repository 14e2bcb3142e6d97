/*
 * Runs SettingsStore on real files and checks both what a reader gets back and which bytes reach
 * the disk. Most tests build a store on the fixture's path, change it and then compare the file or
 * open a second store on the same path, which stands in for another program or a later run. A
 * store's first change is written at once and those right after it wait, so a test has to flush,
 * wait for the timer or destroy the store before it looks for later changes in the file. The
 * write-failure handler, the environment and the stores of settingsFor() belong to the whole
 * process and outlive a single test.
 */
#include "platform/SettingsStore.h"

#include "platform/Shell.h"
#include "platform/testing/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;

namespace {

// Each test gets a folder of its own, and App.ini is not there until a store or writeFile() makes
// it.
class SettingsStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/App.ini"; }
    // A missing file and an empty one both give an empty array, so a test that must tell them
    // apart needs another check.
    QByteArray fileBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool writeFile(const QByteArray &bytes) const
    {
        QFile f(path());
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    // Every write replaces the file, so a new inode means a write.
    ino_t inode() const
    {
        struct stat st{};
        // 0 stands for a file that is not there.
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_ino : 0;
    }
};

TEST_F(SettingsStoreTest, KeysAndSectionsIgnoreCaseAndKeepTheirFirstSpelling)
{
    SettingsStore store(path());
    ASSERT_TRUE(store.setValue("Windows", "XWindowState", "2"));
    EXPECT_EQ(store.value("windows", "XWindowstate"), "2");
    ASSERT_TRUE(store.setValue("WINDOWS", "xwindowstate", "1"));
    // The second change falls within the write delay of the first and is still in memory, so the
    // file would show XWindowState=2 without this flush.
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
    // Stops the test here when the key is missing, as the next line dereferences the optional.
    ASSERT_TRUE(store.value("General", "K").has_value());
    EXPECT_EQ(*store.value("General", "K"), "");
    EXPECT_EQ(store.value("General", "Other", "dflt"), "dflt");
}

TEST_F(SettingsStoreTest, EscapedTextSurvivesAndCannotInjectLines)
{
    SettingsStore store(path());
    // The value carries a backslash, a line break and what would be a section header and a key if
    // the break were written raw.
    const QString tricky = "a\\b\r\n[Evil]\nX=1\0end";
    store.setValue("General", "K", tricky);
    store.setValue("Odd=Section]", "Key=With[", "v");
    ASSERT_TRUE(store.flush());
    SettingsStore reread(path());
    EXPECT_EQ(reread.value("General", "K"), tricky);
    EXPECT_FALSE(reread.value("Evil", "X").has_value());
    EXPECT_EQ(reread.value("Odd=Section]", "Key=With["), "v");
    // General and "Odd=Section]" make two; a raw line break in the value would have added Evil as
    // a third.
    EXPECT_EQ(reread.sections().size(), 2);
}

TEST_F(SettingsStoreTest, KeysThatLookLikeCommentsSurvive)
{
    SettingsStore store(path());
    ASSERT_TRUE(store.setValue("General", ";", "1"));
    ASSERT_TRUE(store.setValue("General", " ;Key", "2"));
    ASSERT_TRUE(store.flush());
    // A fresh store has to parse the file. The first one would answer from memory even if a line
    // starting with ";" were dropped as a comment on reading.
    SettingsStore reread(path());
    EXPECT_EQ(reread.value("General", ";"), "1");
    EXPECT_EQ(reread.value("General", " ;Key"), "2");
}

// The index is one hash over section and key together. Joined by a bare U+001F, section "a␟b" with
// key "c" and section "a" with key "b␟c" would give the same text, and one value would hide the
// other.
TEST_F(SettingsStoreTest, SectionAndKeyNamesNeverRunTogether)
{
    const QString unitSeparator(QChar(0x1F));
    ASSERT_TRUE(writeFile(
        QString("[a" + unitSeparator + "b]\nc=1\n[a]\nb" + unitSeparator + "c=2\n").toUtf8()));
    SettingsStore store(path());
    EXPECT_EQ(store.value("a" + unitSeparator + "b", "c"), "1");
    EXPECT_EQ(store.value("a", "b" + unitSeparator + "c"), "2");
}

TEST_F(SettingsStoreTest, AnotherWritersChangeIsSeenAtTheNextRead)
{
    SettingsStore mine(path());
    SettingsStore theirs(path());
    // The first change of each store goes to disk without a flush, which is why the other store
    // can read it on the next line.
    mine.setValue("General", "Mode", "1");
    EXPECT_EQ(theirs.value("General", "Mode"), "1");
    theirs.setValue("General", "Mode", "3");
    EXPECT_EQ(mine.value("General", "Mode"), "3");
    mine.setValue("General", "Debug", "1");
    EXPECT_EQ(theirs.value("General", "Mode"), "3"); // nothing lost across writers
}

TEST_F(SettingsStoreTest, HandWrittenFileIsRead)
{
    // Has CRLF line ends, spaces around one "=" and the same section twice in different case. Both
    // headers feed one section, so Mode is found under "General" next to Name.
    ASSERT_TRUE(writeFile("; comment\r\n[General]\r\n Debug = 1\r\nName=K1ABC\r\n\r\n[general]\r\nMode=3\r\n"));
    SettingsStore store(path());
    EXPECT_EQ(store.value("GENERAL", "Name"), "K1ABC");
    EXPECT_EQ(store.value("General", "mode"), "3");
    // Spaces around "=" are kept: the line " Debug = 1" is the key " Debug " with the value " 1".
    // Only the line end is taken off.
    EXPECT_EQ(store.value("General", " Debug "), " 1");
}

TEST_F(SettingsStoreTest, UnwritableFolderKeepsTheValueInMemory)
{
    // No folder can be made under /proc, even by root, so the write fails whoever runs the test.
    SettingsStore store("/proc/no-such-folder/App.ini");
    EXPECT_FALSE(store.setValue("General", "K", "v"));
    EXPECT_EQ(store.value("General", "K"), "v");
}

TEST_F(SettingsStoreTest, UnchangedValuesWriteNothing)
{
    SettingsStore store(path());
    ASSERT_TRUE(store.setValue("General", "Mode", "1"));
    const ino_t written = inode();
    // The section differs in case too. A value equal to the stored one is no change under any of
    // these spellings, so the call answers true and the file stays as it is.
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
    // The whole loop has to finish within kWriteDelay (300 ms) of the write of step 0, or the
    // inode check below would meet a file already replaced.
    for (int step = 1; step <= 120; ++step)
        ASSERT_TRUE(store.setValue("General", "Step", QString::number(step)));
    EXPECT_EQ(store.value("General", "Step"), "120");
    EXPECT_EQ(inode(), first);

    // A QTimer fires only from a running event loop, so blocking the thread in a sleep would not
    // bring the write about.
    platform::testing::waitFor([&] { return inode() != first; });
    EXPECT_TRUE(fileBytes().contains("Step=120"));
    const ino_t gathered = inode();
    EXPECT_TRUE(store.flush()); // nothing left to write
    EXPECT_EQ(inode(), gathered);
}

// With nothing left waiting a flush still ends the gathering: the next
// change is written at once, and a failed write reaches its caller.
TEST_F(SettingsStoreTest, AFlushWithNothingWaitingStillSendsTheNextChangeToDisk)
{
    // With a delay of an hour no timer can end the gathering during the test; only the flush can.
    SettingsStore store(path(), std::chrono::hours(1));
    ASSERT_TRUE(store.setValue("General", "Step", "0"));
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(QFile::remove(path()));
    // A folder now stands where the file was, so a write must fail. The false below shows that the
    // change was tried at once, because a change put off for later answers true.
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
    // This writes a file with Mine and Key but without Waiting. The next read through the first
    // store has to load that file and put its own waiting change on top, and its flush then writes
    // all three.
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
    // flushSettings() covers the stores of settingsFor() only, so a store built directly on the
    // fixture's path would not do here.
    SettingsStore &store = settingsFor("ShellFlush");
    store.setValue("General", "K", "1");
    store.setValue("General", "K", "2");
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("K=2"));
    file.close();
    QtShell shell;
    EXPECT_TRUE(shell.startDetached("/bin/true", {}, dir.path()));
    // Opened anew because a write replaces the file: a handle kept from before would go on reading
    // the old one.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("K=2"));
}

// A file in a single-byte code page keeps every byte nobody changed; so does
// a UTF-8 one. Changing one key rewrites the file in the encoding it was in.
TEST_F(SettingsStoreTest, TheFilesEncodingSurvivesAChange)
{
    const QString text = QString::fromUtf8("très bien 20°");
    struct Case
    {
        const char *name;
        QByteArray line;
        QString read;
    };
    // Single bytes are expected back as Latin-1, so 0x93 reads as U+0093 and not as a curly quote.
    // The literal is split before "5" because a hex escape takes every hex digit that follows, and
    // "\x805" would be one escape.
    const Case cases[] = {
        {"utf-8", "Content0=" + text.toUtf8(), text},
        {"latin-1", "Content0=" + text.toLatin1(), text},
        // Windows-1252 quotes and euro sign: bytes 0x80..0x9F
        {"windows-1252", "Content0=\x93Hi\x94 \x80" "5", QString::fromLatin1("\x93Hi\x94 \x80" "5")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Laid out as the store writes it, with a blank line closing the section. The new section
        // goes behind it, so the old bytes must be an exact prefix of the new file.
        const QByteArray original = "[Macros]\n" + c.line + "\n\n";
        ASSERT_TRUE(writeFile(original));
        {
            // The block ends the store's life before the file is read: Mode is written at once,
            // but Name waits and reaches the disk in the destructor.
            SettingsStore store(path());
            EXPECT_EQ(store.value("Macros", "Content0"), c.read);
            ASSERT_TRUE(store.setValue("General", "Mode", "1"));
            ASSERT_TRUE(store.setValue("General", "Name", QString::fromLatin1("Jos\xe9")));
        }
        const QByteArray written = fileBytes();
        EXPECT_TRUE(written.startsWith(original)) << written.toHex(' ').constData();
        SettingsStore reread(path());
        EXPECT_EQ(reread.value("Macros", "Content0"), c.read);
        EXPECT_EQ(reread.value("General", "Name"), QString::fromLatin1("Jos\xe9"));
    }
}

TEST_F(SettingsStoreTest, ACharacterNoSingleByteHoldsTurnsTheFileIntoUtf8)
{
    // Byte 0xE9 followed by a line end is not valid UTF-8, so the file is taken as single-byte.
    ASSERT_TRUE(writeFile("[Macros]\nContent0=caf\xe9\n"));
    const QString omega = QString::fromUtf8("\u03a9");
    {
        SettingsStore store(path());
        ASSERT_TRUE(store.setValue("Macros", "Content1", omega));
    }
    // The untouched value keeps its text but not its bytes: the é stored as E9 becomes C3 A9.
    EXPECT_TRUE(fileBytes().contains(QString::fromLatin1("caf\xe9").toUtf8()));
    SettingsStore reread(path());
    EXPECT_EQ(reread.value("Macros", "Content0"), QString::fromLatin1("caf\xe9"));
    EXPECT_EQ(reread.value("Macros", "Content1"), omega);
}

// A single-byte file whose one byte that is not UTF-8 sits on a line the
// store drops: its values, written back single-byte, would read as UTF-8.
TEST_F(SettingsStoreTest, ASingleByteFileRewrittenReadsBackTheSameValues)
{
    // The lone 0x9A makes the whole file single-byte, so Content0 reads as four characters. Once
    // that line is dropped, the bytes D5 96 C3 A9 are valid UTF-8 for two characters, and a plain
    // write-back would change the value at the next read.
    ASSERT_TRUE(writeFile("\x9a\n[Macros]\nContent0=\xd5\x96\xc3\xa9\n"));
    const QString read = QString::fromLatin1("\xd5\x96\xc3\xa9");
    {
        SettingsStore store(path());
        EXPECT_EQ(store.value("Macros", "Content0"), read);
        ASSERT_TRUE(store.setValue("General", "Mode", "1"));
    }
    SettingsStore reread(path());
    EXPECT_EQ(reread.value("Macros", "Content0"), read) << fileBytes().toHex(' ').constData();
    EXPECT_EQ(reread.value("General", "Mode"), "1");
}

// A file that cannot be read is never written over, and the store runs on
// its defaults; the changes stay in memory.
TEST_F(SettingsStoreTest, AnUnreadableFileIsNeverWrittenOver)
{
    // Opening a folder as a file fails for root as well, which taking away read permission would
    // not ensure.
    ASSERT_TRUE(QDir().mkpath(path() + "/inside")); // a folder where the file should be
    {
        SettingsStore store(path());
        const SettingsStore::FileState state = store.fileState();
        EXPECT_EQ(state.problem, SettingsStore::FileProblem::Unreadable);
        EXPECT_FALSE(state.reason.isEmpty());
        EXPECT_FALSE(store.setValue("General", "K", "v"));
        EXPECT_EQ(store.value("General", "K"), "v");
        EXPECT_FALSE(settingsFileNotice("Morvane", store).isEmpty());
    }
    // Looked at after the store is gone, since its destructor is one more chance to write.
    EXPECT_TRUE(QFileInfo(path() + "/inside").isDir());
}

// A file whose lines are mostly not settings counts as empty; before the
// first write it is kept aside whole under a dated name, once.
TEST_F(SettingsStoreTest, AFileOfNoSettingsIsKeptAsideBeforeTheFirstWrite)
{
    using Problem = SettingsStore::FileProblem;
    // The length is given because the bytes include NULs, at which a plain C string would end.
    QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    for (int i = 0; i < 64; ++i)
        binary += char(i * 37) + QByteArray(i % 7 == 0 ? "\n" : "");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        Problem problem;
        const char *key; // a key the file holds, read only when it is settings
    };
    // In the prose one line of four is a setting, so the file is garbage and even that line is not
    // read. With the stray line three of four are settings, so the rest still counts. An empty
    // file is no garbage.
    const Case cases[] = {
        {"a binary", binary, Problem::Garbage, ""},
        {"prose with one setting", "Dear operator,\nthe=end\nwith thanks\nK1ABC\n",
         Problem::Garbage, "the"},
        {"settings with a stray line", "[General]\nMode=1\nstray\nDebug=0\n", Problem::None,
         "Mode"},
        {"empty", "", Problem::None, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, or its file kept aside would be counted again below.
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        ASSERT_TRUE(writeFile(c.bytes));
        EXPECT_EQ(looksLikeSettingsText(c.bytes), c.problem == Problem::None);
        SettingsStore store(path());
        // A copy taken before any write, so keptAside must already hold the name that the file
        // gets later.
        const SettingsStore::FileState state = store.fileState();
        EXPECT_EQ(state.problem, c.problem);
        if (*c.key) {
            EXPECT_EQ(store.value("General", c.key).has_value(), c.problem == Problem::None);
        }
        ASSERT_TRUE(store.setValue("General", "New", "1"));
        // The first change is written at once and this one by the flush. Two writes must still
        // leave only one file aside.
        ASSERT_TRUE(store.setValue("General", "New", "2"));
        ASSERT_TRUE(store.flush());
        EXPECT_TRUE(fileBytes().contains("New=2"));
        const QStringList aside = QDir(dir.path()).entryList({"App.ini.*.bad"}, QDir::Files);
        if (c.problem == Problem::Garbage) {
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(dir.path() + "/" + aside.front(), state.keptAside);
            QFile kept(state.keptAside);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), c.bytes);
            EXPECT_TRUE(settingsFileNotice("Morvane", store).contains(state.keptAside));
        } else {
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_EQ(settingsFileNotice("Morvane", store), "");
        }
    }
}

// Two unreadable files met within one second both go aside; neither is
// written over nor refused.
TEST_F(SettingsStoreTest, TwoUnreadableFilesInOneSecondKeepTwoNames)
{
    const QByteArray garbage[] = {QByteArray("\x01\x02 first\n\x03", 10),
                                  QByteArray("\x04\x05 second\n\x06", 11)};
    QStringList kept;
    for (const QByteArray &bytes : garbage) {
        ASSERT_TRUE(writeFile(bytes));
        // A store keeps a garbage file aside once in its life, so each round needs a new one.
        SettingsStore store(path());
        // Both files open and read well but hold no settings, which makes them Garbage and not
        // Unreadable.
        ASSERT_EQ(store.fileState().problem, SettingsStore::FileProblem::Garbage);
        ASSERT_TRUE(store.setValue("General", "New", "1"));
        ASSERT_TRUE(store.flush());
        kept << store.fileState().keptAside;
    }
    const QStringList aside = QDir(dir.path()).entryList({"App.ini.*.bad"}, QDir::Files);
    ASSERT_EQ(aside.size(), 2);
    EXPECT_NE(kept[0], kept[1]);
    // Each reported name must lead to the bytes of its own round, so neither file has taken the
    // other's place.
    for (int i = 0; i < 2; ++i) {
        QFile f(kept[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), garbage[i]);
    }
}

// However often the writes fail (a full disk), the handler hears of it once.
TEST_F(SettingsStoreTest, TheFirstFailedWriteIsToldOnce)
{
    // A plain file in the place of the folder makes every write below it fail, for root too.
    QFile blocker(dir.path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList told;
    SettingsStore::setWriteFailureHandler(
        [&told](const QString &file, const QString &reason) { told << file + ": " + reason; });
    {
        // With no delay nothing is gathered, so each of the three changes is a failed write of its
        // own.
        SettingsStore store(dir.path() + "/not-a-folder/App.ini", std::chrono::milliseconds(0));
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(store.setValue("General", "K", QString::number(i)));
    }
    // The handler is shared by all stores and holds a reference to told, so it has to go before
    // told does.
    SettingsStore::setWriteFailureHandler({});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().startsWith(dir.path() + "/not-a-folder/App.ini: "));
    EXPECT_FALSE(told.front().endsWith(": "));
}

TEST(SettingsFor, OneFilePerApplicationUnderQuorrel)
{
    const QString path = settingsFilePath("Morvane");
    EXPECT_TRUE(path.endsWith("/Quorrel/Morvane.ini"));
    EXPECT_EQ(&settingsFor("Morvane"), &settingsFor("Morvane"));
    // An application name must not lead out of the settings folder, so no "../" may be left in the
    // path.
    EXPECT_FALSE(settingsFilePath("../../etc/x").contains("../"));
}

// The store found for an application follows the folder's variables as they
// are at each call, also back to a folder seen before.
TEST(SettingsFor, FollowsTheConfigFolderWhenItsVariablesChange)
{
    // Takes the value at the time of the call, so it has to run before the variable is changed.
    // Whether the variable was set is kept apart from its value, because unset and empty are
    // different states.
    const auto restorer = [](const char *name) {
        const QByteArray value = qgetenv(name);
        const bool set = qEnvironmentVariableIsSet(name);
        return [=] { set ? qputenv(name, value) : qunsetenv(name); };
    };
    const auto restoreConfig = restorer("XDG_CONFIG_HOME");
    const auto restoreHome = restorer("HOME");
    QTemporaryDir dir;
    const QString first = dir.path() + "/first";
    const QString second = dir.path() + "/second";

    qputenv("XDG_CONFIG_HOME", QFile::encodeName(first));
    // The reference is used again after the folder has changed twice, so settingsFor() must keep a
    // store alive when the variables point elsewhere.
    SettingsStore &inFirst = settingsFor("Morvane");
    EXPECT_EQ(inFirst.filePath(), first + "/Quorrel/Morvane.ini");
    EXPECT_EQ(&settingsFor("Morvane"), &inFirst);

    qputenv("XDG_CONFIG_HOME", QFile::encodeName(second));
    EXPECT_EQ(settingsFor("Morvane").filePath(), second + "/Quorrel/Morvane.ini");

    // Without XDG_CONFIG_HOME the folder is .config under HOME, so a change of HOME alone must
    // lead to another store as well.
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(settingsFor("Morvane").filePath(), dir.path() + "/.config/Quorrel/Morvane.ini");
    qputenv("HOME", QFile::encodeName(second));
    EXPECT_EQ(settingsFor("Morvane").filePath(), second + "/.config/Quorrel/Morvane.ini");

    qputenv("XDG_CONFIG_HOME", QFile::encodeName(first));
    EXPECT_EQ(&settingsFor("Morvane"), &inFirst);

    // Restoring is done by hand at the end. The checks above are EXPECT and not ASSERT, since a
    // failed ASSERT would return early and leave the changed variables to later tests.
    restoreConfig();
    restoreHome();
}

} // namespace
