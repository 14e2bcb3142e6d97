#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MainWindowFixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

namespace {

using display::PSKDisplay::InitializePosition;
using display::PSKDisplay::detail::layout;
using mainwindow::MorvaneMain;

class PositionTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        common::Common::Initialize();
        common::Common::SetDebug(true);
        config::loadWindow();
    }

    static void store(const QString &section, const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue(section, key, value);
    }

    static MorvaneMain &main() { return MorvaneMain::instance(); }
};

struct PlaceCase
{
    const char *name;
    bool multipleMonitors;
    QList<QRect> screens;
    const char *left, *top; // twips, nullptr: nothing stored
    QPoint expected;        // pixels
};

TEST_F(PositionTest, TheMainWindowReturnsToItsPlaceOnlyOnAScreenThatShowsIt)
{
    const QRect primary(0, 0, 1920, 1080);
    const PlaceCase cases[] = {
        {"nothing stored", false, {primary}, nullptr, nullptr, {0, 0}},
        {"left beyond 0.95 of the width", false, {primary}, "28000", "1500", {0, 100}},
        {"negative top", false, {primary}, "1500", "-15", {100, 0}},
        {"second screen to the right, option off", false, {primary, {1920, 0, 1920, 1080}},
         "30000", "1500", {0, 100}},
        {"screen left of the primary", true, {primary, {-1920, 0, 1920, 1080}}, "-19200", "1500",
         {-1280, 100}},
        {"screen removed since", true, {primary}, "-19200", "1500", {0, 0}},
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        common::Common::SetDualMonitor(c.multipleMonitors);
        screens.rects = c.screens;
        if (c.left) {
            store("General", "MorvaneMainLeft", c.left);
            store("General", "MorvaneMainTop", c.top);
        }
        MorvaneMain &m = main();
        const QSize designed = m.size();
        m.move(500, 500);
        InitializePosition();
        EXPECT_EQ(m.pos(), c.expected);
        EXPECT_EQ(m.size(), designed);
        EXPECT_EQ(m.windowState(), Qt::WindowNoState);
        MorvaneMain::unload();
    }
}

TEST_F(PositionTest, AStoredSizeIsAppliedAsItIsAndTheConfigurationWindowStartsAtTheCorner)
{
    common::Common::SetDualMonitor(true);
    store("General", "MorvaneMainLeft", "1500");
    store("General", "MorvaneMainTop", "1500");
    store("General", "MorvaneMainWidth", "60000");
    store("General", "MorvaneMainHeight", "30000");
    InitializePosition();
    EXPECT_EQ(main().size(), QSize(4000, 2000));

    common::Common::SetDualMonitor(false);
    config::window().move(300, 300);
    main().ShowConfig(0);
    EXPECT_EQ(config::window().pos(), QPoint(0, 0));
}

TEST_F(PositionTest, AWindowSavedMaximisedTakesTheFixedFrameHeightAndItsState)
{
    store("General", "MorvaneMainWindowState", "2");
    main().MainWindowState = 2; // as the main window's load remembers it
    InitializePosition();
    EXPECT_EQ(layout().WindowFrameHeight, 405);
    EXPECT_TRUE(main().windowState() & Qt::WindowMaximized);

    // Offscreen a window has no frame; its client area is all of it.
    MorvaneMain::unload();
    InitializePosition();
    EXPECT_EQ(layout().WindowFrameHeight, 0);
    EXPECT_EQ(layout().TwipsPerPixelY, 15);
    EXPECT_EQ(layout().PaneGap, 6);
}

TEST_F(PositionTest, TwipsPerPixelIsTheRoundedRatioAndNeverBelowOne)
{
    using display::PSKDisplay::GapPixels;
    using display::PSKDisplay::TwipsPerPixel;
    EXPECT_EQ(TwipsPerPixel(9000, 570), 16); // 15.79
    EXPECT_EQ(GapPixels(16), 6);
    EXPECT_EQ(TwipsPerPixel(9000, 0), 15);
    EXPECT_EQ(TwipsPerPixel(9000, -3), 15);
    EXPECT_EQ(TwipsPerPixel(100, 570), 15); // rounds to 0
    EXPECT_EQ(TwipsPerPixel(8550, 570), 15);
    EXPECT_EQ(GapPixels(15), 6); // 6.4
}

TEST_F(PositionTest, WithoutPaneSettingsThePanesShowTheGeneralFontAndTheDefaultShares)
{
    InitializePosition();
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QFont font = main().panes().Display[i]->font();
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(general).family());
        EXPECT_EQ(font.family(), "MS Sans Serif"); // saved again as it was
        EXPECT_EQ(font.pointSizeF(), 10.0);
        EXPECT_FALSE(font.bold());
        EXPECT_FALSE(font.italic());
        EXPECT_EQ(layout().PaneShare[i][0], double(0.33f));
        EXPECT_EQ(layout().PaneFontSizes[i], 10.0f);
    }
    EXPECT_EQ(layout().PaneShare[0][1], 0.5);
    EXPECT_EQ(layout().PaneShare[1][1], 0.5);
    EXPECT_EQ(layout().PaneShare[2][1], 0.0);
    const QStringList log = logTexts();
    EXPECT_TRUE(log.contains(
        "PSKDisplay.InitializePosition: restored PSK PanePercentages = 0.33%, 0.33%, 0.33"));
    EXPECT_TRUE(log.contains(
        "PSKDisplay.InitializePosition: restored RTTY PanePercentages = 0.5%, 0.5%, 0"));
    EXPECT_TRUE(log.contains("PSKDisplay.InitializePosition, I = 2, Fontsize = 10"));
    EXPECT_TRUE(log.filter("Missing").isEmpty());
}

TEST_F(PositionTest, OnlyPaneZerosMissingFontIsLogged)
{
    store("Display", "PaneFontName1", "NoSuchFace");
    store("Display", "PaneFontSize1", "0");
    const double designed = main().panes().Display[1]->font().pointSizeF();
    InitializePosition();
    EXPECT_TRUE(logTexts().filter("Missing").isEmpty());
    EXPECT_EQ(main().panes().Display[1]->font().pointSizeF(), designed); // a size of 0 is not applied

    store("Display", "PaneFontName0", "NoSuchFace");
    store("Display", "PaneFontSize0", "-2");
    InitializePosition();
    EXPECT_EQ(logTexts().filter("Missing"),
              QStringList({"Missing Receive Pane font: NoSuchFace",
                           "Missing Receive Pane font size: -2"}));
    EXPECT_EQ(main().panes().Display[0]->font().family(), "NoSuchFace");
}

// Under a window manager the frame may first show in a paint of the window.
// Placing the window there would run the layout, and the event loop it
// spins, inside the paint: the window is painted again while it paints.
TEST_F(PositionTest, AFrameFirstSeenInAPaintPlacesTheWindowAfterThePaint)
{
    MorvaneMain &m = start(); // nothing stored: placed by its outer corner
    const QPoint place = m.pos();

    // Hides every other event that could show the frame until the first paint.
    struct OnlyPaintShowsTheFrame : QObject
    {
        MorvaneMain *window = nullptr;
        bool painted = false;
        int placedInPaint = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched != window)
                return false;
            switch (event->type()) {
            case QEvent::Paint:
                painted = true;
                return false;
            case QEvent::Move:
            case QEvent::Resize:
                placedInPaint += window->testAttribute(Qt::WA_WState_InPaintEvent);
                return !painted;
            case QEvent::Show:
            case QEvent::WindowActivate:
                return !painted;
            default:
                return false;
            }
        }
    } probe;
    probe.window = &m;
    qApp->installEventFilter(&probe);
    m.show();
    const bool placed = QTest::qWaitFor(
        [&] { return probe.painted && common::Common::outerGeometry(&m).topLeft() == place; },
        60000);
    qApp->removeEventFilter(&probe);
    ASSERT_NE(common::Common::outerGeometry(&m).size(), m.size()) << "no frame to place by";
    EXPECT_TRUE(placed);
    EXPECT_EQ(probe.placedInPaint, 0);
}

// A stored size below the layout's least size: the first layout grows the
// window, before or after its frame is known, and the placing by the frame
// must keep what it grew. Whether a later resize event runs the layout once
// more depends on what else the program does at that moment (a resize in the
// middle of another is ignored), so here none does.
TEST_F(PositionTest, ThePlacingByTheFrameKeepsTheLayoutsLeastSize)
{
    store("General", "MorvaneMainLeft", "0");
    store("General", "MorvaneMainTop", "0");
    store("General", "MorvaneMainWidth", "9000");  // 600 pixels with the frame
    store("General", "MorvaneMainHeight", "7500"); // 500
    MorvaneMain &m = MorvaneMain::instance();
    const QObjectList before = m.children();
    m.Form_Load();
    // The placing's helper, a plain unnamed object the start-up gave the
    // window, goes once it has placed it.
    QList<QPointer<QObject>> helpers;
    for (QObject *child : m.children()) {
        if (child->metaObject() == &QObject::staticMetaObject && child->objectName().isEmpty()
            && !before.contains(child))
            helpers.append(child);
    }
    ASSERT_EQ(helpers.size(), 1) << "not one thing waiting to place the window";

    struct NoResizeHandling : QObject
    {
        MorvaneMain *window = nullptr;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            return watched == window && window->isVisible() && event->type() == QEvent::Resize;
        }
    } probe;
    probe.window = &m;
    qApp->installEventFilter(&probe);
    m.show();
    const bool placed = QTest::qWaitFor([&] { return helpers.front().isNull(); }, 60000);
    qApp->removeEventFilter(&probe);
    ASSERT_TRUE(placed);
    ASSERT_NE(common::Common::outerGeometry(&m).size(), m.size()) << "no frame to place by";

    // The layout, run once more, finds nothing to grow.
    const QSize size = m.size();
    display::PSKDisplay::ResizeWindow();
    EXPECT_EQ(m.size(), size);
}

} // namespace
