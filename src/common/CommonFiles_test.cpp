#include "CommonTestFixture.h"

#include "platform/testing/ChildProcess.h"

#include <QDir>

#include <sys/resource.h>

#include <csignal>

using namespace common;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class IniFileTest : public CommonTest
{
protected:
    QString ini() const { return dir.path() + "/mmtty.ini"; }
    const QByteArray original = "[Other]\r\nSoundDevice=1\r\n[Define]\r\n; comment\r\n\r\n"
                                "SoundDevice = 3\r\nCaption=abc\r\n[Tail]\r\nX=1\r\n";
};

TEST_F(IniFileTest, ReaderFindsTheSettingIgnoringCase)
{
    writeFile(ini(), original);
    EXPECT_EQ(Common::GetIniFileSetting(ini(), "define", "sounddevice", false), "3");
    EXPECT_EQ(Common::GetIniFileSetting(ini(), "Define", "Caption", true), "ABC");
    EXPECT_EQ(Common::GetIniFileSetting(ini(), "Define", "Missing", false), "");
    EXPECT_EQ(Common::GetIniFileSetting(dir.path() + "/none.ini", "Define", "X", false), "");
    writeFile(ini(), "Top=1\r\n[S]\r\nCaption=[x]\r\nAfter=2\r\n");
    EXPECT_EQ(Common::GetIniFileSetting(ini(), "", "Top", false), "1");
    EXPECT_EQ(Common::GetIniFileSetting(ini(), "x", "After", false), "2"); // "[x]" reads as a header
}

TEST_F(IniFileTest, UpdateReplacesOnlyTheValue)
{
    writeFile(ini(), original);
    EXPECT_FALSE(Common::UpdateIniFileSetting(ini(), "define", "sounddevice", "5"));
    QByteArray expected = original;
    expected.replace("SoundDevice = 3", "SoundDevice =5");
    EXPECT_EQ(readFile(ini()), expected);
    EXPECT_TRUE(QDir(dir.path()).entryList({"*_original.ini"}).isEmpty());
}

TEST_F(IniFileTest, UpdateReplacesEveryMatchAndAddsNothing)
{
    writeFile(ini(), "[Define]\r\nK=1\r\nK=2\r\n");
    EXPECT_FALSE(Common::UpdateIniFileSetting(ini(), "Define", "K", "9"));
    EXPECT_EQ(readFile(ini()), "[Define]\r\nK=9\r\nK=9\r\n");
    EXPECT_FALSE(Common::UpdateIniFileSetting(ini(), "Define", "Absent", "1"));
    EXPECT_EQ(readFile(ini()), "[Define]\r\nK=9\r\nK=9\r\n");
}

TEST_F(IniFileTest, UpdateRefusesAndReportsFailure)
{
    EXPECT_TRUE(Common::UpdateIniFileSetting(ini(), "Define", "K", "1")); // no file
    EXPECT_FALSE(QFile::exists(ini()));
    writeFile(ini(), original);
    writeFile(dir.path() + "/mmtty_original.ini", "left over");
    EXPECT_TRUE(Common::UpdateIniFileSetting(ini(), "Define", "SoundDevice", "5"));
    EXPECT_EQ(readFile(ini()), original);
    EXPECT_EQ(readFile(dir.path() + "/mmtty_original.ini"), "left over");
}

TEST_F(IniFileTest, ValueCannotInjectLines)
{
    writeFile(ini(), "[Define]\r\nSoundDevice=1\r\n");
    EXPECT_FALSE(Common::UpdateIniFileSetting(ini(), "Define", "SoundDevice", QString("5\r\n[X]") + QChar(0)));
    EXPECT_EQ(readFile(ini()), "[Define]\r\nSoundDevice=5[X]\r\n");
}

// Another program's file keeps every byte but the setting's value: each line
// its own end, a last line without one stays so, and an update that changes
// nothing writes nothing. Line breaks and NUL of the value are dropped.
TEST_F(IniFileTest, UpdateChangesOnlyTheValueBytes)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        const char *section;
        const char *setting;
        QString value;
        QByteArray after;
    };
    const Case cases[] = {
        {"LF only", "[A]\nK=1\n[Define]\nK=1\nY=2\n", "Define", "K", "9",
         "[A]\nK=1\n[Define]\nK=9\nY=2\n"},
        {"CR LF", "[Define]\r\nK=1\r\nY=2\r\n", "Define", "K", "9", "[Define]\r\nK=9\r\nY=2\r\n"},
        {"mixed", "[Define]\r\nA=1\nK = 1\r\nB=2\n\r\n", "Define", "k", "9",
         "[Define]\r\nA=1\nK =9\r\nB=2\n\r\n"},
        {"value on a last line without an end", "[Define]\nY=2\nK=1", "Define", "K", "9",
         "[Define]\nY=2\nK=9"},
        {"other last line without an end", "[Define]\r\nK=1\r\nY=2", "Define", "K", "9",
         "[Define]\r\nK=9\r\nY=2"},
        {"CR inside a line", "[Define]\nA=x\ry\nK=1\n", "Define", "K", "9",
         "[Define]\nA=x\ry\nK=9\n"},
        {"line breaks and NUL of the value", "[Define]\nK=1\n", "Define", "K",
         QString("5\r\n[X]\n") + QChar(0) + "6", "[Define]\nK=5[X]6\n"},
        {"missing setting", "[Define]\nK=1", "Define", "Absent", "9", "[Define]\nK=1"},
        {"missing section", "[Define]\r\nK=1\r\n", "Other", "K", "9", "[Define]\r\nK=1\r\n"},
        {"unchanged value", "[Define]\nK=9\n", "Define", "K", "9", "[Define]\nK=9\n"},
    };
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(ini(), c.before);
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
        file.close();
        EXPECT_FALSE(Common::UpdateIniFileSetting(ini(), c.section, c.setting, c.value));
        EXPECT_EQ(readFile(ini()), c.after);
        if (c.after == c.before) {
            EXPECT_EQ(QFileInfo(ini()).lastModified().toUTC(), past);
        }
    }
}

// A partner's file of 300 lines, updated in children killed at 50 moments,
// each in a folder of its own.
TEST_F(IniFileTest, KilledUpdateLeavesTheOldFileOrTheNew)
{
    QByteArray before = "[Other]\r\nSoundDevice=1\r\n";
    for (int i = 0; i < 300; ++i) {
        if (i == 150)
            before += "[Define]\r\nSoundDevice=3\r\n";
        before += "Key" + QByteArray::number(i) + "=" + QByteArray(20, 'v');
        before += i % 3 ? "\r\n" : "\n";
    }
    const auto folder = [this](int child) {
        return dir.filePath("child" + QString::number(child));
    };
    // A stalled child's folder is emptied too: a temporary file a kill left
    // would not be its run's.
    const auto giveChild = [&](int child) {
        QDir(folder(child)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder(child)));
        writeFile(folder(child) + "/mmtty.ini", before);
    };
    const auto giveChildren = [&](int children) {
        for (int child = 0; child < children; ++child)
            giveChild(child);
    };
    // The open after the update gives a moment past the rename.
    const auto update = [&](int child) {
        Common::UpdateIniFileSetting(folder(child) + "/mmtty.ini", "Define", "SoundDevice", "5");
        QFile(folder(child) + "/mmtty.ini").open(QIODevice::ReadOnly);
    };
    giveChildren(1);
    const int calls =
        platform::childprocess::runChildrenKilledAt(update, {-1}, giveChild).front().calls;
    ASSERT_GT(calls, 0) << "the child could not be traced";
    const QByteArray after = readFile(folder(0) + "/mmtty.ini");
    QByteArray expected = before;
    ASSERT_EQ(after, expected.replace("SoundDevice=3", "SoundDevice=5"));

    const std::vector<int> moments = platform::childprocess::seededMoments(calls);
    giveChildren(int(moments.size()));
    const std::vector<platform::childprocess::ChildRun> runs =
        platform::childprocess::runChildrenKilledAt(update, moments, giveChild);
    int old = 0;
    for (int child = 0; child < int(runs.size()); ++child) {
        SCOPED_TRACE(moments[child]);
        EXPECT_TRUE(runs[child].killed);
        const QByteArray found = readFile(folder(child) + "/mmtty.ini");
        ASSERT_TRUE(found == before || found == after);
        old += found == before;
        // A temporary file stays when the kill came between link and rename.
        for (const QString &other : QDir(folder(child)).entryList(QDir::Files)) {
            EXPECT_TRUE(other == "mmtty.ini" || other.startsWith("mmtty.ini."))
                << other.toStdString();
        }
    }
    EXPECT_GT(old, 0);
    EXPECT_LT(old, int(runs.size()));
}

// As root too, a file-size limit below the new content fails the write. The
// small file's content fits in a write buffer, where a buffered save would
// count it as written and lose the failure in its last flush; its limit is
// below the log's size too, so only the large file's case finds the report.
TEST_F(IniFileTest, FileSizeLimitLeavesThePartnersFileAndIsReported)
{
    struct Case
    {
        const char *name;
        qsizetype fileBytes;
        rlim_t limitBytes;
    };
    const Case cases[] = {
        {"64 KB file, 32 KB limit", 64 * 1024, 32 * 1024},
        {"600-byte file, 64-byte limit", 600, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray before = "[Define]\r\nSoundDevice=1\r\n";
        for (int i = 0; before.size() < c.fileBytes; ++i)
            before += "Filler" + QByteArray::number(i) + "=" + QByteArray(40, 'f') + "\r\n";
        writeFile(ini(), before);
        QFile::remove(logPath());
        const int outcome = platform::childprocess::runInChild([&] {
            const rlimit limit{c.limitBytes, c.limitBytes};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
                return 100;
            return Common::UpdateIniFileSetting(ini(), "Define", "SoundDevice", "5") ? 0 : 1;
        });
        EXPECT_EQ(outcome, 0) << "the update did not answer True";
        EXPECT_EQ(readFile(ini()), before);
        EXPECT_EQ(QDir(dir.path()).entryList({"mmtty*"}, QDir::Files), QStringList{"mmtty.ini"});
        if (c.limitBytes > 1024) {
            EXPECT_TRUE(
                logBytes().contains("program error 75 in module Common.UpdateIniFileSetting"));
        }
    }
}

TEST(FileNames, PathTexts)
{
    EXPECT_EQ(Common::StripExtension("report.txt"), "report");
    EXPECT_EQ(Common::StripExtension("archive.tar.gz"), "archive.tar");
    EXPECT_EQ(Common::StripExtension(".hidden"), ".hidden");
    EXPECT_EQ(Common::StripExtension("noext"), "noext");
    EXPECT_EQ(Common::ContainingDirectory("/file"), "/");
    EXPECT_EQ(Common::ContainingDirectory("/dir/file.txt"), "/dir");
    EXPECT_EQ(Common::ContainingDirectory("file.txt"), "");
    EXPECT_EQ(Common::SimpleName("/dir/file.txt"), "file.txt");
    EXPECT_EQ(Common::SimpleName("file.txt"), "file.txt");
    EXPECT_EQ(Common::FilenameExtension("a.b.c"), "c");
    EXPECT_EQ(Common::FilenameExtension("/a.b/file"), "b/file");
    EXPECT_EQ(Common::FilenameExtension("name"), "");
}

TEST(FileNames, SafefilenameKeepsOnlyLettersDigitsAndDash)
{
    EXPECT_EQ(Common::Safefilename("DL/K1ABC\\P"), "DL-K1ABC-P");
    EXPECT_EQ(Common::Safefilename(".."), "--");
    EXPECT_EQ(Common::Safefilename("."), "-");
    EXPECT_EQ(Common::Safefilename(""), "-");
    EXPECT_EQ(Common::Safefilename("K1ABC-7"), "K1ABC-7");
    EXPECT_EQ(Common::Safefilename(QString::fromUtf8("a b\u00e9*")), "a-b--");
}

TEST(FileNames, ModuleFilenameIsTheFullPath)
{
    EXPECT_TRUE(Common::GetModuleFilename().startsWith('/'));
    EXPECT_TRUE(Common::GetModuleFilename().endsWith("/common_tests"));
}

TEST(Versions, VersionTexts)
{
    struct Case { const char *version; const char *text; int major, minor, revision; bool ok; };
    const Case cases[] = {
        {"2.0.0.15", "2.0.15", 2, 0, 15, true},
        {"5.1", "5.1", 5, 1, 0, true},
        {"7", "7", 7, 0, 0, true},
        {"1.2.3", "1.2.3", 1, 2, 3, true},
        {"1.2.3.4.5.6", "1.2.4", 1, 2, 4, true},
        {"1.x.3", "1.x.3", 1, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        Common::FileVersionInfo info;
        EXPECT_EQ(Common::ParseVersionText(c.version, info), c.ok);
        EXPECT_EQ(info.text, c.text);
        EXPECT_EQ(info.Major, c.major);
        EXPECT_EQ(info.Minor, c.minor);
        EXPECT_EQ(info.Revision, c.revision);
    }
}

using FileServicesTest = CommonTest;

TEST_F(FileServicesTest, FileVersionOnLinux)
{
    writeFile(dir.path() + "/prog", "x");
    EXPECT_EQ(Common::GetFileVersion(dir.path() + "/prog").text, "?");
    EXPECT_EQ(Common::GetFileVersion("   ").text, "");
    EXPECT_EQ(Common::GetFileVersion(dir.path() + "/none").text, "");
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(FileServicesTest, MoveFile)
{
    Common::SetDebug(true);
    writeFile(dir.path() + "/a.wav", "audio");
    writeFile(dir.path() + "/b.wav", "old");
    EXPECT_TRUE(Common::MoveFile(dir.path() + "/a.wav", dir.path() + "/b.wav"));
    EXPECT_EQ(readFile(dir.path() + "/b.wav"), "audio");
    EXPECT_FALSE(QFile::exists(dir.path() + "/a.wav"));

    const QString busy = dir.path() + "/busy";
    QDir().mkpath(busy + "/inside");
    writeFile(dir.path() + "/c.wav", "c");
    EXPECT_FALSE(Common::MoveFile(dir.path() + "/c.wav", busy));
    EXPECT_EQ(logLines().last().mid(26), "Common.MoveFile: can't delete existing " + busy);
    EXPECT_TRUE(QFile::exists(dir.path() + "/c.wav"));

    EXPECT_FALSE(Common::MoveFile(dir.path() + "/none.wav", dir.path() + "/d.wav"));
    EXPECT_TRUE(logLines().last().contains("program error 53 in module Common.MoveFile"));
}

TEST_F(FileServicesTest, OSDescriptionFromOsRelease)
{
    EXPECT_EQ(Common::GetOSPlatform(), 2);
    EXPECT_EQ(Common::GetOSName(), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(Common::ShortOSName(), "Linux");
    EXPECT_EQ(Common::GetOSBuild(), 12);
    os.version = "rolling";
    Common::GetOSVersion();
    EXPECT_EQ(Common::GetOSBuild(), 0);
    EXPECT_EQ(Common::CSDVersionTrim(QString("  Service Pack 1 ") + QChar(0) + "junk"),
              "Service Pack 1");
}

class DataFolderTest : public CommonTest
{
protected:
    void SetUp() override
    {
        CommonTest::SetUp();
        Common::SetDebug(true);
    }
    QStringList debugTexts() const
    {
        QStringList texts;
        for (const QString &line : logLines())
            texts << line.mid(26);
        return texts;
    }
};

TEST_F(DataFolderTest, DocumentsFolderFirst)
{
    QDir().mkpath(os.documents);
    Common::CreateDataFolder();
    Common::EnsureDataFolder();
    EXPECT_EQ(Common::GetDataFolderPathname(), os.documents + "/Quorrel");
    EXPECT_TRUE(QFileInfo(os.documents + "/Quorrel").isDir());
}

TEST_F(DataFolderTest, ApplicationDataFolderWhenNoDocuments)
{
    QDir().mkpath(os.appData);
    Common::CreateDataFolder();
    Common::EnsureDataFolder();
    EXPECT_EQ(Common::GetDataFolderPathname(), os.appData + "/Quorrel");
    const QStringList texts = debugTexts();
    EXPECT_TRUE(texts.contains("   " + os.documents + "does not exist"));
    EXPECT_TRUE(texts.contains("   trying " + os.appData));
}

TEST_F(DataFolderTest, PerUserFolderWhenNothingCanBeCreated)
{
    os.documents.clear();
    os.appData = "/proc/no-such-folder";
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("XDG_DATA_HOME", "/proc/no-xdg");
    qputenv("HOME", "/proc/no-home");
    Common::CreateDataFolder();
    Common::EnsureDataFolder();
    EXPECT_EQ(Common::GetDataFolderPathname(), "/proc/no-xdg/Morvane");
    EXPECT_TRUE(debugTexts().contains("Common.CreateDataFolder: can't create /proc/no-xdg/Data"
                                      " - will try /proc/no-home/Quorrel"));
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("HOME", savedHome);
}

} // namespace
