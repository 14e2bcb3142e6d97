/*
 * Drives the archive functions on a started main window and compares what they leave behind: the
 * bytes of each pane's file in a temporary folder, the archiving caption, the log lines and the
 * message boxes. The fixture stops the clock at a known time, so that a whole stamp can be
 * compared byte for byte. Its helpers set the folder and tick the enable box without the box's own
 * handler, so that a file holds only what the test asked for. Tests of the box, the timer and the
 * shutdown go through the settings or the window instead.
 */
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MainWindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QTemporaryDir>

using mainwindow::MorvaneMain;
namespace PSKDisplay = display::PSKDisplay;
using config::SetupCheck;

namespace {

// The product name is spelled out while the numbers follow the build, so a new version needs no
// change here but a new name does. The wording must match versionText() in the archive code.
const QString kVersion = QStringLiteral("Morvane version %1.%2.%3")
                             .arg(common::kVersionMajor)
                             .arg(common::kVersionMinor)
                             .arg(common::kVersionRevision);

// A stamp at the fixture's clock.
QByteArray stamp(const QString &text)
{
    // The blank after the seconds belongs to the date format, so it stays even when the text is
    // empty.
    return "\r\n05-Mar-2024 14:07:09 " + text.toLatin1() + "\r\n";
}

QString caption()
{
    return config::autoArchiveCaption();
}

} // namespace

class ArchiveTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The 250 milliseconds must not show: the stamp's format ends at the seconds, giving
        // 14:07:09.
        clock.set(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 250), Qt::UTC));
    }

    // The folder is set only after the start, so nothing the start itself writes can land in it.
    MorvaneMain &startAndArchive(const QString &folder)
    {
        MorvaneMain &main = start();
        archiveInto(folder);
        return main;
    }

    // The enable box ticked without its own stamps.
    static void tickQuietly(bool ticked)
    {
        // With its handler, the tick would run SetAutoArchiveEnable, which makes the folder and
        // stamps all panes. Tests that compare whole files could not tell those stamps from their
        // own output.
        config::withoutHandlers(
            [ticked] { config::setSetupCheck(config::SetupCheck::AutoArchive, ticked ? 1 : 0); });
    }

    static void archiveInto(const QString &folder)
    {
        config::setSetupText(config::SetupText::ArchiveFolder, folder);
        tickQuietly(true);
    }

    QByteArray archived(qint16 pane) const { return archivedIn(dir.path(), pane); }

    static QByteArray archivedIn(const QString &folder, qint16 pane)
    {
        QFile file(folder + QStringLiteral("/Pane%1.txt").arg(pane));
        // A file that cannot be opened reads as "(none)", which keeps a missing file apart from an
        // empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    QStringList filesIn(const QString &folder) const
    {
        // Hidden entries and subfolders count too, so an empty list shows that nothing at all was
        // created.
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    static void storeDisplay(const QString &key, const QString &value)
    {
        // InitializeAutoArchive reads its folder from this store and overwrites the folder text
        // with it, so setting only the text does not survive that call.
        platform::settingsFor("Morvane").setValue("Display", key, value);
    }

    static QString displayKey(const QString &key)
    {
        return platform::settingsFor("Morvane").value("Display", key).value_or("(missing)");
    }

    // Made anew for each test and removed with its contents when the fixture goes.
    QTemporaryDir dir;
};

TEST_F(ArchiveTest, TextLineEndsAndStampsReachThePanesFilesAsSingleBytes)
{
    startAndArchive(dir.path());
    PSKDisplay::Archive(1, "a", false);
    PSKDisplay::Archive(1, "b", false);
    PSKDisplay::ArchiveNewLine(1);
    // Unstamped text is appended with nothing between the writes: "a", "b" and a line end give one
    // line.
    EXPECT_EQ(archived(1), "ab\r\n");
    PSKDisplay::Archive(2, "a", false);
    PSKDisplay::Archive(2, QString(QChar(216)), false);
    // Character 216 must become the single byte D8; UTF-8 would have written two bytes, C3 98.
    EXPECT_EQ(archived(2), "a\xD8");
    EXPECT_EQ(caption(), "Auto Archiving");
    EXPECT_EQ(PSKDisplay::ArchiveFilename(2), dir.path() + "/Pane2.txt");

    // A stamp starts its own line: after a line end an empty line comes first.
    storeDisplay("AutoArchiveFolder", dir.path());
    // The enable box is still ticked from the start of the test, so this call stamps every pane;
    // pane 0, not written before, gets its file here.
    PSKDisplay::InitializeAutoArchive();
    const QByteArray startup = stamp(kVersion + " startup");
    EXPECT_EQ(archived(0), startup);
    EXPECT_EQ(archived(1), "ab\r\n" + startup);
    EXPECT_EQ(archived(2), "a\xD8" + startup);

    PSKDisplay::TerminateAutoArchive();
    EXPECT_EQ(archived(0), startup + stamp(kVersion + " shutdown"));
}

TEST_F(ArchiveTest, NothingIsWrittenWhileDisabledOrWithoutAFolder)
{
    MorvaneMain &main = start();
    // Disabled: no file, and the caption is left alone.
    PSKDisplay::InitializeAutoArchive();
    // The folder text is filled in even while archiving is off; with nothing stored it falls back
    // to the AutoArchive folder below the user's.
    EXPECT_EQ(config::setupText(config::SetupText::ArchiveFolder),
              platform::joinPath(platform::userFolder(), "AutoArchive"));
    config::setSetupText(config::SetupText::ArchiveFolder, dir.path());
    // folderUsable() sets the caption on every path, so a surviving "kept" shows that the enable
    // test returned before the folder was looked at.
    config::setAutoArchiveCaption("kept");
    PSKDisplay::Archive(0, "a", false);
    PSKDisplay::ArchiveNewLine(0);
    PSKDisplay::Archive(0, "", true);
    PSKDisplay::TerminateAutoArchive();
    main.panes().SetAutoArchiveTimeStamp(true);
    // Five ticks are the number that brings a stamp while archiving is on, so fewer would prove
    // nothing.
    for (int tick = 0; tick < 5; ++tick)
        main.panes().AutoArchiveTimestampTimer_Timer();
    EXPECT_EQ(filesIn(dir.path()), QStringList());
    EXPECT_EQ(caption(), "kept");

    // The folder test trims the text, but the file name is built from it untrimmed; hence both an
    // empty and a blank text, and the look for a file under exactly that prefix.
    for (const char *blank : {"", "   "}) {
        SCOPED_TRACE(blank);
        archiveInto(blank);
        PSKDisplay::Archive(1, "a", false);
        PSKDisplay::ArchiveNewLine(1);
        EXPECT_EQ(caption(), "Auto Archiving: no archive folder specified");
        EXPECT_FALSE(QFile::exists(QString(blank) + "/Pane1.txt"));
    }

    // A missing folder is reported in the caption until the next good write.
    const QString missing = dir.filePath("missing");
    archiveInto(missing);
    PSKDisplay::Archive(1, "a", false);
    EXPECT_EQ(caption(), "Auto Archiving: specified archive folder does not exist");
    // The folder is looked up again at each write, so making it is enough: "b" goes through
    // without the box being ticked again.
    ASSERT_TRUE(QDir().mkdir(missing));
    PSKDisplay::Archive(1, "b", false);
    EXPECT_EQ(caption(), "Auto Archiving");
    EXPECT_EQ(filesIn(missing), QStringList({"Pane1.txt"}));
}

// Line ends make the folder's tests too, and a failing file costs one log
// line until its pane writes again.
TEST_F(ArchiveTest, AMissingFolderOrAFailingFileDoesNotFloodTheLog)
{
    startAndArchive(dir.path());
    // Two lines make four writes, alternating between Archive and ArchiveNewLine, so that a
    // missing limit would show as four log lines.
    const auto receiveTwoLines = [] {
        for (const char *text : {"a", "b"}) {
            PSKDisplay::Archive(1, text, false);
            PSKDisplay::ArchiveNewLine(1);
        }
    };
    const auto failures = [this] { return logTexts().filter(" encountered "); };

    const QString folder = dir.filePath("gone");
    ASSERT_TRUE(QDir().mkdir(folder));
    archiveInto(folder);
    // Here the folder test fails before a file is opened, so the failure appears in the caption
    // alone and never in the log.
    ASSERT_TRUE(QDir().rmdir(folder));
    receiveTwoLines();
    EXPECT_TRUE(failures().isEmpty()) << failures().join('\n').toStdString();
    EXPECT_EQ(caption(), "Auto Archiving: specified archive folder does not exist");

    archiveInto(dir.path());
    const QString file = dir.filePath("Pane1.txt");
    // A directory in the file's place makes the opening fail while the archive folder itself still
    // passes its test.
    ASSERT_TRUE(QDir().mkdir(file));
    receiveTwoLines();
    // The first of the four failed writes logs and sets the pane's flag; the other three find it
    // set. That first one came from Archive, which also names the folder.
    ASSERT_EQ(failures().size(), 1);
    EXPECT_TRUE(failures()[0].startsWith("PSKDisplay.Archive encountered "));
    EXPECT_TRUE(failures()[0].endsWith(" while attempting to write to Filename = " + file + " in " +
                                       dir.path()));

    // Another pane's failure is its own; a good write re-arms the pane.
    ASSERT_TRUE(QDir().mkdir(dir.filePath("Pane2.txt")));
    // Pane 2 has its own flag, so it logs although pane 1 is already silenced. ArchiveNewLine
    // leaves the folder out, so its line ends with the file name.
    PSKDisplay::ArchiveNewLine(2);
    ASSERT_EQ(failures().size(), 2);
    EXPECT_TRUE(failures()[1].startsWith("PSKDisplay.ArchiveNewLine encountered "));
    EXPECT_TRUE(failures()[1].endsWith("Filename = " + dir.filePath("Pane2.txt")));
    ASSERT_TRUE(QDir().rmdir(file));
    // This good write clears pane 1's flag, which is why the next blocked run logs a third line.
    PSKDisplay::Archive(1, "c", false);
    EXPECT_EQ(archived(1), "c");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    receiveTwoLines();
    EXPECT_EQ(failures().size(), 3);
}

TEST_F(ArchiveTest, TheEnableBoxStampsAllPanesAndMakesTheFolder)
{
    start();
    const QString folder = dir.filePath("new");
    config::setSetupText(config::SetupText::ArchiveFolder, folder);
    // Set with its handler this time, so the folder is made and the stamps are written by the box
    // itself.
    config::setSetupCheck(SetupCheck::AutoArchive, 1);
    ASSERT_TRUE(QFileInfo(folder).isDir());
    const QByteArray enabled = stamp(kVersion + " AutoArchive enabled");
    for (qint16 pane = 0; pane < 3; ++pane)
        EXPECT_EQ(archivedIn(folder, pane), enabled);
    // The box is already clear when these stamps are written; they arrive only because the
    // disabled stamp skips the enable test.
    config::setSetupCheck(SetupCheck::AutoArchive, 0);
    for (qint16 pane = 0; pane < 3; ++pane)
        EXPECT_EQ(archivedIn(folder, pane), enabled + stamp(kVersion + " AutoArchive disabled"));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(ArchiveTest, AFolderThatCannotBeMadeSwitchesArchivingOffWithAMessage)
{
    struct Case
    {
        const char *name;
        std::function<void()> act;
        const char *message; // %1 the folder
    };
    const Case cases[] = {
        {"start-up", [] { PSKDisplay::InitializeAutoArchive(); },
         "unable to create autoarchive folder: %1 - autoarchive has been disabled"},
        {"shutdown", [] { PSKDisplay::TerminateAutoArchive(); },
         "unable to create autoarchive folder: %1 - autoarchive has been disabled"},
        {"the box", [] { config::setSetupCheck(SetupCheck::AutoArchive, 1); },
         "unable to create %1 - AutoArchive has been disabled"},
    };
    // Only one folder level is ever made, so with "no" missing, making "no/such" fails.
    const QString folder = dir.filePath("no/such");
    // The start-up case reloads the folder from the store; the other two use the text set in the
    // loop.
    storeDisplay("AutoArchiveFolder", folder);
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config::setSetupText(config::SetupText::ArchiveFolder, folder);
        // Start-up and shutdown do nothing unless archiving is on. The box case does its own
        // ticking and begins clear, since giving up in the case before cleared the box.
        if (c.name != std::string("the box"))
            tickQuietly(true);
        prompts.answerNext(platform::Msg::Ok);
        // The list of messages grows from case to case, so each case is held to exactly one more.
        const qsizetype asked = prompts.asked().size();
        c.act();
        ASSERT_EQ(prompts.asked().size(), asked + 1);
        EXPECT_EQ(prompts.asked().last().title, "Morvane");
        EXPECT_EQ(prompts.asked().last().text, QString(c.message).arg(folder));
        EXPECT_EQ(prompts.asked().last().buttons, platform::Msg::OkOnly);
        EXPECT_EQ(config::setupCheck(SetupCheck::AutoArchive), 0);
        EXPECT_FALSE(QFile::exists(folder));
    }
}

TEST_F(ArchiveTest, TheTimestampBoxStampsEveryFifthTickOfItsTimer)
{
    MorvaneMain &main = startAndArchive(dir.path());
    config::setSetupCheck(SetupCheck::AutoArchiveTimestamp, 1);
    EXPECT_TRUE(main.panes().AutoArchiveTimestampTimer.isActive());
    // A tick a minute and a stamp at each fifth tick make one stamp every five minutes.
    EXPECT_EQ(main.panes().AutoArchiveTimestampTimer.interval(), 60000);
    EXPECT_EQ(main.panes().ArchiveTickCount, 0);
    const auto ticks = [&main](int n) {
        for (int i = 0; i < n; ++i)
            main.panes().AutoArchiveTimestampTimer_Timer();
    };
    ticks(4);
    EXPECT_EQ(archived(0), "(none)");
    ticks(1);
    const QByteArray empty = stamp("");
    EXPECT_EQ(empty, "\r\n05-Mar-2024 14:07:09 \r\n");
    for (qint16 pane = 0; pane < 3; ++pane)
        EXPECT_EQ(archived(pane), empty);

    // Clearing and ticking the box starts the five ticks again.
    ticks(3);
    // Three ticks are already counted here. Were the count kept, the second of the next four would
    // be the fifth and would stamp.
    config::setSetupCheck(SetupCheck::AutoArchiveTimestamp, 0);
    EXPECT_FALSE(main.panes().AutoArchiveTimestampTimer.isActive());
    config::setSetupCheck(SetupCheck::AutoArchiveTimestamp, 1);
    ticks(4);
    EXPECT_EQ(archived(2), empty);
    ticks(1);
    EXPECT_EQ(archived(2), empty + empty);

    // The timer's own tick reaches the handler.
    timerHold.release(main.panes().AutoArchiveTimestampTimer);
    // An interval of 0 fires as soon as events are processed, so the test need not wait a minute.
    main.panes().AutoArchiveTimestampTimer.start(0);
    QCoreApplication::processEvents();
    main.panes().AutoArchiveTimestampTimer.stop();
    EXPECT_GT(main.panes().ArchiveTickCount, 0);
}

TEST_F(ArchiveTest, TheShutdownStampsTheFilesAndSavesTheArchiveSettings)
{
    MorvaneMain &main = startShown("4");
    // The quiet tick writes no enabled stamp, so each file must hold the shutdown stamp and
    // nothing else.
    archiveInto(dir.path());
    config::setSetupCheck(SetupCheck::AutoArchiveTimestamp, 1);
    EXPECT_TRUE(main.close());
    for (qint16 pane = 0; pane < 3; ++pane)
        EXPECT_EQ(archived(pane), stamp(kVersion + " shutdown"));
    EXPECT_EQ(displayKey("AutoArchive"), "1");
    EXPECT_EQ(displayKey("AutoArchiveFolder"), dir.path());
    EXPECT_EQ(displayKey("AutoArchiveTimestamp"), "1");
}

TEST_F(ArchiveTest, AStoredEnableSwitchesNothingWhileItLoads)
{
    storeDisplay("AutoArchive", "1");
    storeDisplay("AutoArchiveFolder", dir.path());
    start();
    EXPECT_EQ(config::setupCheck(SetupCheck::AutoArchive), 1);
    EXPECT_TRUE(prompts.asked().isEmpty());
    // Only the enabled stamp is ruled out: a file with other content, or none at all, passes.
    for (qint16 pane = 0; pane < 3; ++pane)
        EXPECT_FALSE(archived(pane).contains("AutoArchive enabled"));
}
