/*
 * Exercises the window layout of the PSK display through real widgets: a test sets pane shares, a
 * window size or a mode, calls a layout function, then reads back widget geometry, the share
 * table, stored settings or the log. The shares, the maximised pane and the module switches are
 * shared static state, so the fixture sets a known start in SetUp and undoes switches in TearDown.
 * Sizes in settings and in the minimum-height sum are twips at 15 to the pixel, while widget
 * geometry is in pixels.
 */
#include "display/PaneHolds.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "mainwindow/LayoutFixture.h"
#include "rtty/engine/FakeEngineProgram.h"
#include "psk/PSKXcvrState.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningPanel.h"

#include <QFontMetrics>
#include <QPushButton>

namespace {

using display::PSKDisplay::detail::layout;
namespace PSKDisplay = display::PSKDisplay;

// The layout fixture with the layout enabled, the stored shares loaded and
// a designed waterfall of 80 pixels; PSK31 unless a test selects otherwise.
class PaneLayoutTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        PSKDisplay::detail::resetLayout();
        PSKDisplay::detail::loadPaneLayout();
        // 1200 twips at 15 to the pixel are the 80 pixels of waterfall that the height factor
        // multiplies.
        PSKDisplay::detail::setOriginalWaterfallHeightTwips(1200);
        rtty::RTTYModemModule::SetEnabled(false);
        main().tuning().VerticalHeight->setText("1.0");
        selectMode(0);
        // Switched on after the shares, waterfall height, factor and mode are in place, so a
        // layout from here on works with the complete starting state.
        layout().LayoutEnabled = true;
        common::Common::Initialize();
        common::Common::SetDebug(true);
    }

    // These switches are static and outlive the fixture object, so a value left on would carry
    // over into the next test of the process. The base fixture goes down last, mirroring SetUp.
    void TearDown() override
    {
        common::Common::SetDebug(false);
        rtty::RTTYModemModule::SetEnabled(false);
        config::setMmttyEnabled(false);
        PSKDisplay::detail::resetLayout();
        LayoutTest::TearDown();
    }

    // Writes the three shares of one mode column as given, without checking that they add up to 1;
    // one test relies on a sum slightly below it.
    static void shares(int column, double a, double b, double c)
    {
        PSKDisplay::SetPanePercentage(qint16(column), 0, a);
        PSKDisplay::SetPanePercentage(qint16(column), 1, b);
        PSKDisplay::SetPanePercentage(qint16(column), 2, c);
    }

    static std::array<double, 3> column(int c)
    {
        return {PSKDisplay::GetPanePercentage(qint16(c), 0),
                PSKDisplay::GetPanePercentage(qint16(c), 1),
                PSKDisplay::GetPanePercentage(qint16(c), 2)};
    }

    // Inner height that leaves a pane area of `area` pixels with the tuning
    // display left out: receive frame 70, macros 60, transmit pane 40, three
    // gaps and the two splitters below the QSO info panel's bottom at 110.
    static int innerHeightFor(int area) { return 110 + 6 + area + 8 + 40 + 6 + 60 + 6 + 70; }

    // Matches the text anywhere in an entry, not just at its start: "heights after step 11" finds
    // an entry that begins with "PSKDisplay.AdjustWindowControls".
    static QStringList logged(const QString &prefix)
    {
        return logTexts().filter(prefix);
    }
};

// With 300 pixels to share out, 0.33, 0.33 and 0.34 give 99, 99 and 102, which use up the area
// without a remainder.
TEST_F(PaneLayoutTest, SharesBecomeHeightsOfThePaneArea)
{
    main().tuning().VerticalHeight->setText("0.0");
    shares(0, 0.33, 0.33, 0.34);
    main().resize(600, innerHeightFor(300));
    PSKDisplay::AdjustWindowControls();
    EXPECT_EQ(logged("heights after step 11").value(0),
              "PSKDisplay.AdjustWindowControls, heights after step 11 = 99, 99, 102");
    // The panes and bars fill the area down to the transmit pane.
    const mainwindow::MorvaneMain &m = main();
    // The QSO info bottom at 110 plus a gap of 6. The transmit pane then starts at 116 + 300 + 8 =
    // 424, so the stored display height is (424 - 116) * 15 = 4620 twips, splitters included.
    EXPECT_EQ(m.panes().Display[0]->y(), 116);
    EXPECT_EQ(m.panes().Display[2]->y() + m.panes().Display[2]->height(), m.Keyboard->y());
    EXPECT_EQ(displaySetting("LastDisplayHeight0"),
              QString::number((m.Keyboard->y() - m.panes().Display[0]->y()) * 15));
}

TEST_F(PaneLayoutTest, WideWindowCapsTheTuningDisplayAt1023)
{
    main().resize(1600, 800);
    PSKDisplay::AdjustWindowControls();
    for (QWidget *w : {main().tuning().Frequency, main().tuning().Waterfall, main().tuning().FreqMarkers})
        EXPECT_EQ(w->width(), 1023);
    main().resize(600, 800);
    PSKDisplay::AdjustWindowControls();
    // Below the cap the width is what remains right of the waterfall's left edge, less a right
    // margin equal to the left margin of the ID boxes.
    EXPECT_EQ(main().tuning().Waterfall->width(), 600 - main().tuning().Waterfall->x() - main().panes().PanelID[0]->x());
}

TEST_F(PaneLayoutTest, HeightFactorZeroPutsTheTuningDisplayBelowTheEdge)
{
    main().tuning().VerticalHeight->setText("0.0");
    main().resize(600, 700);
    PSKDisplay::AdjustWindowControls();
    // Factor 0 moves the tuning display one gap of 6 pixels past the 700-pixel inner height, out
    // of sight, and the receive frame takes over the bottom edge.
    EXPECT_EQ(main().tuning().Waterfall->y(), 700 + 6);
    EXPECT_EQ(main().ReceiveFrame->y() + main().ReceiveFrame->height(), 700);

    main().tuning().VerticalHeight->setText("2.0");
    PSKDisplay::AdjustWindowControls();
    // Twice the designed 80 pixels. The display is back inside the window, ending at its bottom,
    // with the receive frame directly above it.
    EXPECT_EQ(main().tuning().Waterfall->height(), 160);
    EXPECT_EQ(main().tuning().Waterfall->y() + main().tuning().Waterfall->height(), 700);
    EXPECT_EQ(main().ReceiveFrame->y() + main().ReceiveFrame->height(), main().tuning().Frequency->y());
}

// A pane between 1 pixel and a line is folded into its neighbours and its
// channel disabled; 1 pixel is left as it is.
TEST_F(PaneLayoutTest, PaneLowerThanALineFoldsAwayButOnePixelStays)
{
    main().tuning().VerticalHeight->setText("0.0");
    main().resize(600, innerHeightFor(300));
    const int line = QFontMetrics(main().panes().Display[1]->font()).height();
    // The middle share below comes to 3 pixels of 300, which tests folding only if a text line is
    // taller than that.
    ASSERT_GT(line, 3);
    shares(0, 0.5, 3.0 / 300, 0.49);
    PSKDisplay::AdjustWindowControls();
    EXPECT_FALSE(main().panes().Display[1]->isVisibleTo(&main()));
    EXPECT_FALSE(main().panes().PanelID[1]->isVisibleTo(&main()));
    EXPECT_FALSE(psk::PSKXcvr::state().PaneTraceFlags[1]);
    EXPECT_EQ(main().panes().Display[1]->height(), 0);
    // Folding also writes 0 back to the share table, so the pane stays closed in later layouts
    // until its share is set again.
    EXPECT_EQ(column(0)[1], 0);

    // One pixel of 300. Starting from the folded state, this also shows that the layout makes the
    // pane visible and turns its channel on again.
    shares(0, 0.5, 1.0 / 300, 0.49);
    PSKDisplay::AdjustWindowControls();
    EXPECT_TRUE(main().panes().Display[1]->isVisibleTo(&main()));
    EXPECT_TRUE(psk::PSKXcvr::state().PaneTraceFlags[1]);
    EXPECT_EQ(main().panes().Display[1]->height(), 1);
}

TEST_F(PaneLayoutTest, RTTYDecoderWithoutModemLaysTheSplittersOnEachOther)
{
    selectMode(1);
    config::setMmttyEnabled(true);
    main().resize(600, 700);
    // Takes the newest matching entry, so it has to be read after the layout run it belongs to and
    // before the next one.
    const auto areaLine = [] { return logged("pane area").last(); };
    rtty::RTTYModemModule::SetEnabled(true);
    config::setRttyModemEnabled(true);
    PSKDisplay::AdjustWindowControls();
    const QString twoBars = areaLine();
    config::setRttyModemEnabled(false);
    rtty::SorrelinModule::SetSorrelinEnabled(true);
    shares(1, 0.5, 0, 0.5);
    PSKDisplay::AdjustWindowControls();
    // With the middle pane closed, both splitters share one position and the lower pane starts
    // right below, 4 pixels down.
    EXPECT_EQ(main().Splitter[1]->y(), main().Splitter[0]->y());
    EXPECT_EQ(main().panes().Display[2]->y(), main().Splitter[0]->y() + 4);
    // The area is the first word of the entry's last comma-separated field. One splitter's height
    // of 4 pixels is saved when the bars coincide, and the pane area grows by just that.
    const int two = twoBars.section(", ", -1).section(' ', 0, 0).toInt();
    const int one = areaLine().section(", ", -1).section(' ', 0, 0).toInt();
    EXPECT_EQ(one, two + 4);
}

TEST_F(PaneLayoutTest, ResizeWindowOnlyEverEnlargesToTheMinimum)
{
    // Turned off beforehand so that the check further down proves ResizeWindow itself enables the
    // layout.
    layout().LayoutEnabled = false;
    mainwindow::MorvaneMain &m = main();
    const qint32 frame = (m.frameGeometry().height() - m.height()) * 15;
    // QSO info, gap, frame, transmit pane, macros, two gaps; receive frame
    // and gap; tuning display, scale and gap; three panes of three lines.
    const qint32 minimum = 150 + 1500 + 96 + frame + 600 + 900 + 192 + 1050 + 96 + 1200 + 240
                           + 96 + qint32(platform::roundHalfEven(30 * 1.5 * 2 * 20 + 96));
    m.resize(600, 200);
    PSKDisplay::ResizeWindow();
    EXPECT_EQ(m.outerHeightTwips(), onScreen(minimum));
    EXPECT_TRUE(layout().LayoutEnabled);
    EXPECT_EQ(displaySetting("LastWindowHeight0"), QString::number(m.outerHeightTwips()));
    EXPECT_FALSE(PSKDisplay::IgnoreResize());

    // Already above the minimum in height, so neither dimension may change; the window is not
    // shrunk to fit.
    m.resize(950, 800);
    PSKDisplay::ResizeWindow();
    EXPECT_EQ(m.size(), QSize(950, 800));

    m.resize(600, 200);
    m.setWindowState(Qt::WindowMaximized);
    PSKDisplay::ResizeWindow();
    m.setWindowState(Qt::WindowNoState);
    m.resize(600, 200);
    // A marker value: if the minimised window were resized or its height stored, this text would
    // be overwritten.
    platform::settingsFor("Morvane").setValue("Display", "LastWindowHeight0", "untouched");
    m.setWindowState(Qt::WindowMinimized);
    PSKDisplay::ResizeWindow();
    EXPECT_EQ(m.height(), 200);
    EXPECT_EQ(displaySetting("LastWindowHeight0"), "untouched");
}

TEST_F(PaneLayoutTest, ResizeWindowWidensToTheModeFrame)
{
    QWidget *frame = main().modes.ModeFrame;
    frame->setGeometry(700, frame->y(), 300, frame->height());
    main().resize(400, 900);
    PSKDisplay::ResizeWindow();
    const int outer = main().frameGeometry().width();
    // The frame's right edge lies at 1000 pixels, and the outer width adds 100 twips to it.
    EXPECT_EQ(outer, mainwindow::toPixels((700 + 300) * 15 + 100));
}

TEST_F(PaneLayoutTest, PaneHeightsGiveTheSharesOfTheModeColumn)
{
    mainwindow::MorvaneMain &m = main();
    // Places the widgets by hand, as after dragging the splitters. With splitters 4 pixels high
    // the panes measure 210 - 10 = 200, 214 - 214 = 0 and 318 - 218 = 100, hence shares of 2/3, 0
    // and 1/3.
    const auto layOut = [&m] {
        m.panes().Display[0]->move(m.panes().Display[0]->x(), 10);
        m.Splitter[0]->move(0, 210);
        m.Splitter[1]->move(0, 214);
        m.Keyboard->move(m.Keyboard->x(), 318);
        PSKDisplay::UpdatePaneSplits();
    };
    struct Case
    {
        qint16 mode;
        int column;
        const char *key; // nullptr: nothing stored
    };
    for (const Case c : {Case{0, 0, "PaneSize"}, Case{1, 1, "RTTYPaneSize"}, Case{3, 3, nullptr}}) {
        SCOPED_TRACE(c.mode);
        // Reset for each case, so that mode 3, which stores nothing, can be told from one that
        // writes to the PSK key.
        platform::settingsFor("Morvane").setValue("Display", "PaneSize0", "untouched");
        selectMode(c.mode);
        layOut();
        const std::array<double, 3> got = column(c.column);
        EXPECT_DOUBLE_EQ(got[0], 2.0 / 3);
        EXPECT_DOUBLE_EQ(got[1], 0);
        EXPECT_DOUBLE_EQ(got[2], 1.0 / 3);
        if (c.key)
            EXPECT_EQ(displaySetting(QString(c.key) + "0"), QString::number(2.0 / 3));
        else
            EXPECT_EQ(displaySetting("PaneSize0"), "untouched");
    }
    // The ID boxes meet half-way in the gaps.
    EXPECT_EQ(m.panes().PanelID[0]->y(), 10);
    // The first box runs from 10 to 212, the middle of the upper splitter at 210; the last starts
    // at 216, the middle of the lower one at 214.
    EXPECT_EQ(m.panes().PanelID[0]->height(), 202);
    EXPECT_EQ(m.panes().PanelID[2]->y(), 216);
}

TEST_F(PaneLayoutTest, CtrlClicksOnIDBoxesMaximiseAndRestore)
{
    mainwindow::MorvaneMain &m = main();
    const auto click = [&m](qint16 pane, qint16 shift) {
        m.panes().PanelIDShift = shift;
        m.panes().PanelID_Click(pane);
    };
    // The layout would recompute the shares; these steps are about the table.
    layout().LayoutEnabled = false;
    shares(0, 0.2, 0.3, 0.5);
    // Shift value 2 toggles: the first click gives the pane the whole column and remembers the old
    // shares, the second on the same pane brings them back exactly.
    click(2, 2);
    EXPECT_EQ(column(0), (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(PSKDisplay::GetMaxPane(), 2);
    click(2, 2);
    EXPECT_EQ(column(0), (std::array<double, 3>{0.2, 0.3, 0.5}));
    EXPECT_EQ(PSKDisplay::GetMaxPane(), -1);

    click(2, 2);
    // Shift value 6 equalises the panes that were visible before maximising, judged by the
    // remembered shares and not by the current 0, 0, 1.
    click(2, 6);
    EXPECT_EQ(column(0), (std::array<double, 3>{1.0 / 3, 1.0 / 3, 1.0 / 3}));

    // A share of 0.05 does not count as visible, so the first pane gets 0 although it was the one
    // maximised, and the other two split the column.
    shares(0, 0.05, 0.45, 0.5);
    click(0, 2);
    click(0, 6);
    EXPECT_EQ(column(0), (std::array<double, 3>{0, 0.5, 0.5}));

    // None visible before: each gets a third, and no program error.
    shares(0, 0, 0.05, 0);
    click(1, 2);
    shares(0, 0, 0.05, 0);
    PSKDisplay::SavePSKPaneSplits();
    PSKDisplay::EqualizeActivePSKPaneSplits();
    EXPECT_EQ(column(0), (std::array<double, 3>{1.0 / 3, 1.0 / 3, 1.0 / 3}));
    EXPECT_TRUE(logged("program error").isEmpty());
}

TEST_F(PaneLayoutTest, EqualizeAllSetsTheRTTYColumnFromItsSources)
{
    rtty::FakeEngineProgram program(engineLauncher);
    config::setMmttyEnabled(true);
    selectMode(1);
    rtty::MMTTYModule::Enable(&main());
    // The engine counts as enabled only once its start has completed; the assertion stops the test
    // if it did not, since the first two rows depend on it.
    rtty::FakeEngineProgram::completeStart(main());
    ASSERT_TRUE(rtty::MMTTYModule::GetEnabled());
    layout().LayoutEnabled = false;
    struct Case
    {
        bool modem, engine, decoder;
        std::array<double, 3> rtty;
    };
    const std::array<double, 3> before{0.1, 0.2, 0.7};
    // The modem owns the middle pane; the engine and the decoder use the outer ones. With no
    // source at all the column keeps its shares. Rows with the engine on come first because the
    // loop can disable it but does not start it again.
    const Case cases[] = {
        {true, true, true, {0.333, 0.333, 0.333}},
        {false, true, true, {0.5, 0, 0.5}},
        {true, false, false, {0, 1, 0}},
        {false, false, false, before},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.modem << c.engine << c.decoder);
        rtty::RTTYModemModule::SetEnabled(c.modem);
        if (!c.engine && rtty::MMTTYModule::GetEnabled())
            rtty::MMTTYModule::Disable(&main()); // suspended
        rtty::SorrelinModule::SetSorrelinEnabled(c.decoder);
        shares(0, 0.1, 0.1, 0.8);
        shares(1, before[0], before[1], before[2]);
        PSKDisplay::detail::setMaxPaneOfColumn(0, 1);
        PSKDisplay::detail::setMaxPaneOfColumn(1, 2);
        PSKDisplay::EqualizeAllPaneSplits();
        EXPECT_EQ(column(1), c.rtty);
        // The PSK column is equalised in every row, to a literal 0.333 and not the exact third
        // that EqualizeActivePSKPaneSplits gives. Both columns also forget their maximised pane,
        // even where the RTTY shares stay as they were.
        EXPECT_EQ(column(0), (std::array<double, 3>{0.333, 0.333, 0.333}));
        EXPECT_EQ(PSKDisplay::detail::maxPaneOfColumn(0), -1);
        EXPECT_EQ(PSKDisplay::detail::maxPaneOfColumn(1), -1);
    }
}

TEST_F(PaneLayoutTest, OutOfRangeShareIsRefused)
{
    // Column 5 lies outside the table; the refusal shows as exactly one program error in the log.
    PSKDisplay::SetPanePercentage(5, 0, 0.5);
    EXPECT_EQ(logged("program error").size(), 1);
}

} // namespace
