/*
 * Drives the Channel Monitor window through its row setters and handlers, then compares the
 * resulting cells, column widths, stored settings and engine calls. Tests about loading write
 * their settings first and create the form afterwards; the others act on the live form. Rows are
 * addressed by channel 3-49 in the form's methods, while the tree widget counts them from 0. The
 * fixture's engine and log record what the form passes on or reports.
 */
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "mainwindow/Twips.h"
#include "monitor/ListFont.h"
#include "monitor/MonitorForm.h"
#include "platform/CallJournal.h"
#include "platform/SettingsStore.h"
#include "psk/PSKXcvr.h"
#include "mainwindow/MorvaneMain.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskFixture.h"

#include <QAction>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

using monitor::MonitorForm;
using Cell = MonitorForm::Cell;

namespace {

class MonitorFormTest : public PskTest
{
protected:
    // A test that needs its own font or column widths stores them before calling this, because the
    // form picks them up while loading.
    MonitorForm &load()
    {
        startIn("0");
        return MonitorForm::instance();
    }
    static void setBroadband(const char *key, const char *value)
    {
        platform::settingsFor("Morvane").setValue("BroadbandDecode", key, value);
    }
    // A key that was never written reads as an empty string, so a non-empty result proves that the
    // key exists.
    static QString stored(const char *section, const QString &key)
    {
        return platform::settingsFor("Morvane").value(section, key).value_or(QString());
    }
    // The data column wide enough for `characters` letters.
    static void fitData(MonitorForm &form, int characters)
    {
        // The width of one m is rounded to whole twips first, the total to whole pixels after
        // that. With an m of 7 pixels and 15 twips to the pixel, 20 characters give 23 * 105 =
        // 2415 twips, or 161 pixels.
        const double mTwips = std::nearbyint(
            QFontMetricsF(form.font()).horizontalAdvance("m") * mainwindow::kTwipsPerPixel);
        const int px = int(std::nearbyint((characters + 3) * mTwips / mainwindow::kTwipsPerPixel));
        // Header sections count from 0, so section 6 is the column that columnWidthTwips calls 7.
        form.MonitorList->header()->resizeSection(6, px);
    }
    // The text so far handed over one character at a time.
    static void paint(MonitorForm &form, qint16 channel, const QString &text)
    {
        // Painting adds just the last character of the text it is handed, so the prefixes start at
        // length 1 and grow by one.
        for (int i = 1; i <= text.size(); ++i)
            form.SetData(channel, text.left(i));
    }
};

} // namespace

TEST_F(MonitorFormTest, FirstLoadShowsBlankBlackRows)
{
    MonitorForm &form = load();
    // 49 - 3 + 1 = 47 rows. The first of the seven columns holds the channel number, which leaves
    // six cells to start blank.
    ASSERT_EQ(form.MonitorList->topLevelItemCount(), 47);
    ASSERT_EQ(form.MonitorList->columnCount(), 7);
    for (qint16 ch = 3; ch <= 49; ++ch) {
        const QTreeWidgetItem *item = form.MonitorList->topLevelItem(ch - 3);
        EXPECT_EQ(item->text(0), QStringLiteral("%1").arg(ch, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(form.colour(ch), 0);
        for (int column = 1; column < 7; ++column)
            EXPECT_EQ(item->text(column), " ") << ch << " " << column;
    }
    EXPECT_EQ(form.MonitorList->headerItem()->text(5), "de call");
    EXPECT_EQ(form.windowTitle(), "Morvane Channel Monitor");
    // Channels outside 3-49 are reported and change nothing.
    form.SetCall1(2, "K1ABC");
    form.SetData(50, "x");
    // One report each for 2 and 50, the neighbours just outside both ends of the range.
    EXPECT_EQ(logTexts().filter("program error 9 in module MonitorForm.").size(), 2);
}

TEST_F(MonitorFormTest, ScrollingShowsTheNewestCharacters)
{
    MonitorForm &form = load();
    fitData(form, 20);
    const QString text = "ABCDEFGHIJKLMNOPQRSTUVWXY"; // 25
    form.SetData(10, text);
    // Of 25 characters the first 5 drop out, leaving F to Y.
    EXPECT_EQ(form.cell(10, Cell::Data), text.mid(5, 20));
    form.SetData(10, text.left(24));
    // With 24 characters 4 drop out, leaving E to X: the cell is cut anew from the text handed
    // over and does not add to what it showed.
    EXPECT_EQ(form.cell(10, Cell::Data), text.mid(4, 20));
    form.SetData(10, "");
    EXPECT_EQ(form.cell(10, Cell::Data), " ");
    // Received markup is plain text.
    form.SetCall2(10, "<b>K1ABC</b>");
    EXPECT_EQ(form.cell(10, Cell::Call2), "<b>K1ABC</b>");
}

TEST_F(MonitorFormTest, PaintingRestartsFullLinesAtAWord)
{
    MonitorForm &form = load();
    // Mode 1 paints; the default 0 scrolls, which the test before this one relies on.
    config::setTextDisplayMode(1);
    fitData(form, 20);
    // The cell starts as a blank; 19 characters fill it.
    paint(form, 10, "ABCDEFGHI JKLMNOPQRS");
    // The starting blank and the characters up to R make 20, so S no longer fits. The line
    // restarts with what follows the last blank, JKLMNOPQR, and S is added to it.
    EXPECT_EQ(form.cell(10, Cell::Data), "JKLMNOPQRS");
    paint(form, 11, "AB CDEFGHIJKLMNOPQRS");
    // Here 16 letters follow the last blank when S arrives, too many to be carried over whole. The
    // last 11, H to R, stay and S makes 12.
    EXPECT_EQ(form.cell(11, Cell::Data), "HIJKLMNOPQRS");
    // A backspace takes the last character, never the only one.
    form.SetData(11, QString("x") + QChar(8));
    EXPECT_EQ(form.cell(11, Cell::Data), "HIJKLMNOPQR");
    form.SetData(12, "A");
    form.SetData(12, QString("A") + QChar(8));
    form.SetData(12, QString("A") + QChar(8));
    // The first backspace removes the A behind the starting blank; the second finds the blank
    // alone and leaves it.
    EXPECT_EQ(form.cell(12, Cell::Data), " ");
}

TEST_F(MonitorFormTest, SizesAndColumnWidths)
{
    platform::settingsFor("Morvane").setValue("MonitorSection", "MonitorColWidth1", "3000");
    MonitorForm &form = load();
    form.show();
    EXPECT_EQ(form.columnWidthTwips(1), 3000);
    // With column 1 at 3000 twips the six columns leave nothing of the list, so the floor of 20
    // applies.
    EXPECT_EQ(form.DataWidth(), 20);
    EXPECT_EQ(form.minimumSize(), QSize(mainwindow::toPixels(6000), mainwindow::toPixels(3000)));
    // Qt holds a resize to the minimum size, so the window cannot shrink to 10 by 10 pixels.
    form.resize(10, 10);
    EXPECT_GE(form.width(), mainwindow::toPixels(6000));
    EXPECT_GE(form.height(), mainwindow::toPixels(3000));
    // A wide window gives the data column the rest.
    form.resize(mainwindow::toPixels(20000), form.height());
    EXPECT_GT(form.DataWidth(), 1000);
    // The header keeps whole pixels, so the calculated width goes to pixels and back before it is
    // compared.
    EXPECT_EQ(form.columnWidthTwips(7), mainwindow::toTwips(mainwindow::toPixels(form.DataWidth())));
}

TEST_F(MonitorFormTest, TheCloseBoxUnticksTheBoxAndKeepsTheWidths)
{
    // load() would create the window itself through instance(); here the two settings below have
    // to bring it up.
    startIn("0");
    config::setMonitorEnabled(true);
    config::setChannelMonitorChecked(true);
    MonitorForm *form = MonitorForm::loaded();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    // Section 1 is column 2, and 77 pixels * 15 twips = 1155, the value expected under
    // MonitorColWidth2.
    form->MonitorList->header()->resizeSection(1, 77);
    form->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(MonitorForm::loaded(), nullptr);
    EXPECT_FALSE(config::channelMonitorChecked());
    EXPECT_EQ(stored("BroadbandDecode", "MonitoringChannels"), "0");
    EXPECT_EQ(stored("MonitorSection", "MonitorColWidth2"), "1155");
    // Closing saves all six widths, not just the changed one. The data column is not among them,
    // as its width is calculated from what the others leave.
    for (int column = 1; column <= 6; ++column)
        EXPECT_FALSE(stored("MonitorSection", QStringLiteral("MonitorColWidth%1").arg(column))
                         .isEmpty());
    // The old form is gone, so instance() builds a new one and 1155 must have come back from the
    // settings.
    EXPECT_EQ(MonitorForm::instance().columnWidthTwips(2), 1155);
}

// The fallback overwrites all four stored font settings, not just the name that failed, and
// reaches both the form and its list.
TEST_F(MonitorFormTest, AnUnusableFontFallsBackToCourierNew8)
{
    setBroadband("MonitorChannelFontName", "NoSuchFont");
    MonitorForm &form = load();
    EXPECT_EQ(form.font().family(), "Courier New");
    EXPECT_EQ(form.font().pointSizeF(), 8);
    EXPECT_EQ(stored("BroadbandDecode", "MonitorChannelFontName"), "Courier New");
    EXPECT_EQ(stored("BroadbandDecode", "MonitorChannelFontSize"), "8");
    EXPECT_EQ(stored("BroadbandDecode", "MonitorChannelFontBold"), "False");
    EXPECT_EQ(stored("BroadbandDecode", "MonitorChannelFontItalic"), "False");
    EXPECT_EQ(logTexts().filter("MonitorForm.InitializeMonitorList: specified Channel Monitor "
                                "font could not be used; using Courier New 8")
                  .size(),
              1);
    EXPECT_EQ(form.MonitorList->font().family(), "Courier New");
}

// Asks the font rule directly, without a form. The name matches regardless of case, the size has
// to be a number above 0 and bold has to read as True or False; one bad value makes the whole font
// unusable.
TEST_F(MonitorFormTest, FontRule)
{
    struct Case { const char *name, *size, *bold; bool usable; };
    constexpr Case kCases[] = {
        {"Courier New", "8", "False", true},
        {"courier new", "10", "True", true},
        {"", "8", "False", false},
        {"Courier New", "0", "False", false},
        {"Courier New", "big", "False", false},
        {"Courier New", "8", "maybe", false},
    };
    startIn("0");
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name + std::string(" ") + c.size + " " + c.bold);
        setBroadband("MonitorChannelFontName", c.name);
        setBroadband("MonitorChannelFontSize", c.size);
        setBroadband("MonitorChannelFontBold", c.bold);
        EXPECT_EQ(monitor::usableListFont(common::BroadbandKeys::MonitorChannelFont).has_value(),
                  c.usable);
    }
}

TEST_F(MonitorFormTest, DoubleClickActivatesADecodingRow)
{
    MonitorForm &form = load();
    psk::PSKXcvr::state().Sideband = 1;
    mainwindow::MorvaneMain::instance().frequency.XCVR_RXFreq->setText("14070");
    form.MonitorList->setCurrentItem(form.MonitorList->topLevelItem(20 - 3));
    engine.calls.clear();
    // The row has no frequency yet, so this double click must not tune.
    form.MonitorList_DblClick();
    EXPECT_TRUE(engine.calls.filter("fnSetRXFrequency").isEmpty());
    form.SetFrequency(20, "14071.500");
    // The double-click handler takes no arguments: the modifier comes from the last mouse press,
    // so the press has to come first. 1 is Shift.
    form.MonitorList_MouseDown(Qt::LeftButton, 1, {});
    form.MonitorList_DblClick();
    const qint16 pane = psk::PSKXcvr::ActiveChannel();
    // 14071.500 - 14070 kHz is 1.5 kHz, which on upper sideband is an audio frequency of 1500 Hz.
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("fnSetRXFrequency 1500 0 %1").arg(pane)));
    // Shift alone: the pane's stored frequency follows, and the transmitter with it.
    EXPECT_EQ(psk::PSKXcvr::state().ReceiveFrequencyHz[std::size_t(pane)], 1500);
}

TEST_F(MonitorFormTest, ResetMonitorList)
{
    MonitorForm &form = load();
    psk::PSKXcvr::state().ChannelMonitorVisible = true;
    // The record array is indexed by channel - 3, the form by the channel itself. Both get the
    // call, so the reset has to clear the record as well as the row.
    psk::PSKXcvr::MonitorChannelArray()[20 - 3].Call1 = "CQ";
    form.SetCall1(20, "CQ");
    form.popReset->trigger();
    EXPECT_EQ(psk::PSKXcvr::MonitorChannelArray()[20 - 3].Call1, "");
    EXPECT_EQ(form.cell(20, Cell::Call1), " ");
}
