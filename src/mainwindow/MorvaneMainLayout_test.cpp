/*
 * These tests drive the main window's layout through the LayoutTest fixture and compare what it
 * leaves behind: heights in twips, splitter positions, stored settings, journaled display calls
 * and the debug log. A transition test selects a mode, sets the previous one and then calls the
 * transition itself, or the dispatcher that picks it. The journal and the log are shared by the
 * whole process, so tests clear them or take a baseline count before the call they measure. Debug
 * logging has to be on during a call whose order or requested height is read from the log.
 */
#include "display/PSKDisplay.h"
#include "mainwindow/LayoutFixture.h"
#include "mainwindow/SplitterBar.h"
#include "platform/testing/EventWait.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "tuning/TuningPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RttyPanel.h"
#include "rttyengine/FakeMMTTYEngine.h"
#include "suitelinks/DDEServer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <QTest>

#include <algorithm>
#include <vector>

namespace {

using mainwindow::MorvaneMain;

// What a layout call leaves: the height before and after, the display's
// calls (the height each asks for) and the debug log, where the transitions
// from CW and Phone name themselves.
struct LayoutEffect
{
    // Both heights are outer heights in twips, read off the window directly before and after the
    // call.
    qint32 before = 0;
    qint32 after = 0;
    QStringList calls;
    QStringList log;
    // The comparison covers the starting height too, so two runs are equal only if they also began
    // from the same window.
    bool operator==(const LayoutEffect &) const = default;
};

// Matches a whole journal entry, not a part of one. Entries pile up until the journal is cleared,
// so a false answer says something only about the time since the last Clear.
bool journaled(const QString &entry)
{
    return platform::CallJournal::Entries().contains(entry);
}

// The areas make their controls on the window when the window asks, and the
// order they are made in is the Tab key's order (the QSO panel's, with the
// tab trap, is set apart): the mode rows' controls keep it whichever frame
// they end up in.
TEST_F(LayoutTest, AreasControlsKeepTheWindowsTabOrder)
{
    MorvaneMain &m = main();
    const QList<QWidget *> designed = {
        m.psk().StartXmitCmd,
        m.rtty().RTTYStartCmd,
        m.cw().CWStartCmd,
        m.phone().PhoneStartCmd,
        m.psk().QSOPaneCombo,
        m.psk().ReplayCmd,
        m.psk().TuneCheckbox,
        m.rtty().RTTYTuneCheck,
        m.psk().PSKSplitCheck,
        m.cw().CWModemImmediateTransmitCheck,
        m.rtty().RTTYModemImmediateTransmitCheck,
        m.cw().CWStopCmd,
        m.tuning().VerticalHeightDownCmd,
        m.tuning().VerticalHeightUpCmd,
        m.qsoInfo().LogCmd,
        m.qsoInfo().LookupCmd,
        m.qsoInfo().SpotCmd,
        m.psk().OptimalOffsetCmd,
        m.rtty().RTTYOptimalOffsetCmd,
        m.rtty().RTTYStopCmd,
        m.rtty().RTTYAbortCmd,
        m.rtty().RTTYIdCmd,
        m.rtty().RTTYXmitPaneCombo,
        m.cw().CWAbortCmd,
        m.phone().PhoneStopCmd,
        m.phone().PhoneAbortCmd,
    };
    // The focus chain is a ring, so the walk ends when it comes back to the window. Widgets
    // outside the list are skipped: other controls may sit between two listed ones without failing
    // the test, as only the relative order counts.
    QList<QWidget *> chain;
    for (QWidget *w = m.nextInFocusChain(); w != &m; w = w->nextInFocusChain()) {
        if (designed.contains(w))
            chain.append(w);
    }
    // Has to be an assertion that stops the test: the loop below indexes the chain by the designed
    // list's length, and a control missing from the ring would make it read past the end.
    ASSERT_EQ(chain.size(), designed.size());
    for (qsizetype i = 0; i < designed.size(); ++i)
        EXPECT_EQ(chain[i], designed[i])
            << "place " << i << ": " << chain[i]->metaObject()->className() << " \""
            << chain[i]->objectName().toStdString() << '"';
}

// The show requests (their nCmdShow) that reach a window besides its own messages.
class ShowRequests final : public QObject
{
public:
    // The filter has no parent and is meant to live on the stack. Declare it after the window it
    // watches, so that it goes first.
    explicit ShowRequests(QObject &window) { window.installEventFilter(this); }
    // In order of arrival and never cleared, so users compare counts from before and after an
    // action.
    std::vector<qint32> commands;

protected:
    // Returning false lets each event go on to the window, so watching does not change how the
    // window reacts.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The cast below holds only for this event type, so the check has to come first.
        if (event->type() == platform::WindowMessageEvent::eventType()) {
            const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
            if (m.message == platform::kShowWindowMessage)
                commands.push_back(m.wParam);
        }
        return false;
    }
};

TEST_F(LayoutTest, FixedHeightsStackTheFramesWithThreeGaps)
{
    EXPECT_EQ(main().PanelessCWWindowHeight(), kPaneless);
    EXPECT_EQ(main().PhoneWindowHeight(), kPhone);
}

// The dispatch is seen by its effect: the same as the expected transition's
// from the same state, or none at all.
TEST_F(LayoutTest, StartUpPicksTheTransitionBetweenTheTwoFamilies)
{
    using Transition = void (MorvaneMain::*)();
    // Modes 0, 1, 2 and 5 belong to the display family, 3 is CW and 4 is Phone. A transition is
    // expected only between two different ones of these three groups.
    struct Case
    {
        qint16 current;
        qint16 prev;
        Transition expected; // nullptr: none
    };
    // The null rows cover a move inside the display family (0 from 1, 2 from 0), an unchanged mode
    // (3 from 3, 4 from 4) and values outside 0 to 5 on either side (-1 and 6 as previous, 9 as
    // current).
    const Case cases[] = {
        {3, 0, &MorvaneMain::CWFromDisplay},   {3, 1, &MorvaneMain::CWFromDisplay},
        {3, 4, &MorvaneMain::CWFromPhone},     {4, 5, &MorvaneMain::PhoneFromDisplay},
        {4, 3, &MorvaneMain::PhoneFromCW},     {0, 3, &MorvaneMain::DisplayFromCW},
        {1, 4, &MorvaneMain::DisplayFromPhone}, {0, 1, nullptr},
        {2, 0, nullptr},                        {3, 3, nullptr},
        {4, 4, nullptr},                        {0, -1, nullptr},
        {9, 0, nullptr},                        {3, 6, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " from " << c.prev);
        // Runs one call on a freshly built fixture and returns what it left. The dispatcher and
        // the expected transition each get their own run, so neither sees the heights or settings
        // stored by the other.
        const auto effectOf = [&](Transition call) {
            TearDown();
            SetUp();
            common::Common::Initialize();
            common::Common::SetDebug(true);
            // The CW pane on, so that the CW transitions' heights differ.
            config::setCwDisplayTransmittedCharacters(true);
            // Only 0 to 5 can be selected as a mode. For 9 the selection is skipped and the bare
            // number is set below, which is what the dispatcher then has to ignore.
            if (c.current >= 0 && c.current < 6)
                selectMode(c.current);
            main().SetCurrentMode(c.current);
            main().SetPrevMode(c.prev);
            // Selecting the mode may journal calls of its own, so the journal is emptied last,
            // just before the measured call.
            platform::CallJournal::Clear();
            LayoutEffect effect;
            effect.before = main().outerHeightTwips();
            (main().*call)();
            common::Common::SetDebug(false);
            effect.after = main().outerHeightTwips();
            effect.calls = platform::CallJournal::Entries();
            effect.log = logTexts();
            return effect;
        };
        const LayoutEffect picked = effectOf(&MorvaneMain::UpdateWindowSizeForMode);
        if (c.expected) {
            const LayoutEffect expected = effectOf(c.expected);
            // Without this check two runs that did nothing would compare equal and the case would
            // pass.
            EXPECT_TRUE(expected.calls.contains("PSKDisplay.ResizeWindow"));
            // Equality includes the log and the journal, so the dispatcher may add no entry that a
            // direct call of the transition lacks.
            EXPECT_EQ(picked, expected) << picked.calls.join('\n').toStdString() << "\n--\n"
                                        << expected.calls.join('\n').toStdString();
        } else {
            EXPECT_EQ(picked.calls, QStringList());
            EXPECT_EQ(picked.after, picked.before);
        }
    }
}

// The height that each transition asks the remembered-height lookup for,
// with nothing remembered; the window starts 9000 high with a display
// height of 8100 - 4500 = 3600 and the default new display height 1000.
TEST_F(LayoutTest, TransitionsComputeTheNewHeightFromTheFrames)
{
    // One transition with the settings that its height depends on. The modes are numbered as in
    // the dispatch test, and the heights are in twips.
    struct Case
    {
        const char *name;
        qint16 from;
        qint16 to;
        void (MorvaneMain::*transition)();
        // Text for the tuning panel's height field. "0.0" means no tuning display, which takes its
        // 1440 out of the sum (8140 becomes 6700); "2.0" and "4.0" give the same sums as "1.0".
        const char *verticalHeight;
        bool mmtty;
        bool markers;
        bool monitor;
        bool cwPane;
        qint32 asked; // GetLastWindowHeight's default
    };
    // The tuning display counts 1440 (1200 + 240), and markers or the monitor add 150 in PSK modes
    // only: 8140 becomes 8290. RTTY has the 1440 only with the engine enabled and ignores the 150,
    // hence 8140 with it and 6700 without. Coming from CW the old display height of 3600 is taken
    // off; coming from Phone it is not: 1050 + 9000 - 450 + 1440 + 1000 - 32 = 12008.
    const Case cases[] = {
        // 1050 + 9000 - 750 + 1200 + 240 - 3600 + 1000
        {"CW to PSK31", 3, 0, &MorvaneMain::DisplayFromCW, "1.0", false, false, false, true, 8140},
        {"CW to PSK63 with markers", 3, 2, &MorvaneMain::DisplayFromCW, "1.0", false, true, false,
         true, 8290},
        {"CW to PSK125 with the monitor", 3, 5, &MorvaneMain::DisplayFromCW, "2.0", false, false,
         true, true, 8290},
        {"CW to PSK31, no tuning display", 3, 0, &MorvaneMain::DisplayFromCW, "0.0", false, true,
         true, true, 6700},
        {"CW to RTTY with the engine", 3, 1, &MorvaneMain::DisplayFromCW, "1.0", true, true, true,
         true, 8140},
        {"CW to RTTY without the engine", 3, 1, &MorvaneMain::DisplayFromCW, "1.0", false, false,
         false, true, 6700},
        // 1050 + 9000 - 450 (+ 1440) + 1000 - 32
        {"Phone to PSK31", 4, 0, &MorvaneMain::DisplayFromPhone, "1.0", false, false, false, true,
         12008},
        {"Phone to RTTY without the engine", 4, 1, &MorvaneMain::DisplayFromPhone, "1.0", false,
         false, false, true, 10568},
        // 9000 - 1050 + 750 - 1440 (- 150) - 3600 + 1000
        {"PSK31 to CW", 0, 3, &MorvaneMain::CWFromDisplay, "1.0", false, false, false, true, 4660},
        {"PSK63 to CW with markers", 2, 3, &MorvaneMain::CWFromDisplay, "1.0", false, true, false,
         true, 4510},
        {"RTTY to CW without the engine", 1, 3, &MorvaneMain::CWFromDisplay, "1.0", false, true,
         false, true, 6100},
        {"RTTY to CW with the engine", 1, 3, &MorvaneMain::CWFromDisplay, "4.0", true, true, false,
         true, 4660},
        // 750 + 9000 - 450 + 1000 - 32
        {"Phone to CW", 4, 3, &MorvaneMain::CWFromPhone, "1.0", false, false, false, true, 10268},
        {"CW pane ticked", 3, 3, &MorvaneMain::CWDisplayfromCW, "1.0", false, false, false, true,
         10000},
        {"PSK to RTTY", 0, 1, &MorvaneMain::RTTYPSK, "1.0", true, false, false, true, 9000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already set the fixture up for the first case, so only the later
        // ones rebuild it. A height remembered from an earlier case would otherwise replace the
        // computed one.
        if (&c != cases) {
            // Nothing remembered from the case before.
            TearDown();
            SetUp();
        }
        // The settings come after the rebuild, which makes a new window, and before the mode is
        // selected and the transition computes its height.
        main().tuning().VerticalHeight->setText(QString::fromLatin1(c.verticalHeight));
        config::setMmttyEnabled(c.mmtty);
        config::setWaterfallChannelId(c.markers ? config::WaterfallChannelId::Markers
                                                : config::WaterfallChannelId::Traces);
        config::setMonitorEnabled(c.monitor);
        config::setCwDisplayTransmittedCharacters(c.cwPane);
        selectMode(c.to);
        main().SetPrevMode(c.from);
        // The height asked for shows in the debug log as the layout engine
        // takes it.
        common::Common::SetDebug(true);
        // Marks where the log stands, so that only lines written by the transition are searched.
        const qsizetype logged = logTexts().size();
        (main().*c.transition)();
        common::Common::SetDebug(false);
        const QStringList lines = logTexts().mid(logged);
        // The whole line has to match, so the number is checked to the twip, before the window
        // turns it into pixels.
        EXPECT_TRUE(lines.contains(
            QStringLiteral("PSKDisplay.GetLastDisplayHeight, DefaultLastWindowHeight = %1")
                .arg(c.asked)))
            << lines.join('\n').toStdString();
        // With nothing remembered the lookup gives back its default, so the window ends at the
        // height asked for. At 15 twips to a pixel 8140 is no whole number of pixels, hence
        // onScreen.
        EXPECT_EQ(main().outerHeightTwips(), onScreen(c.asked));
    }
}

TEST_F(LayoutTest, FirstSwitchToPSKComputesTheHeightAndTheNextTakesTheStoredOne)
{
    config::setCwDisplayTransmittedCharacters(false);
    selectMode(0);
    main().SetPrevMode(3);
    main().DisplayFromCW(); // 1050 + 9000 - 750 + 1440 - 3600 + 1000
    EXPECT_EQ(main().outerHeightTwips(), onScreen(8140));
    // The key ends in the mode number, and the stored value is the height the window really took,
    // not the computed 8140.
    EXPECT_EQ(displaySetting("LastWindowHeight0"), QString::number(onScreen(8140)));

    selectMode(3);
    main().SetPrevMode(0);
    main().CWFromDisplay();
    EXPECT_EQ(main().outerHeightTwips(), onScreen(kPaneless));
    EXPECT_EQ(displaySetting("LastWindowHeight3"), ""); // paneless CW remembers nothing

    // Mode 2 is entered for the first time, and from the paneless height instead of 9000, yet it
    // has to reach the height that mode 0 stored.
    selectMode(2);
    main().SetPrevMode(3);
    main().DisplayFromCW();
    EXPECT_EQ(main().outerHeightTwips(), onScreen(8140));
}

TEST_F(LayoutTest, ClearingTheCWPaneShrinksToPanelessAndTickingGrowsByTheDisplayHeight)
{
    selectMode(3);
    // Changing the setting alone does not lay the window out: the test calls the matching
    // transition after each change.
    config::setCwDisplayTransmittedCharacters(false);
    main().CWfromCWDisplay();
    EXPECT_EQ(main().outerHeightTwips(), onScreen(kPaneless));
    // The guard has to be down again once the transition returns.
    EXPECT_FALSE(main().ResizeGuard);

    config::setCwDisplayTransmittedCharacters(true);
    platform::CallJournal::Clear();
    common::Common::Initialize();
    common::Common::SetDebug(true);
    // The count runs on through the test, so the check below is made against this value and not
    // against zero.
    const int restores = focusRestores();
    main().CWDisplayfromCW();
    // onScreen is applied twice because the sum starts from the height the window already has on
    // screen, and the result is fitted to the screen again.
    EXPECT_EQ(main().outerHeightTwips(), onScreen(onScreen(kPaneless) + 1000));
    // These two leave the focus alone; the layout engine's ResizeWindow,
    // which ends every transition, hands it back once.
    EXPECT_EQ(focusRestores(), restores + 1);
    common::Common::SetDebug(false);
    // With the pane showing, CW does remember its height under mode 3, unlike paneless CW.
    EXPECT_EQ(displaySetting("LastWindowHeight3"), QString::number(main().outerHeightTwips()));
}

TEST_F(LayoutTest, TransitionRunsTheLayoutEngineOnceAndReappliesTheWindowState)
{
    selectMode(4);
    main().SetPrevMode(0);
    main().MainWindowState = 0;
    platform::CallJournal::Clear();
    // Without the start-up the debug log, which RestoreFocus names itself in,
    // needs its place.
    common::Common::Initialize();
    common::Common::SetDebug(true);
    // Impossible values, so that a ResizeWindow that never ran shows up as a wrong height below.
    int restoresAtResize = -1;
    qint32 heightAtResize = -1;
    // The action runs inside the ResizeWindow call and catches the state at that moment, which the
    // end state alone could not show.
    platform::CallJournal::SetAction("PSKDisplay.ResizeWindow", [&] {
        restoresAtResize = focusRestores();
        heightAtResize = main().outerHeightTwips();
    });
    main().PhoneFromDisplay();
    // The layout engine runs on the height the transition set.
    EXPECT_EQ(heightAtResize, onScreen(kPhone));
    // At least one focus restore has to come after the layout engine was entered; one made earlier
    // is already in the count taken there.
    EXPECT_GT(focusRestores(), restoresAtResize);
    // The action holds references to locals of this test, so it has to be removed before they go
    // out of scope.
    platform::CallJournal::ClearActions();
    common::Common::SetDebug(false);
    EXPECT_EQ(platform::CallJournal::Entries().count("PSKDisplay.ResizeWindow"), 1);
    EXPECT_FALSE(display::PSKDisplay::IgnoreResize()); // cleared by the transition
    EXPECT_EQ(main().outerHeightTwips(), onScreen(kPhone));
}

TEST_F(LayoutTest, PhoneHeightSnapsBackAfterAUserResizeAndMaximize)
{
    selectMode(4);
    main().show();
    // The window has to be on screen before the resizing starts, so that the resize and state
    // events really reach it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main(), platform::testing::kEventLimitMs));
    main().PhoneFromDisplay();
    QCoreApplication::processEvents();
    ASSERT_EQ(main().outerHeightTwips(), onScreen(kPhone));

    // Sizes here are in pixels. The width of 700 is kept and only the height is put back, so the
    // user can still widen the window in Phone.
    main().resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(main().outerHeightTwips(), onScreen(kPhone));
    EXPECT_EQ(main().width(), 700);

    // Maximizing is undone altogether: the window returns to the normal state 0 and to the fixed
    // height.
    main().showMaximized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main().isMaximized());
    EXPECT_EQ(main().MainWindowState, 0);
    EXPECT_EQ(main().outerHeightTwips(), onScreen(kPhone));
}

TEST_F(LayoutTest, PanelessCWHeightSnapsBackAfterAUserResize)
{
    selectMode(3);
    config::setCwDisplayTransmittedCharacters(false);
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main(), platform::testing::kEventLimitMs));
    // No transition is called in this test, so the height has to come back through the window's
    // own handling of the resize.
    main().resize(650, 420);
    QCoreApplication::processEvents();
    EXPECT_EQ(main().outerHeightTwips(), onScreen(kPaneless));
    EXPECT_EQ(main().width(), 650);
}

TEST_F(LayoutTest, EngineWindowFollowsMinimizeAndRestoreLaysOutWithoutSizeChecks)
{
    // Both settings are on for the first half; the last part turns only the second one off, which
    // is enough to stop the requests.
    config::setMmttyEngineWindowEnabled(true);
    config::setMmttyAutoMinimize(true);
    rttyengine::FakeMMTTYEngine engineWindow;
    // From here on the link's show requests go to the fake's window, where the filter can count
    // them.
    rtty::MMTTYModule::SetMMTTYhWnd(engineWindow.handle());
    // The show requests the engine link posts to the engine's window.
    ShowRequests requests(engineWindow);
    // Delivers what is still posted before counting; without that a request waiting in the queue
    // would be missed. The result is a running total, so each step compares it with the value
    // taken just before.
    const auto shown = [&requests](const char *command) {
        QCoreApplication::sendPostedEvents();
        return std::count(requests.commands.begin(), requests.commands.end(),
                          QByteArray(command).toInt());
    };
    selectMode(0);
    suitelinks::DDEServer &server = suitelinks::DDEServer::instance();
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main(), platform::testing::kEventLimitMs));
    QCoreApplication::processEvents();

    platform::CallJournal::Clear();
    const qsizetype minimised = shown("0");
    main().showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown("0"), minimised + 1);
    EXPECT_EQ(main().MainWindowState, 1);
    EXPECT_EQ(server.MainWindowState->text(), "1");
    // Minimizing must not run the layout engine on the minimized window's size.
    EXPECT_FALSE(journaled("PSKDisplay.ResizeWindow"));

    platform::CallJournal::Clear();
    const qsizetype restored = shown("1");
    main().showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown("1"), restored + 1);
    // Restoring places the controls through AdjustWindowControls alone, without the full
    // ResizeWindow pass that ends a mode transition.
    EXPECT_TRUE(journaled("PSKDisplay.AdjustWindowControls"));
    EXPECT_FALSE(journaled("PSKDisplay.ResizeWindow"));
    EXPECT_EQ(server.MainWindowState->text(), "0");

    // Without auto-minimize the engine's window is left alone.
    config::setMmttyAutoMinimize(false);
    platform::CallJournal::Clear();
    const qsizetype left = shown("0");
    main().showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown("0"), left);
}

TEST_F(LayoutTest, SplitterDragStopsAtItsNeighbourAndEndsWithTheLayoutEngine)
{
    selectMode(0);
    // The last argument is the pointer's height inside the bar, in twips. The bar is gripped at
    // 30, so a later move to 30 + 600 shifts it by 600: 5640 becomes 6240.
    main().Splitter_MouseDown(0, 1, 0, 0, 30);
    ASSERT_TRUE(main().SplitterDragging[0]);
    EXPECT_EQ(main().SplitterTop[0], 5640);
    main().Splitter_MouseMove(0, 1, 0, 0, 30 + 600);
    EXPECT_EQ(mainwindow::twipsTop(main().Splitter[0]), 6240);
    // The pointer position is relative to the bar, so the same arguments ask for another 600 from
    // where the bar is now. A move that would reach the neighbour is dropped whole, not cut short
    // at the limit.
    main().Splitter_MouseMove(0, 1, 0, 0, 30 + 600); // 6840 + 60 would cover bar 1
    EXPECT_EQ(mainwindow::twipsTop(main().Splitter[0]), 6240);
    EXPECT_EQ(main().SplitterTop[0], 6240);

    // Taken after the drag but before the release, as the shares change only when the button comes
    // up.
    const double shareBefore = display::PSKDisplay::GetPanePercentage(0, 0);
    platform::CallJournal::Clear();
    main().Splitter_MouseUp(0, 1, 0, 0, 30);
    EXPECT_FALSE(main().SplitterDragging[0]);
    // The shares are taken from the dragged panes and kept before the layout
    // runs on them: the bar stays where it was dropped.
    const double shareAfter = display::PSKDisplay::GetPanePercentage(0, 0);
    EXPECT_GT(shareAfter, shareBefore + 0.02);
    // The share is stored as text. The default "missing" can equal no number, so an unwritten key
    // fails the check.
    EXPECT_EQ(platform::settingsFor("Morvane").value("Display", "PaneSize0", "missing"),
              QString::number(shareAfter));
    EXPECT_TRUE(platform::CallJournal::Entries().contains("PSKDisplay.AdjustWindowControls"));
    EXPECT_EQ(mainwindow::twipsTop(main().Splitter[0]), 6240);
    // A bar that is not being dragged does not follow the pointer.
    main().Splitter_MouseMove(0, 0, 0, 0, 30 - 600);
    EXPECT_EQ(mainwindow::twipsTop(main().Splitter[0]), 6240);
}

TEST_F(LayoutTest, SplitterMouseDownIsRefusedInCWAndWhereRTTYHasNoPaneBelow)
{
    // The last two fields say whether a press on that bar may start a drag. The three before them
    // are the RTTY panes' switches, which matter in mode 1 only: CW refuses with all of them on,
    // PSK and Phone accept with all of them off.
    struct Case
    {
        const char *name;
        qint16 mode;
        bool mmtty;
        bool modem;
        bool decoder;
        bool bar0;
        bool bar1;
    };
    // In RTTY a bar needs a pane on both sides. Without the decoder only bar 0 moves, without the
    // engine only bar 1, and with the engine alone neither. Engine and decoder without the modem
    // accept both, since the bars then act as one.
    const Case cases[] = {
        {"CW", 3, true, true, true, false, false},
        {"PSK", 0, false, false, false, true, true},
        {"Phone", 4, false, false, false, true, true},
        {"RTTY, all three", 1, true, true, true, true, true},
        {"RTTY, no decoder", 1, true, true, false, true, false},
        {"RTTY, no engine", 1, false, true, true, false, true},
        {"RTTY, engine only", 1, true, false, false, false, false},
        {"RTTY, engine and decoder", 1, true, false, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selectMode(c.mode);
        config::setMmttyEnabled(c.mmtty);
        config::setRttyModemEnabled(c.modem);
        rtty::SorrelinModule::SetSorrelinEnabled(c.decoder);
        // The fixture is not rebuilt between these cases and no button is released, so a drag
        // accepted in one case would still be marked in the next.
        main().SplitterDragging = {false, false};
        main().Splitter_MouseDown(0, 1, 0, 0, 30);
        main().Splitter_MouseDown(1, 1, 0, 0, 30);
        EXPECT_EQ(main().SplitterDragging[0], c.bar0);
        EXPECT_EQ(main().SplitterDragging[1], c.bar1);
    }
}

TEST_F(LayoutTest, RTTYWithEngineAndDecoderButNoModemMovesBothBarsAsOne)
{
    selectMode(1);
    config::setMmttyEnabled(true);
    config::setRttyModemEnabled(false);
    rtty::SorrelinModule::SetSorrelinEnabled(true);
    // move takes pixels: 376 at 15 twips each is 5640, the place of bar 0.
    main().Splitter[1]->move(0, 376); // the bars lie on each other at 5640
    main().Splitter_MouseDown(0, 1, 0, 0, 30);
    // Bar 1 lies directly on bar 0, so the neighbour limit that stops a PSK drag must not apply
    // here: both go from 5640 to 5940.
    main().Splitter_MouseMove(0, 1, 0, 0, 30 + 300);
    EXPECT_EQ(mainwindow::twipsTop(main().Splitter[0]), 5940);
    EXPECT_EQ(mainwindow::twipsTop(main().Splitter[1]), 5940);
    EXPECT_EQ(main().SplitterTop, (std::array<qint32, 2>{5940, 5940}));
}

TEST_F(LayoutTest, SplitterBarHandsItsMouseToTheMainWindow)
{
    selectMode(0);
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main(), platform::testing::kEventLimitMs));
    EXPECT_EQ(main().Splitter[0]->cursor().shape(), Qt::SizeVerCursor);
    // Real mouse events on the bar, unlike the direct handler calls in the other tests, so this
    // covers the path from the widget to the window. The point is 2 pixels down, the 30 twips used
    // elsewhere.
    QTest::mousePress(main().Splitter[0], Qt::LeftButton, {}, QPoint(10, 2));
    EXPECT_TRUE(main().SplitterDragging[0]);
    QTest::mouseRelease(main().Splitter[0], Qt::LeftButton, {}, QPoint(10, 2));
    EXPECT_FALSE(main().SplitterDragging[0]);
}

TEST_F(LayoutTest, LinesButtonStepsTheTransmitPaneThenRestoresTheFocus)
{
    common::Common::Initialize();
    common::Common::SetDebug(true);
    const qint16 linesBefore = display::PSKDisplay::GetKeyboardDisplayLines();
    main().ResizeKeyboardCmd_Click();
    // The count steps through 1 to 4 and wraps: 3 gives 4, and 4 gives 4 % 4 + 1 = 1.
    EXPECT_EQ(display::PSKDisplay::GetKeyboardDisplayLines(), linesBefore % 4 + 1);
    // The step resizes the transmit pane before the focus comes back.
    const QStringList log = logTexts();
    const qsizetype resized = log.lastIndexOf("PSKDisplay.UpdateKeyboardHeight");
    // lastIndexOf gives -1 when the entry is absent, and then any logged focus restore would pass
    // the order check below.
    ASSERT_GE(resized, 0);
    EXPECT_GT(log.lastIndexOf("MorvaneMain.RestoreFocus"), resized);
    common::Common::SetDebug(false);
}

} // namespace
