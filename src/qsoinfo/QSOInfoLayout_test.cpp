// The QSO Info Layout window: its rows, its saved layouts and the main
// window's height as rows come and go.
#include "common/SettingsKeys.h"
#include "platform/FakePrompts.h"
#include "platform/LiteralText.h"
#include "qsoinfo/QSOInfoFixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using mainwindow::MorvaneMain;
using qsoinfo::QSOInfoLayout;

class LayoutWindowTest : public QSOInfoTest
{
protected:
    // This window's tests start from the store they describe.
    LayoutWindowTest() { allPanelRows = false; }

    static QString stored(const QString &key)
    {
        return platform::settingsFor("Morvane").value("QSOInfoConfiguration", key).value_or("-");
    }

    static bool isStored(const QString &key)
    {
        return platform::settingsFor("Morvane").value("QSOInfoConfiguration", key).has_value();
    }

    static void setRows(std::initializer_list<int> rows)
    {
        auto &boxes = QSOInfoLayout::instance().QSOInfoRowEnable;
        for (int row = 4; row <= 12; ++row)
            boxes[std::size_t(row)]->setChecked(std::find(rows.begin(), rows.end(), row)
                                                != rows.end());
    }

    static QList<int> checkedRows()
    {
        QList<int> rows;
        for (int row = 1; row <= 12; ++row) {
            if (QSOInfoLayout::instance().QSOInfoRowEnable[std::size_t(row)]->isChecked())
                rows << row;
        }
        return rows;
    }
};

// A first start: the panel state's three rows, the flag stored and nothing
// else; no layout to select yet.
TEST_F(LayoutWindowTest, AFirstStartShowsRowsOneToThreeAndStoresOnlyTheFlag)
{
    startPSK();
    QSOInfoLayout &w = QSOInfoLayout::instance();
    EXPECT_EQ(checkedRows(), QList<int>({1, 2, 3}));
    EXPECT_EQ(stored("QSOInfoRowEnablesSaved"), "True");
    for (int row = 1; row <= 12; ++row)
        EXPECT_FALSE(isStored(QStringLiteral("QSOInfoRowEnable%1").arg(row))) << row;
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(w.QSOInfoRowEnable[std::size_t(row)]->isHidden());
    for (QPushButton *select : w.SelectLayoutCmd)
        EXPECT_FALSE(select->isEnabled());
    EXPECT_EQ(w.LayoutEnables, (std::array<qint32, 4>{-1, -1, -1, -1}));
}

// A stored panel state opens its rows only while no row was ever saved.
TEST_F(LayoutWindowTest, ThePanelStateGivesTheRowsUntilRowsWereSaved)
{
    platform::settingsFor("Morvane").setValue("Display", "QSOInfoPanelState", "8");
    startPSK();
    EXPECT_EQ(checkedRows(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    TearDown();
    SetUp();
    platform::settingsFor("Morvane").setValue("Display", "QSOInfoPanelState", "8");
    platform::settingsFor("Morvane").setValue("QSOInfoConfiguration", "QSOInfoRowEnablesSaved",
                                              "True");
    platform::settingsFor("Morvane").setValue("QSOInfoConfiguration", "QSOInfoRowEnable7", "1");
    startPSK();
    EXPECT_EQ(checkedRows(), QList<int>({1, 2, 3, 7}));
}

// A saved layout holds its rows as bits; selected again, it sets exactly
// them. Saving over a layout asks first.
TEST_F(LayoutWindowTest, SavedLayoutsKeepTheirRows)
{
    startPSK();
    QSOInfoLayout &w = QSOInfoLayout::instance();
    setRows({4, 5, 12});
    w.LayoutNotes[2]->setText("contest");
    w.SaveLayoutCmd[2]->click();
    EXPECT_EQ(stored("QSOInfoLayoutEnables2"), "4144");
    EXPECT_EQ(stored("QSOInfoLayoutNotes2"), "contest");
    EXPECT_TRUE(w.SelectLayoutCmd[2]->isEnabled());

    setRows({});
    w.SaveLayoutCmd[0]->click();
    EXPECT_EQ(stored("QSOInfoLayoutEnables0"), "0");

    setRows({6, 7});
    w.SelectLayoutCmd[2]->click();
    EXPECT_EQ(checkedRows(), QList<int>({1, 2, 3, 4, 5, 12}));
    w.SelectLayoutCmd[0]->click();
    EXPECT_EQ(checkedRows(), QList<int>({1, 2, 3}));

    // Over a saved layout, No keeps it and says so.
    setRows({9});
    prompts.clear();
    prompts.answerNext(platform::Msg::No);
    prompts.answerNext(platform::Msg::Ok);
    w.LayoutNotes[2]->setText("rag chew");
    w.SaveLayoutCmd[2]->click();
    ASSERT_EQ(prompts.asked().size(), 2);
    EXPECT_EQ(prompts.asked()[0].title, "Ledgerly 'QSO Info' panel Layout");
    EXPECT_EQ(prompts.asked()[0].text, "Update saved layout?");
    EXPECT_EQ(prompts.asked()[1].text, "Layout not updated");
    EXPECT_EQ(stored("QSOInfoLayoutEnables2"), "4144");
    EXPECT_EQ(stored("QSOInfoLayoutNotes2"), "contest");
    EXPECT_EQ(w.LayoutNotes[2]->text(), "rag chew");
}

// The main window's buttons select the layouts, a never-saved one showing
// every row; their tooltips carry the layouts' notes as typed.
TEST_F(LayoutWindowTest, TheMainWindowsButtonsSelectTheLayouts)
{
    MorvaneMain &m = startPSK();
    m.LayoutSelector[3]->click();
    EXPECT_EQ(checkedRows().size(), 12);
    QSOInfoLayout::instance().LayoutNotes[1]->setText("<b>DX</b>");
    EXPECT_EQ(m.LayoutSelector[1]->toolTip(),
              platform::literalText("click to select 'QSO Info' panel layout #2 (<b>DX</b>)"));
    EXPECT_NE(m.LayoutSelector[1]->toolTip(),
              "click to select 'QSO Info' panel layout #2 (<b>DX</b>)");
}

// Each row that comes or goes moves the main window's bottom by a row in
// the normal state, and is saved; maximised, the window keeps its height.
TEST_F(LayoutWindowTest, RowsGrowAndShrinkTheMainWindow)
{
    MorvaneMain &m = startPSK();
    QSOInfoLayout &w = QSOInfoLayout::instance();
    setRows({6});
    const qint32 before = m.outerHeightTwips();
    w.QSOInfoRowEnable[6]->setChecked(false);
    EXPECT_EQ(m.outerHeightTwips(), before - 360);
    EXPECT_EQ(stored("QSOInfoRowEnable6"), "0");

    // All rows from rows 1 to 3: nine rows, one at a time.
    QList<qint32> heights;
    for (int row = 4; row <= 12; ++row) {
        QObject::connect(w.QSOInfoRowEnable[std::size_t(row)], &QCheckBox::toggled, &w,
                         [&] { heights << m.outerHeightTwips(); });
    }
    const qint32 contracted = m.outerHeightTwips();
    w.EnableAllCmd->click();
    EXPECT_EQ(m.outerHeightTwips(), contracted + 9 * 360);
    ASSERT_EQ(heights.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(heights[i], contracted + (i + 1) * 360) << i;
    EXPECT_EQ(m.QSOInfoFrame[0]->height(), 308);

    m.setWindowState(Qt::WindowMaximized);
    const qint32 maximised = m.outerHeightTwips();
    w.QSOInfoRowEnable[6]->setChecked(false);
    EXPECT_EQ(m.outerHeightTwips(), maximised);
    EXPECT_EQ(stored("QSOInfoRowEnable6"), "0");
}

// The close box hides the window; the program's end saves its place.
TEST_F(LayoutWindowTest, TheCloseBoxHidesAndTheEndSavesThePlace)
{
    startPSK();
    QSOInfoLayout::CustomizeQSOInfo();
    QSOInfoLayout &w = QSOInfoLayout::instance();
    ASSERT_TRUE(w.isVisible());
    w.move(120, 90);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QSOInfoLayout::loaded());
    const auto left = [] {
        return platform::settingsFor("Morvane").value("Windows", "QSOInfoLayoutLeft");
    };
    const std::optional<QString> closedAt = left();
    EXPECT_TRUE(closedAt.has_value());
    w.move(300, 90);
    QSOInfoLayout::unload();
    EXPECT_FALSE(QSOInfoLayout::loaded());
    EXPECT_NE(left(), closedAt);
}

} // namespace
