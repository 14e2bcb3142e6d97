/*
 * Checks what the panel's combos offer and where it comes from: fixed lists, a DXCC list read from
 * a text file, and a band combo that follows a band name or a typed frequency. Each test writes
 * its settings and files before it starts the program, since the lists are loaded during start-up,
 * and then reads the combos through MorvaneMain and the records through PSKDisplay. A test that
 * starts the program more than once calls ReleaseWindows between the starts.
 */
#include "qsoinfo/QSOInfoFixture.h"

#include "config/LiveSettings.h"
#include "rtty/engine/MMTTYModule.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using mainwindow::MorvaneMain;
namespace Display = display::PSKDisplay;

// Finds the configuration window's combo by its tooltip text, so a reworded tooltip makes this
// return null; the caller asserts on that before it reads the items.
QComboBox *defaultAntPath()
{
    for (QComboBox *box : config::window().findChildren<QComboBox *>()) {
        if (box->toolTip() == QLatin1String("default antenna path"))
            return box;
    }
    return nullptr;
}

// The empty text sorts before any letter, which puts the blank first. The antenna paths are the
// exception to the sorting: they keep the order S, L, G, O.
TEST_F(QSOInfoTest, FixedListsAreSortedWithTheBlankFirst)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    EXPECT_EQ(itemsOf(f.LookupCont),
              QStringList({"", "AF", "AN", "AS", "EU", "NA", "OC", "SA"}));
    const QStringList provinces = itemsOf(f.LookupProvince);
    EXPECT_EQ(provinces.size(), 15);
    // NF and LB stand as two entries, with no joint NL.
    EXPECT_TRUE(provinces.contains("NF") && provinces.contains("LB"));
    EXPECT_FALSE(provinces.contains("NL"));
    const QStringList states = itemsOf(f.LookupState);
    // 51 names and the blank. A wrong count ends the test here, so first() below cannot run on an
    // empty list.
    ASSERT_EQ(states.size(), 52);
    QStringList sorted = states;
    sorted.sort();
    EXPECT_EQ(states, sorted);
    EXPECT_EQ(states.first(), "");
    const QStringList paths = {"", "S", "L", "G", "O"};
    EXPECT_EQ(itemsOf(f.AntPathCombo), paths);
    ASSERT_NE(defaultAntPath(), nullptr);
    EXPECT_EQ(itemsOf(defaultAntPath()), paths);
    EXPECT_EQ(itemsOf(m.frequency.BandCombo),
              QStringList({"160M", "80M", "60M", "40M", "30M", "20M", "17M", "15M", "12M",
                           "10M", "6M", "2M"}));
}

TEST_F(QSOInfoTest, TheShippedListIsReadWhenTheLookupApplicationHasNone)
{
    MorvaneMain &m = startDebug();
    // Every current entity, and the blank entry.
    EXPECT_EQ(Display::GetDXCCEntryCount(), 341);
    // The blank is counted as an entry, so 341 entries mean 340 records read from the list.
    EXPECT_EQ(m.qsoFields.LookupDXCCPrefix->itemText(0), "");
    EXPECT_EQ(m.qsoFields.LookupDXCCPrefix->count(), 341);
    EXPECT_TRUE(logTexts().contains("PSKDisplay.InitializeDXCCCombo loaded 341 entries"));
}

// Runs one start for each file text and compares the entry count, the combo, the log and the
// number of error lines; no shape of file may end the program.
TEST_F(QSOInfoTest, DXCCFilesOfEveryShape)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        // The expected total with the blank entry included, so an empty file gives 1.
        int entries;
        int errors;
    };
    // More records than the list takes, each with its own prefix from P1 to P600.
    QByteArray many;
    for (int i = 1; i <= 600; ++i)
        many += "P" + QByteArray::number(i) + "," + QByteArray::number(i) + ",Name\r\n";
    // The 600 records stop at 500 entries, the blank among them, without an error. In the cut file
    // A and B load, giving 3 with the blank, while the last record lacks its name, is left out and
    // costs one error line.
    const Case cases[] = {
        {"600 records", many, 500, 0},
        {"empty", "", 1, 0},
        {"quoted", "\"VP2E\", 12,\"Anguilla, UK\"\r\n", 2, 0},
        {"cut", "A,1,One\r\nB,2,Two\r\nC,3", 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useDXCCList(c.text);
        // The log of the pass before would otherwise add to this case's error count.
        QFile::remove(logPath());
        MorvaneMain &m = startDebug();
        EXPECT_EQ(ends, 0);
        EXPECT_EQ(Display::GetDXCCEntryCount(), c.entries);
        EXPECT_EQ(m.qsoFields.LookupDXCCPrefix->count(), c.entries);
        EXPECT_TRUE(logTexts().contains(QStringLiteral("PSKDisplay.InitializeDXCCCombo loaded %1 entries")
                                            .arg(c.entries)));
        EXPECT_EQ(errorLines(logTexts()), c.errors);
        // Start-up went on to the end.
        EXPECT_TRUE(logTexts().contains("PSKDisplay.Initialize: complete"));
        // The comma inside the quotes belongs to the name, and the space before 12 is not part of
        // the code.
        if (QByteArray(c.name) == "quoted") {
            QComboBox *box = m.qsoFields.LookupDXCCPrefix;
            EXPECT_EQ(box->itemText(1), "VP2E");
            EXPECT_EQ(Display::GetDXCCID(box->itemData(1).toInt()), "12");
            EXPECT_EQ(Display::GetEntity(box->itemData(1).toInt()), "Anguilla, UK");
        }
        // Lets the next pass start the program afresh with its own file.
        mainwindow::ReleaseWindows();
    }
}

// The combo sorts its prefixes; the item data leads back to the file's order.
TEST_F(QSOInfoTest, ItemDataNamesTheRecordWhereverItSorts)
{
    // In file order ZL is record 1, DL 2 and K 3. Sorted, ZL moves to position 3 of the combo, yet
    // its item data must still be 1.
    useDXCCList("ZL,170,New Zealand\r\nDL,230,Germany\r\nK,291,USA\r\n");
    MorvaneMain &m = startPSK();
    QComboBox *box = m.qsoFields.LookupDXCCPrefix;
    EXPECT_EQ(itemsOf(box), QStringList({"", "DL", "K", "ZL"}));
    const int zl = box->findText("ZL");
    EXPECT_EQ(box->itemData(zl).toInt(), 1);
    EXPECT_EQ(Display::GetEntity(1), "New Zealand");
    EXPECT_EQ(Display::GetDXCCID(1), "170");
    // Numbers without a record give empty text: 0 is the blank entry, 4 is one past the last
    // record, and 501 is beyond the largest list.
    EXPECT_EQ(Display::GetEntity(0), "");
    EXPECT_EQ(Display::GetDXCCID(4), "");
    EXPECT_EQ(Display::GetEntity(501), "");
}

// A list that exists but cannot be read is fatal, unlike a missing one, which falls back to the
// shipped list.
TEST_F(QSOInfoTest, AListThatCannotBeOpenedEndsTheProgramAfterAMessage)
{
    // A folder where the file should be cannot be read as one.
    ASSERT_TRUE(QDir(dxccFolder.path()).mkdir("DXCC.txt"));
    // The setting names the database, but what gets opened is DXCC.txt in the same folder.
    platform::settingsFor("Globerin").setValue("DXCCDatabase", "DXCCDatabasePathname",
                                               dxccFolder.filePath("DXCC.mdb"));
    // Queued before the start, because the message is asked during it.
    prompts.answerNext(platform::Msg::Ok);
    start();
    EXPECT_GE(ends, 1);
    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_EQ(prompts.asked().first().text, "Unable to open the DXCC file "
                                                + dxccFolder.filePath("DXCC.txt")
                                                + " - terminating");
    EXPECT_EQ(prompts.asked().first().title, "Morvane");
}

// Tries two settings: a full path whose folder holds no DXCC.txt, and a bare file name with no
// folder at all.
TEST_F(QSOInfoTest, ASettingWithoutAListBesideItFallsBackToOurs)
{
    platform::settingsFor("Globerin").setValue("DXCCDatabase", "DXCCDatabasePathname",
                                               dxccFolder.filePath("DXCC.mdb"));
    startPSK();
    EXPECT_EQ(Display::GetDXCCEntryCount(), 341);
    platform::settingsFor("Globerin").setValue("DXCCDatabase", "DXCCDatabasePathname", "DXCC.mdb");
    mainwindow::ReleaseWindows();
    startPSK();
    EXPECT_EQ(Display::GetDXCCEntryCount(), 341);
}

// The combo shows the band with the box ticked or not; only the band index of the RTTY and PSK
// scales depends on the tick.
TEST_F(QSOInfoTest, SelectBandHighlightsOnlyWhenTicked)
{
    MorvaneMain &m = startPSK();
    QComboBox *bands = m.frequency.BandCombo;
    for (const qint16 ticked : {0, 1}) {
        SCOPED_TRACE(ticked);
        config::withoutHandlers(
            [ticked] { config::setSetupCheck(config::SetupCheck::BandSegment, ticked); });
        // A start value that is neither 5 nor -1, so both outcomes show that SelectBand itself set
        // the index.
        rtty::MMTTYModule::SetCurrentBandIndexValue(3);
        // Given in lower case, to show that the match with the item 20M ignores case.
        Display::SelectBand("20m");
        EXPECT_EQ(bands->currentText(), "20M");
        // The RTTY scale's band follows: 20 m only while the box is ticked.
        EXPECT_EQ(rtty::MMTTYModule::GetCurrentBandIndex(), ticked ? 5 : -1);
        EXPECT_EQ(psk::PSKXcvr::GetCurrentBandIndex(), ticked ? 5 : -1);
        // A band that is not in the list clears the selection.
        Display::SelectBand("11M");
        EXPECT_EQ(bands->currentIndex(), -1);
    }
}

TEST_F(QSOInfoTest, TheBandFollowsTheQSOFrequency)
{
    MorvaneMain &m = startPSK();
    QComboBox *bands = m.frequency.BandCombo;
    QLineEdit *frequency = m.frequency.QSOFrequency;
    frequency->setText("10125.5");
    EXPECT_EQ(bands->currentText(), "30M");
    const qsizetype before = logTexts().size();
    // Text that is no number leaves the band as it was and logs no error, since a frequency passes
    // through such states while being typed.
    for (const char *text : {"", "abc"}) {
        frequency->setText(text);
        EXPECT_EQ(bands->currentText(), "30M");
    }
    EXPECT_EQ(errorLines(logTexts().mid(before)), 0);

    // Drops the calls made so far, so the search below sees only what the next frequency causes.
    platform::CallJournal::Clear();
    // 12000 lies in none of the listed bands: the selection is cleared and no scale is told of a
    // new band.
    frequency->setText("12000");
    EXPECT_EQ(bands->currentIndex(), -1);
    EXPECT_FALSE(journal().join('\n').contains("SetCurrentBandIndex"));

    // With a comma as the decimal sign the same frequency is read again. The combo was empty just
    // before, so 30M can only come from this text.
    locale.decimal = ",";
    locale.group = ".";
    frequency->setText("10125,5");
    EXPECT_EQ(bands->currentText(), "30M");
}

} // namespace
