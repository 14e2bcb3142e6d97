#include "config/LiveSettings.h"
#include "monitor/HeardForm.h"
#include "monitor/TestHeard.h"
#include "platform/CallJournal.h"
#include "platform/SettingsStore.h"
#include "mainwindow/MorvaneMain.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskFixture.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using monitor::HeardForm;
using Col = HeardForm::HeardColumn;

namespace {

class HeardFormTest : public PskTest
{
protected:
    HeardForm &load()
    {
        startIn("0");
        HeardForm &heard = HeardForm::instance();
        heard.clearList();
        return heard;
    }
    void at(int h, int m, int s) { clock.now = {2024, 5, 1, h, m, s, 0}; }
    HeardForm &startWithDebug()
    {
        startIn("0", false, true);
        HeardForm &heard = HeardForm::instance();
        heard.clearList();
        return heard;
    }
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
    heard.ReportStation("K1ABC", "14071.500", "10", "10", "9", "CQ");
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 0);
    heard.ReportStation("K1ABC", "14071.500", "10", "10", "10", "CQ");
    ASSERT_EQ(heard.HeardList->topLevelItemCount(), 1);
    EXPECT_EQ(heard.cell("K1ABC", Col::Count), "01");
    EXPECT_EQ(heard.cell("K1ABC", Col::Age), "000");
    EXPECT_EQ(heard.cell("K1ABC", Col::Chan), "10");
    EXPECT_EQ(heard.cell("K1ABC", Col::Last), "5/1/2024 10:00");
    at(10, 3, 0);
    heard.ReportStation("K1ABC", "14071.500", "10", "30", "5", "CQ");
    EXPECT_EQ(heard.cell("K1ABC", Col::Count), "02");
    EXPECT_EQ(heard.cell("K1ABC", Col::Qual), "30");
    EXPECT_EQ(heard.cell("K1ABC", Col::Last), "5/1/2024 10:03");
    heard.ReinforceStation("K1ABC");
    EXPECT_EQ(heard.cell("K1ABC", Col::Count), "03");
    heard.ReportStation("DL2XYZ", "14072.000", "12", "30", "abc", "CQ");
    EXPECT_EQ(logTexts().filter("HeardForm.ReportStation, theCall = DL2XYZ").size(), 1);
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 1);
    EXPECT_EQ(heard.HeardList->columnCount(), 11);
    EXPECT_EQ(heard.HeardList->header()->sectionSize(Col::Chan), 0);
    EXPECT_EQ(heard.HeardList->header()->sectionSize(Col::Last), 0);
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
    const_cast<monitor::HeardRow *>(heard.stations().find("DL2XYZ"))->count = "x";
    at(10, 5, 0);
    heard.AgeTimer_Timer();
    EXPECT_EQ(logTexts().filter("HeardForm.AgeTimer_Timer, State = ").size(), 1);
    EXPECT_TRUE(heard.AgeTimer.isActive());
    EXPECT_EQ(heard.AgeTimer.interval(), 60000);
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 2);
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
    heard.UpdateHeardListChannel(14071.505, 20);
    EXPECT_EQ(heard.cell("K1ABC", Col::Chan), "20");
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
    const double mTwips = std::nearbyint(
        QFontMetricsF(heard.HeardList->font()).horizontalAdvance("m") * 15);
    heard.HeardList->header()->resizeSection(Col::Data, int(std::nearbyint(23 * mTwips / 15)));
    QString fifty;
    for (int i = 0; i < 50; ++i)
        fifty += QChar('A' + i % 26);
    heard.SetData(10, fifty);
    EXPECT_EQ(heard.cell("K1ABC", Col::Data), fifty.mid(30));
    heard.SetData(10, fifty.left(15));
    EXPECT_EQ(heard.cell("K1ABC", Col::Data), fifty.left(15));
    heard.SetData(10, "");
    EXPECT_EQ(heard.cell("K1ABC", Col::Data), " ");
    heard.SetData(11, "other");
    EXPECT_EQ(heard.cell("K1ABC", Col::Data), " ");
}

TEST_F(HeardFormTest, UpdatesMakeLocalSpots)
{
    HeardForm &heard = startWithDebug();
    config::setMonitorCheck(config::MonitorCheck::AutoSpot, true);
    config::setMonitorCheck(config::MonitorCheck::DisplayDXCCPrefix, true); // not connected
    const auto spots = [] { return logTexts().filter("PSKDisplay.Spot, "); };
    heard.ReportStation("K1ABC", "14071.500", "10", "10", "50", "CQ");
    EXPECT_TRUE(spots().isEmpty());
    EXPECT_EQ(heard.cell("K1ABC", Col::Pfx), "");
    heard.ReportStation("K1ABC", "14071.500", "12", "30", "44", "CQ"); // weaker elsewhere
    EXPECT_TRUE(spots().isEmpty());
    EXPECT_EQ(heard.cell("K1ABC", Col::Count), "01");
    heard.ReportStation("K1ABC", "14071.500", "12", "30", "45", "CQ");
    ASSERT_EQ(spots().size(), 1);
    EXPECT_TRUE(spots()[0].endsWith("PSKDisplay.Spot, Callsign = K1ABC, Frequency = 14071.500, "
                                    "Mode = PSK, Kind = 1, Notes = PSK31 45"))
        << spots()[0].toStdString();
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
    EXPECT_EQ(heard.cell("K1ABC", Col::Strength), "10");
    EXPECT_EQ(heard.cell("K1ABC", Col::With), "CQ");
}

TEST_F(HeardFormTest, HeaderClicksSort)
{
    HeardForm &heard = load();
    firstTick(heard); // age, ascending
    at(10, 0, 0);
    heard.ReportStation("b1b", "14071.500", "10", "30", "30", "CQ");
    heard.ReportStation("A1A", "14072.500", "12", "30", "30", "CQ");
    heard.ReportStation("C1C", "14073.500", "14", "30", "30", "CQ");
    const auto order = [&] {
        QStringList calls;
        for (int i = 0; i < heard.HeardList->topLevelItemCount(); ++i)
            calls << heard.HeardList->topLevelItem(i)->text(0);
        return calls;
    };
    heard.HeardList_ColumnClick(Col::Age);
    EXPECT_EQ(heard.HeardList->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    heard.HeardList_ColumnClick(Col::Age);
    EXPECT_EQ(heard.HeardList->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    heard.HeardList_ColumnClick(Col::Call);
    EXPECT_EQ(order(), QStringList({"A1A", "b1b", "C1C"}));
    const auto stored = [](const char *key) {
        return platform::settingsFor("Morvane").value("Heard", key).value_or(QString());
    };
    EXPECT_EQ(stored("SortColumn"), "0");
    EXPECT_EQ(stored("SortOrder"), "0");
}

TEST_F(HeardFormTest, AShiftDoubleClickMovesReceiverAndTransmitter)
{
    HeardForm &heard = load();
    psk::PSKXcvr::state().Sideband = 1;
    mainwindow::MorvaneMain::instance().frequency.XCVR_RXFreq->setText("14070");
    heard.ReportStation("JA1QQQ", "14071.366", "20", "30", "30", "CQ");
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
    EXPECT_GE(heard.minimumHeight(), 2000 / 15);
    at(10, 0, 0);
    heard.ReportStation("K1ABC", "14071.500", "10", "30", "30", "CQ");
    heard.HeardList_KeyDown(Qt::Key_Delete); // nothing selected
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 1);
    heard.HeardList->topLevelItem(0)->setSelected(true);
    heard.HeardList->setCurrentItem(heard.HeardList->topLevelItem(0));
    heard.HeardList_KeyDown(Qt::Key_Delete);
    EXPECT_EQ(heard.HeardList->topLevelItemCount(), 0);
    EXPECT_EQ(heard.stations().size(), 0);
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
    heard.popHeard->hide();
    heard.HeardList_MouseDown(Qt::RightButton, 0, heard.HeardList->topLevelItem(0));
    EXPECT_TRUE(heard.popDelete->isEnabled());
    EXPECT_EQ(heard.popDelete->text(), "delete K1ABC Heard List entry");
    EXPECT_TRUE(heard.HeardList->topLevelItem(0)->isSelected());
    heard.popHeard->hide();

    // Ctrl and Shift: only the retune.
    psk::PSKXcvr::MonitorChannelArray()[10 - 3].Call1 = "CQ";
    heard.OptimalOffsetCmd_MouseDown(3);
    heard.OptimalOffsetCmd_Click();
    EXPECT_EQ(heard.stations().size(), 1);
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
    EXPECT_GE(heard.HeardList->header()->sectionSize(Col::Data) + 1,
              int(QFontMetricsF(heard.font()).horizontalAdvance(QString(20, 'X'))));
}
