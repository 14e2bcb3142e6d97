#include "config/LiveSettings.h"
#include "monitor/HeardForm.h"
#include "platform/SettingsStore.h"
#include "psk/PskFixture.h"

#include <QHeaderView>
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
        heard.stations().clear();
        return heard;
    }
    void at(int h, int m, int s) { clock.now = {2024, 5, 1, h, m, s, 0}; }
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
    heard.stations().remove("DL2XYZ");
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
