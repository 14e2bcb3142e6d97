/*
 * Drives the Stations Heard window through its public handlers and checks what follows in the
 * rows, the header widths, the icons, the saved settings and the log. The tests start the program
 * through the fixture, empty the list, feed it reports or clicks and read the result back through
 * cell(), icon() or the tree itself. Time passes by setting the fixture's clock and calling the
 * timer handler directly, so no test waits a real minute. Widths are in pixels in the header but
 * in twips in the settings, at 15 twips to the pixel. The last test works on child processes and
 * their own copies of the settings file instead of the window alone.
 */
#include "config/LiveSettings.h"
#include "monitor/HeardForm.h"
#include "monitor/TestHeard.h"
#include "platform/CallJournal.h"
#include "platform/FakeElementTimer.h"
#include "platform/Numbers.h"
#include "platform/SettingsStore.h"
#include "platform/testing/ChildProcess.h"
#include "mainwindow/MorvaneMain.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskFixture.h"
#include "mainwindow/Twips.h"
#include "suitelinks/PSKDDEClient.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QCoreApplication>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

using monitor::HeardForm;
using Col = HeardForm::HeardColumn;

namespace {

// Adds the window's starting states to the program fixture. The window is a single shared
// instance, so the helpers hand out references, which are good only until HeardForm::unload().
class HeardFormTest : public PskTest
{
protected:
    // The program is started before instance() is asked for, since loading the window reads
    // settings and the monitor's state. The list is then cleared, so row counts in a test start
    // from zero.
    HeardForm &load()
    {
        startIn("0");
        HeardForm &heard = HeardForm::instance();
        heard.clearList();
        return heard;
    }
    // Ages and the Last column come from this clock: a report at (10, 0, 0) followed by a pass at
    // (10, 5, 0) is five minutes old. The date is fixed, which is why the expected texts begin
    // with "5/1/2024".
    void at(int h, int m, int s) { clock.now = {2024, 5, 1, h, m, s, 0}; }
    // Differs from load() only in the last argument to startIn; used where the test counts the
    // spot and "added" lines in the log.
    HeardForm &startWithDebug()
    {
        startIn("0", false, true);
        HeardForm &heard = HeardForm::instance();
        heard.clearList();
        return heard;
    }
    // Puts the timer back to its load-time interval of 1 ms and runs the handler by hand, without
    // an event loop. Afterwards the interval is 60000 ms, the resting state that later checks of
    // the interval start from.
    static void firstTick(HeardForm &heard)
    {
        heard.AgeTimer.setInterval(1);
        heard.AgeTimer_Timer();
    }
};

} // namespace

TEST_F(HeardFormTest, ReportsFillRows)
{
    HeardForm &heard = load();
    at(10, 0, 0);
    // Strength 9 is too weak to open a new row, while the same report with strength 10 is enough.
    heard.ReportStation("K1ABC", "14071.500", "10", "10", "9", "CQ");
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 0);
    heard.ReportStation("K1ABC", "14071.500", "10", "10", "10", "CQ");
    ASSERT_EQ(heard.HeardList->topLevelItemCount(), 1);
    EXPECT_EQ(heard.cell("K1ABC", Col::Count), "01");
    EXPECT_EQ(heard.cell("K1ABC", Col::Age), "000");
    EXPECT_EQ(heard.cell("K1ABC", Col::Chan), "10");
    EXPECT_EQ(heard.cell("K1ABC", Col::Last), "5/1/2024 10:00");
    at(10, 3, 0);
    // The minimum strength holds for new rows only: with strength 5 on its own channel, K1ABC is
    // still updated, counted and given the new time.
    heard.ReportStation("K1ABC", "14071.500", "10", "30", "5", "CQ");
    EXPECT_EQ(heard.cell("K1ABC", Col::Count), "02");
    EXPECT_EQ(heard.cell("K1ABC", Col::Qual), "30");
    EXPECT_EQ(heard.cell("K1ABC", Col::Last), "5/1/2024 10:03");
    heard.ReinforceStation("K1ABC");
    EXPECT_EQ(heard.cell("K1ABC", Col::Count), "03");
    // A strength that is not a number gives one log line and no row; the list keeps its single
    // entry.
    heard.ReportStation("DL2XYZ", "14072.000", "12", "30", "abc", "CQ");
    EXPECT_EQ(logTexts().filter("HeardForm.ReportStation, theCall = DL2XYZ").size(), 1);
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 1);
    EXPECT_EQ(heard.HeardList->columnCount(), 11);
    // The channel and the last-heard time are kept in the row, as the cells above show, but their
    // columns are 0 wide.
    EXPECT_EQ(heard.HeardList->header()->sectionSize(Col::Chan), 0);
    EXPECT_EQ(heard.HeardList->header()->sectionSize(Col::Last), 0);
}

// Without saved widths every column is as wide as its widest value needs,
// in the list's font and with the row's icon, and the window fits them all.
TEST_F(HeardFormTest, TheDefaultWidthsShowTheLongestValuesWhole)
{
    HeardForm &heard = load();
    heard.show();
    at(10, 0, 0);
    heard.ReportStation("VP2E/KP4ABC/P", "144100.000", "10", "100", "100", "VP2V/KP4XYZ/M");
    // The report counts as 1 and the 98 reinforcements bring the count to 99, the widest two-digit
    // value.
    for (int i = 0; i < 98; ++i)
        heard.ReinforceStation("VP2E/KP4ABC/P");
    ASSERT_EQ(heard.cell("VP2E/KP4ABC/P", Col::Count), "99");
    // Lets the pending layout work run, since the scroll bar's range is settled only after it.
    QCoreApplication::processEvents();
    const Col shown[] = {Col::Call, Col::Frequency, Col::Qual, Col::Strength,
                         Col::Age,  Col::Count,     Col::With};
    // A maximum of 0 means there is nothing to scroll to: the columns fit inside the window.
    EXPECT_EQ(heard.HeardList->horizontalScrollBar()->maximum(), 0);
    for (const Col column : shown) {
        SCOPED_TRACE(int(column));
        // Has to be read first, because resizeColumnToContents overwrites the section's width with
        // the width it needs.
        const int given = heard.HeardList->header()->sectionSize(column);
        heard.HeardList->resizeColumnToContents(column); // what the cells need, and the header
        EXPECT_GE(given, heard.HeardList->header()->sectionSize(column));
    }
}

TEST_F(HeardFormTest, AgeingRunsOnAfterAFailedPass)
{
    HeardForm &heard = load();
    firstTick(heard);
    EXPECT_EQ(heard.AgeTimer.interval(), 60000);
    EXPECT_TRUE(heard.AgeTimer.isActive());
    at(10, 0, 0);
    heard.ReportStation("K1ABC", "14071.500", "10", "30", "30", "CQ");
    heard.ReportStation("DL2XYZ", "14072.000", "12", "30", "30", "CQ");
    // find() gives read-only access, so the cast is what lets the test plant a count that is no
    // number and make the next ageing pass fail.
    const_cast<monitor::HeardRow *>(heard.stations().find("DL2XYZ"))->count = "x";
    at(10, 5, 0);
    heard.AgeTimer_Timer();
    EXPECT_EQ(logTexts().filter("HeardForm.AgeTimer_Timer, State = ").size(), 1);
    EXPECT_TRUE(heard.AgeTimer.isActive());
    EXPECT_EQ(heard.AgeTimer.interval(), 60000);
    // The failed pass leaves both rows in place, including K1ABC, which was due to go.
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 2);
    // With the bad row out of the way the same pass succeeds, and K1ABC, heard once and five
    // minutes ago, is dropped.
    heard.deleteEntry("DL2XYZ");
    heard.AgeTimer_Timer();
    EXPECT_EQ(heard.stations().find("K1ABC"), nullptr);
}

TEST_F(HeardFormTest, DeadRowsGoAtOnce)
{
    HeardForm &heard = load();
    firstTick(heard);
    at(10, 0, 0);
    heard.ReportStation("K1ABC", "14071.500", "10", "30", "30", "CQ");
    heard.ReportStation("DL2XYZ", "14072.000", "12", "30", "30", "CQ");
    heard.ClearHeardListChannels();
    EXPECT_EQ(heard.cell("DL2XYZ", Col::Chan), "-1");
    // 14071.505 lies 0.005 kHz from K1ABC, inside the 0.01 kHz limit, so that row gets channel 20.
    // DL2XYZ is 0.495 kHz away and stays on "-1".
    heard.UpdateHeardListChannel(14071.505, 20);
    EXPECT_EQ(heard.cell("K1ABC", Col::Chan), "20");
    // Removes nothing itself: it shortens the interval to 2 ms, and the next pass takes out the
    // rows on "-1" and restores 60000 ms. That pass is run by hand here.
    heard.ClearDeadHeardListEntries();
    EXPECT_EQ(heard.AgeTimer.interval(), 2);
    heard.AgeTimer_Timer();
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 1);
    EXPECT_EQ(heard.AgeTimer.interval(), 60000);
    heard.ClearDeadHeardListEntries(); // none on "-1": no pass asked for
    EXPECT_EQ(heard.AgeTimer.interval(), 60000);
}

TEST_F(HeardFormTest, DecodedTextOfTheRowsChannel)
{
    HeardForm &heard = load();
    at(10, 0, 0);
    heard.ReportStation("K1ABC", "14071.500", "10", "30", "30", "CQ");
    // The width of one "m" in the list's own font, in twips, as the room for text is measured in
    // that letter.
    const double mTwips = std::nearbyint(
        QFontMetricsF(heard.HeardList->font()).horizontalAdvance("m") * 15);
    // At 23 "m" wide the column holds 20 characters of text. Of the 50 letters set below, the
    // first 30 are cut off and the newest 20 stay; a text of 15 fits and is kept whole.
    heard.HeardList->header()->resizeSection(Col::Data, int(std::nearbyint(23 * mTwips / 15)));
    QString fifty;
    for (int i = 0; i < 50; ++i)
        fifty += QChar('A' + i % 26);
    heard.SetData(10, fifty);
    EXPECT_EQ(heard.cell("K1ABC", Col::Data), fifty.mid(30));
    heard.SetData(10, fifty.left(15));
    EXPECT_EQ(heard.cell("K1ABC", Col::Data), fifty.left(15));
    // An empty text is stored as one space, not as an empty cell.
    heard.SetData(10, "");
    EXPECT_EQ(heard.cell("K1ABC", Col::Data), " ");
    // No row is on channel 11, so nothing changes.
    heard.SetData(11, "other");
    EXPECT_EQ(heard.cell("K1ABC", Col::Data), " ");
}

TEST_F(HeardFormTest, UpdatesMakeLocalSpots)
{
    HeardForm &heard = startWithDebug();
    config::setMonitorCheck(config::MonitorCheck::AutoSpot, true);
    config::setMonitorCheck(config::MonitorCheck::DisplayDXCCPrefix, true); // not connected
    const auto spots = [] { return logTexts().filter("PSKDisplay.Spot, "); };
    // Opening a row makes no spot; only an accepted update of it does. The prefix stays empty, as
    // no lookup application is connected.
    heard.ReportStation("K1ABC", "14071.500", "10", "10", "50", "CQ");
    EXPECT_TRUE(spots().isEmpty());
    EXPECT_EQ(heard.cell("K1ABC", Col::Pfx), "");
    // On another channel a report must be nearly as strong as the row. Against the row's 50,
    // strength 44 is ignored and leaves the count at 01, while 45 is taken and makes the spot. The
    // better quality of 30 does not help.
    heard.ReportStation("K1ABC", "14071.500", "12", "30", "44", "CQ"); // weaker elsewhere
    EXPECT_TRUE(spots().isEmpty());
    EXPECT_EQ(heard.cell("K1ABC", Col::Count), "01");
    heard.ReportStation("K1ABC", "14071.500", "12", "30", "45", "CQ");
    ASSERT_EQ(spots().size(), 1);
    // The notes carry the strength of the update, 45, not the 50 of the first report.
    EXPECT_TRUE(spots()[0].endsWith("PSKDisplay.Spot, Callsign = K1ABC, Frequency = 14071.500, "
                                    "Mode = PSK, Kind = 1, Notes = PSK31 45"))
        << spots()[0].toStdString();
    // A new row is logged once, its updates not.
    EXPECT_EQ(logTexts().filter("HeardForm.ReportStation: added ").size(), 1);
}

TEST_F(HeardFormTest, TheTestWindowReportsItsTexts)
{
    HeardForm &heard = load();
    monitor::TestHeard &test = monitor::TestHeard::instance();
    test.theCall->setText("K1ABC");
    test.Freq->setText("14071.500");
    test.Channel->setText("10");
    test.Quality->setText("30");
    test.QSO->setText("CQ");
    test.ReportCmd->click();
    // No strength was typed above, so the 10 comes from the test window itself.
    EXPECT_EQ(heard.cell("K1ABC", Col::Strength), "10");
    EXPECT_EQ(heard.cell("K1ABC", Col::With), "CQ");
}

TEST_F(HeardFormTest, HeaderClicksSort)
{
    HeardForm &heard = load();
    firstTick(heard); // age, ascending
    at(10, 0, 0);
    // The lower-case call shows that sorting ignores case: by character codes "b1b" would come
    // after "C1C" instead of between the other two.
    heard.ReportStation("b1b", "14071.500", "10", "30", "30", "CQ");
    heard.ReportStation("A1A", "14072.500", "12", "30", "30", "CQ");
    heard.ReportStation("C1C", "14073.500", "14", "30", "30", "CQ");
    const auto order = [&] {
        QStringList calls;
        for (int i = 0; i < heard.HeardList->topLevelItemCount(); ++i)
            calls << heard.HeardList->topLevelItem(i)->text(0);
        return calls;
    };
    // The list is already sorted by age, so this first click turns the order to descending and the
    // next turns it back. The click on Call is on another column and therefore starts ascending.
    heard.HeardList_ColumnClick(Col::Age);
    EXPECT_EQ(heard.HeardList->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    heard.HeardList_ColumnClick(Col::Age);
    EXPECT_EQ(heard.HeardList->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    heard.HeardList_ColumnClick(Col::Call);
    EXPECT_EQ(order(), QStringList({"A1A", "b1b", "C1C"}));
    const auto stored = [](const char *key) {
        return platform::settingsFor("Morvane").value("Heard", key).value_or(QString());
    };
    // Column 0 is Call and order 0 is ascending, both written by the click itself without an
    // unload.
    EXPECT_EQ(stored("SortColumn"), "0");
    EXPECT_EQ(stored("SortOrder"), "0");
}

TEST_F(HeardFormTest, AShiftDoubleClickMovesReceiverAndTransmitter)
{
    HeardForm &heard = load();
    // With this sideband the audio offset counts upwards from the dial: 14071.366 less 14070 kHz
    // is 1.366 kHz, the 1366 Hz expected below.
    psk::PSKXcvr::state().Sideband = 1;
    mainwindow::MorvaneMain::instance().frequency.XCVR_RXFreq->setText("14070");
    heard.ReportStation("JA1QQQ", "14071.366", "20", "30", "30", "CQ");
    // The double click carries no shift state of its own; it uses the one remembered from the last
    // press, so the press has to come first. 1 is Shift.
    heard.HeardList_MouseDown(Qt::LeftButton, 1, nullptr);
    heard.HeardList_DblClick("JA1QQQ");
    const qint16 pane = psk::PSKXcvr::ActiveChannel();
    EXPECT_NEAR(psk::PSKXcvr::state().ReceiveFrequencyHz[std::size_t(pane)], 1366, 1e-6);
    EXPECT_EQ(mainwindow::MorvaneMain::instance().Callsign->text(), "JA1QQQ");
}

TEST_F(HeardFormTest, CloseHidesDeleteRemovesAndTheTextFollowsTheMode)
{
    HeardForm &heard = load();
    heard.show();
    heard.close();
    EXPECT_EQ(HeardForm::loaded(), &heard);
    EXPECT_FALSE(heard.isVisible());
    // 2000 twips are 133 whole pixels.
    EXPECT_GE(heard.minimumHeight(), 2000 / 15);
    at(10, 0, 0);
    heard.ReportStation("K1ABC", "14071.500", "10", "30", "30", "CQ");
    heard.HeardList_KeyDown(Qt::Key_Delete); // nothing selected
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 1);
    // The row is made both selected and current, as a real click leaves it.
    heard.HeardList->topLevelItem(0)->setSelected(true);
    heard.HeardList->setCurrentItem(heard.HeardList->topLevelItem(0));
    heard.HeardList_KeyDown(Qt::Key_Delete);
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 0);
    // The row has to go from the value as well as from the tree, or the two would fall out of
    // step.
    EXPECT_EQ(heard.stations().size(), 0);
    // The setting reaches the loaded window without a further call: 1 is painting and aligns left,
    // 0 is scrolling and aligns right. The mask drops any vertical alignment from the comparison.
    config::setTextDisplayMode(1);
    EXPECT_EQ(heard.HeardList->headerItem()->textAlignment(Col::Data) & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    config::setTextDisplayMode(0);
    EXPECT_EQ(heard.HeardList->headerItem()->textAlignment(Col::Data) & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
}

TEST_F(HeardFormTest, RightClickAndOpt)
{
    HeardForm &heard = load();
    at(10, 0, 0);
    heard.ReportStation("K1ABC", "14071.500", "10", "30", "30", "CQ");
    heard.HeardList_MouseDown(Qt::RightButton, 0, nullptr);
    EXPECT_FALSE(heard.popDelete->isEnabled());
    EXPECT_EQ(heard.popDelete->text(), "Delete Heard List entry");
    // Closes the menu that the right click opened before the next click opens it again.
    heard.popHeard->hide();
    heard.HeardList_MouseDown(Qt::RightButton, 0, heard.HeardList->topLevelItem(0));
    EXPECT_TRUE(heard.popDelete->isEnabled());
    EXPECT_EQ(heard.popDelete->text(), "delete K1ABC Heard List entry");
    EXPECT_TRUE(heard.HeardList->topLevelItem(0)->isSelected());
    heard.popHeard->hide();

    // Ctrl and Shift: only the retune.
    psk::PSKXcvr::MonitorChannelArray()[10 - 3].Call1 = "CQ";
    // The state is a sum of bits, 1 for Shift and 2 for Ctrl, so 3 is both and does not count as
    // Ctrl alone. The press only remembers it; the click acts on it.
    heard.OptimalOffsetCmd_MouseDown(3);
    heard.OptimalOffsetCmd_Click();
    EXPECT_EQ(heard.stations().size(), 1);
    // The monitor's array starts at channel 3, so channel 10 is element 7.
    EXPECT_EQ(psk::PSKXcvr::MonitorChannelArray()[10 - 3].Call1, "CQ");
    // Ctrl alone: the list emptied and the monitor reset too.
    heard.OptimalOffsetCmd_MouseDown(2);
    heard.OptimalOffsetCmd_Click();
    EXPECT_EQ(heard.stations().size(), 0);
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 0);
    EXPECT_EQ(psk::PSKXcvr::MonitorChannelArray()[10 - 3].Call1, "");
}

TEST_F(HeardFormTest, OptionalColumnsKeepTheirWidths)
{
    HeardForm &heard = load();
    heard.show();
    heard.resize(900, 400);
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardQualityStrength, true);
    heard.SetOptionalHeardListColumns();
    // 50 and 60 pixels become 750 and 900 twips in the settings. Hiding the columns sets them to
    // 0, and the close must not save that 0 over the remembered widths.
    heard.HeardList->header()->resizeSection(Col::Qual, 50);
    heard.HeardList->header()->resizeSection(Col::Strength, 60);
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardQualityStrength, false);
    EXPECT_EQ(heard.HeardList->header()->sectionSize(Col::Qual), 0);
    heard.close(); // hidden: the remembered widths stay
    const auto stored = [](const char *key) {
        return platform::settingsFor("Morvane").value("Heard", key).value_or(QString());
    };
    EXPECT_EQ(stored("QualityWidth"), "750");
    EXPECT_EQ(stored("StrengthWidth"), "900");
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardQualityStrength, true);
    EXPECT_EQ(heard.HeardList->header()->sectionSize(Col::Qual), 50);
    EXPECT_EQ(heard.HeardList->header()->sectionSize(Col::Strength), 60);
    // The decoded text: 0 wide without it, never narrower than 20 "X" with it.
    heard.show();
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardText, false);
    EXPECT_EQ(heard.HeardList->header()->sectionSize(Col::Data), 0);
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardText, true);
    // The minimum is measured in the window's font, not the list's. One pixel is allowed for
    // rounding between twips and pixels.
    EXPECT_GE(heard.HeardList->header()->sectionSize(Col::Data) + 1,
              int(QFontMetricsF(heard.font()).horizontalAdvance(QString(20, 'X'))));
}

TEST_F(HeardFormTest, ThePrefixComesFromTheLookupApplication)
{
    platform::FakePartner &lookup = addLookup();
    lookup.setItem("DDEServer", "SpotPrefix", "");
    QString answer = "K";
    // The partner pushes its answer while the command is being carried out, so the prefix is there
    // when ReportStation fills the row. The answer is captured by reference, so changing it below
    // changes later replies.
    lookup.onExecute = [&](const QString &, const QString &command) {
        if (command.startsWith("003spotlookup"))
            lookup.pushItem("DDEServer", "SpotPrefix", answer);
    };
    HeardForm &heard = load();
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(3));
    config::setMonitorCheck(config::MonitorCheck::DisplayDXCCPrefix, true);
    heard.ReportStation("K1ABC", "14071.500", "10", "10", "10", "CQ");
    EXPECT_TRUE(lookup.executes().contains("DDEServer 003spotlookupK1ABC"));
    EXPECT_EQ(heard.cell("K1ABC", Col::Pfx), "K");
    answer = "W";
    heard.ReportStation("K1ABC", "14071.500", "10", "30", "10", "CQ");
    EXPECT_EQ(heard.cell("K1ABC", Col::Pfx), "K"); // a row keeps its first prefix
    // A refused lookup: the application counts as gone, the row takes what
    // the linked item holds.
    lookup.setReply(platform::FakePartner::Reply::Nack);
    heard.ReportStation("DL2XYZ", "14072.000", "12", "10", "10", "CQ");
    EXPECT_FALSE(suitelinks::PSKDDEClient::ServerConnected(3));
    EXPECT_EQ(heard.cell("DL2XYZ", Col::Pfx), "W");
    // Counted after the refusal, so equality proves that the next new row sends no command.
    const qsizetype sent = lookup.executes().size();
    heard.ReportStation("G4TST", "14072.500", "14", "10", "10", "CQ");
    EXPECT_EQ(lookup.executes().size(), sent); // nothing more sent
}

TEST_F(HeardFormTest, SearchAndOwnCallsignMarkRows)
{
    HeardForm &heard = load();
    // Given in lower case while the row below says "W1AW": the comparison ignores case.
    config::setMyCallsign(0, "w1aw");
    heard.show(); // marks are made while the window is shown
    at(10, 0, 0);
    heard.ReportStation("K1ABC", "14071.500", "10", "30", "30", "DL2XYZ");
    heard.ReportStation("G4TST", "14072.000", "12", "30", "30", "W1AW");
    heard.ReportStation("JA1QQQ", "14072.500", "14", "30", "30", "CQ");
    heard.SetData(14, "CQ DE JA1QQQ ... QTH NEAR dl2xyz?");
    heard.DataSearchCheck->setVisible(true);
    struct Case
    {
        const char *search;
        bool dataSearch;
        qint16 k1abc, g4tst, ja1qqq;
    };
    // The numbers are the icons expected for the three rows. " dl2xyz " matches despite blanks and
    // case; JA1QQQ has that call only in its text and is marked only with the data search on. For
    // "W1AW" G4TST shows 2 instead of 3, so the search mark comes before the mark for calling us.
    const Case cases[] = {
        {"", false, 1, 3, 1},        {" dl2xyz ", false, 2, 3, 1}, {"DL2XYZ", true, 2, 3, 2},
        {"W1AW", false, 1, 2, 1},    {"G4TST", false, 1, 2, 1},    {"NOBODY", true, 1, 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        heard.DataSearchCheck->setChecked(c.dataSearch);
        heard.SearchCallsign->setText(c.search);
        heard.UpdateHighlight();
        EXPECT_EQ(heard.icon("K1ABC"), c.k1abc);
        EXPECT_EQ(heard.icon("G4TST"), c.g4tst);
        EXPECT_EQ(heard.icon("JA1QQQ"), c.ja1qqq);
    }
    // The data search needs its box shown.
    heard.DataSearchCheck->setVisible(false);
    heard.DataSearchCheck->setChecked(true);
    // Changing the text re-marks the rows without a call to UpdateHighlight.
    heard.SearchCallsign->setText("DL2XYZ");
    EXPECT_EQ(heard.icon("JA1QQQ"), 1);
    // New text of a row's channel marks it at once.
    heard.DataSearchCheck->setVisible(true);
    heard.SearchCallsign->setText("VK3ZZZ");
    heard.SetData(14, "VK3ZZZ DE JA1QQQ");
    EXPECT_EQ(heard.icon("JA1QQQ"), 2);
    // Typed letters become capitals.
    heard.SearchCallsign->clear();
    QTest::keyClicks(heard.SearchCallsign, "k1a/p");
    EXPECT_EQ(heard.SearchCallsign->text(), "K1A/P");
    // "K1A/P" shares only its beginning with K1ABC, and part of a callsign is no match.
    EXPECT_EQ(heard.icon("K1ABC"), 1);
    // Hidden, the marks wait for the window to be shown.
    heard.hide();
    heard.SearchCallsign->setText("G4TST");
    EXPECT_EQ(heard.icon("G4TST"), 3);
    heard.show();
    EXPECT_EQ(heard.icon("G4TST"), 2);
}

TEST_F(HeardFormTest, ColumnWidthsOutliveTheWindow)
{
    // A pointer, because unload() ends this window and instance() then makes another one.
    HeardForm *heard = &load();
    const auto stored = [](const char *key) {
        return platform::settingsFor("Morvane").value("Heard", key).value_or(QString());
    };
    heard->HeardList->header()->resizeSection(Col::Call, 90);
    heard->HeardList->header()->resizeSection(Col::Frequency, 70);
    heard->HeardList->header()->resizeSection(Col::With, 40);
    HeardForm::unload();
    // 90 pixels times 15 is 1350 twips. The key numbers follow the column numbers from Frequency
    // on (2, 3, up to 10); Call uses 1, and the prefix column has a key with a name instead.
    EXPECT_EQ(stored("ColWidth1"), "1350");
    EXPECT_EQ(stored("ColWidth2"), "1050");
    EXPECT_EQ(stored("ColWidth8"), "600");
    EXPECT_EQ(stored("ColWidth3"), "0"); // chan
    EXPECT_FALSE(stored("ColWidthPrefix").isEmpty());
    EXPECT_FALSE(stored("ColWidth10").isEmpty());
    heard = &HeardForm::instance();
    EXPECT_EQ(heard->HeardList->header()->sectionSize(Col::Call), 90);
    EXPECT_EQ(heard->HeardList->header()->sectionSize(Col::Frequency), 70);
    EXPECT_EQ(heard->HeardList->header()->sectionSize(Col::With), 40);
    EXPECT_EQ(heard->HeardList->header()->sectionSize(Col::Chan), 0);
    // The operator's close saves them too.
    heard->show();
    heard->HeardList->header()->resizeSection(Col::Age, 33);
    heard->close();
    EXPECT_EQ(stored("ColWidth6"), "495");
    EXPECT_EQ(HeardForm::loaded(), heard);
}

TEST_F(HeardFormTest, TheWindowKeepsItsTopRowAndTheListFollows)
{
    HeardForm &heard = load();
    heard.show();
    // 100 pixels are refused in favour of the minimum, 4800 / 15 = 320.
    heard.resize(100, 500);
    // Search box, data search, three buttons and six margins: 4800 twips.
    EXPECT_EQ(heard.width(), 320);
    heard.resize(700, 500);
    EXPECT_EQ(heard.HeardList->width(), 700 - 8); // the gap between Opt and Config
    // At 700 pixels the list is 692 wide, so the Help button ends at 676 and Config ends 8 pixels
    // before Help begins.
    EXPECT_EQ(heard.HelpCmd->x() + heard.HelpCmd->width(), heard.HeardList->width() - 16);
    EXPECT_EQ(heard.SetupCmd->x() + heard.SetupCmd->width() + 8, heard.HelpCmd->x());
    EXPECT_EQ(heard.HeardList->height(), 500 - 2 * 28);
    EXPECT_EQ(heard.HeardList->header()->sectionSize(Col::Data),
              mainwindow::toPixels(heard.DataWidth()));
}

// A program that loads and unloads the window over and over, a column width
// changed each time so that every unload saves, killed at 20 moments: the
// settings file it leaves parses, with every key of the window in it.
TEST_F(HeardFormTest, KilledWhileSavingLeavesEveryKey)
{
    // The CW window's element timer would run a thread beside the forks.
    struct FakeElementTimers
    {
        FakeElementTimers()
        {
            platform::installElementTimerFactory(
                [] { return std::make_unique<platform::FakeElementTimer>(); });
        }
        // Runs also when an ASSERT leaves the test early, so the fake factory does not stay for
        // the tests after it.
        ~FakeElementTimers() { platform::installElementTimerFactory({}); }
    } fakeTimers;
    HeardForm &first = load();
    // Saves both sort keys, and the unload then saves the widths, so the file copied to the
    // children already holds the full set of keys.
    first.HeardList_ColumnClick(Col::Call);
    HeardForm::unload();
    // The file is read from disk next, so pending settings must be written out first.
    ASSERT_TRUE(platform::flushSettings());
    QFile source(platform::settingsFilePath("Morvane"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray before = source.readAll();
    QStringList keys{"SortColumn", "SortOrder", "QualityWidth", "StrengthWidth", "PrefixWidth",
                     "ColWidthPrefix"};
    for (int i = 1; i <= 10; ++i)
        keys << "ColWidth" + QString::number(i);

    QTemporaryDir dir;
    // One folder per child, so that a killed child can damage only its own file.
    const auto folder = [&](int child) { return dir.filePath("child" + QString::number(child)); };
    const auto storePath = [&](int child) { return folder(child) + "/Quorrel/Morvane.ini"; };
    const auto giveChild = [&](int child) {
        QDir(folder(child)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder(child) + "/Quorrel"));
        QFile f(storePath(child));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(before), before.size());
    };
    const auto giveChildren = [&](int children) {
        for (int child = 0; child < children; ++child)
            giveChild(child);
    };
    // Runs in the child. The variable points the settings at the child's folder, and the flush
    // writes them to disk in each round, giving the kill real saves to interrupt.
    const auto reloadLoop = [&](int child) {
        qputenv("XDG_CONFIG_HOME", folder(child).toLocal8Bit());
        for (int round = 0; round < 4; ++round) {
            HeardForm &heard = HeardForm::instance();
            // The widths are 50, 51, 52 and 53 pixels, so no round finds its value already saved.
            heard.HeardList->header()->resizeSection(Col::Frequency, 50 + round);
            HeardForm::unload();
            platform::flushSettings();
        }
    };
    giveChildren(1);
    // A first child with moment -1 runs to its end and yields the number of calls, the range from
    // which the kill moments are drawn.
    const int calls =
        platform::childprocess::runChildrenKilledAt(reloadLoop, {-1}, giveChild).front().calls;
    ASSERT_GT(calls, 0) << "the child could not be traced";
    // 53 pixels times 15 is 795: the uninterrupted child finished its last round and wrote to its
    // own file.
    EXPECT_EQ(platform::SettingsStore(storePath(0)).value("Heard", "ColWidth2"), "795");

    const std::vector<int> moments = platform::childprocess::seededMoments(calls, 20);
    // Also replaces the file that the counting run changed, so the children to be killed start
    // from the same content.
    giveChildren(int(moments.size()));
    const std::vector<platform::childprocess::ChildRun> runs =
        platform::childprocess::runChildrenKilledAt(reloadLoop, moments, giveChild);
    for (int child = 0; child < int(runs.size()); ++child) {
        SCOPED_TRACE(moments[std::size_t(child)]);
        EXPECT_TRUE(runs[std::size_t(child)].killed);
        const platform::SettingsStore left(storePath(child));
        for (const QString &key : keys) {
            const std::optional<QString> value = left.value("Heard", key);
            // Must stop here when a key is absent, as the next line reads the value. A cut-off
            // number is caught by parsing it.
            ASSERT_TRUE(value.has_value()) << key.toStdString();
            EXPECT_TRUE(platform::textToInt32(*value).ok()) << key.toStdString();
        }
    }
}
