/*
 * Exercises the main window's timers: which ones run after start-up and at what interval, and what
 * their handlers do. Where a tick matters, the test calls the handler itself instead of waiting,
 * then compares timer state, widget text, the journal of platform calls and the log. Stored
 * settings such as the mode are written before start(), live options after it. Tests that need
 * more than one window in a body call the fixture's TearDown() and SetUp() by hand between them.
 */
#include "MainWindowFixture.h"
#include "psk/PSKXcvr.h"
#include "config/LiveSettings.h"
#include "display/ReceivePanes.h"
#include "macros/MacroPanel.h"
#include "mainwindow/Timers.h"
#include "position/GPSSetup.h"
#include "platform/WindowMessages.h"
#include "psk/PskPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/FakeRttySource.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/FakeMMTTYEngine.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/DDEServer.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <optional>

namespace {

using mainwindow::MorvaneMain;
using mainwindow::Timers;
using platform::CallJournal::Entries;

using TimersTest = MainWindowTest;

// A listed timer must be stopped as well as hold its interval, so one with the right period that
// start-up already runs still fails. ShutdownTimer is checked only for being stopped.
TEST_F(TimersTest, StartUpSetsTheTableAndArmsOnlyClockBlinkAndRetry)
{
    MorvaneMain &main = start();
    Timers &timers = Timers::instance();
    struct Row
    {
        const QTimer *timer;
        int intervalMs;
    };
    // Intervals of the table, or as designed where it names none.
    const Row rows[] = {
        {&main.AnnounceDequeueTimer, 1}, // set by the Phone module's queue
        {&main.clock.TransmitIdleTimer, 1000},
        {&main.rtty().MMTTYAutoStopTimer, 2000},
        {&main.panes().AutoArchiveTimestampTimer, 60000},
        {&main.CallLostFocusTimer, 500},
        {&main.MonitorTimer, 2000},
        {&main.DisplayQueueTimer, 1},
        {&main.modes.ModeCaptionTimer, 250},
        {&main.transmit.ShiftInsTimer, 250},
        {&main.rtty().MMTTYShutdownTimer, 100},
        {&main.rtty().MMTTYSuspendTimer, 100},
        {&main.rtty().RTTYModemShutdownTimer, 100},
        {&main.MMTTYEndTimer, 100},
        {&main.rtty().MMTTYKickoffTimer, 1000},
        {&main.rtty().MMTTYSendStopTimer, 10},
        {&main.rtty().MMTTYDefaultFreqTimer, 0},
        {&timers.RestoreMMTTYSwitchTimer, 1},
        {&main.panes().SingleControlClickTimer, 500},
        {&main.transmit.F10Timer, 250},
        {&timers.SendkeyTimer, 1000},
        {&timers.UDFSettingsDDETimer, 0},
        {&main.macros().MacroLoopTimer, 500},
        {&main.rtty().SelectMMTTYProfileTimer, 0},
        {&timers.QSOLabelTimer, 500},
        {&main.ToolTipTimer, 1000},
        {&main.PSKOptRestoreTimer, 0},
    };
    for (const Row &row : rows) {
        // Names the timer in a failure, since all rows share the same expectations.
        SCOPED_TRACE(row.timer->objectName().toStdString());
        EXPECT_EQ(row.timer->interval(), row.intervalMs);
        EXPECT_FALSE(row.timer->isActive());
    }
    EXPECT_TRUE(main.clock.ClockTimer.isActive());
    EXPECT_EQ(main.clock.ClockTimer.interval(), 1000);
    EXPECT_TRUE(main.clock.BlinkTimer.isActive());
    EXPECT_EQ(main.clock.BlinkTimer.interval(), 250);
    EXPECT_TRUE(timers.ServerRetryTimer.isActive());
    EXPECT_EQ(timers.ServerRetryTimer.interval(), 5000);
    EXPECT_FALSE(main.ShutdownTimer.isActive());
    EXPECT_EQ(timers.windowTitle(), "Timers");
    EXPECT_FALSE(timers.isVisible());
}

// The RTTY transmitters replaced by one fake behind both channels.
class RttySourcesFaked
{
public:
    // Both channels share one source, so a call through either lands in the same list.
    RttySourcesFaked() { rtty::RTTYXcvr::installSources(&source, &source); }
    // The body runs before the member is destroyed, so the channels let go of the source while it
    // still exists.
    ~RttySourcesFaked() { rtty::RTTYXcvr::installSources(nullptr, nullptr); }
    rtty::FakeRttySource source;
};

// Mode 0 must stop through the PSK engine and leave the RTTY source untouched. ExtendIdleTimer()
// also replaces the 1000 ms start-up interval with 15000 ms.
TEST_F(TimersTest, IdleTimeoutStopsAPskTransmissionOnce)
{
    setGeneral("Mode", "0");
    MorvaneMain &main = start();
    RttySourcesFaked rtty;
    config::setIdleTxStop(true);
    main.ExtendIdleTimer();
    EXPECT_TRUE(main.clock.TransmitIdleTimer.isActive());
    EXPECT_EQ(main.clock.TransmitIdleTimer.interval(), 15000);
    // Extending a timer that already runs must keep it armed at the same interval.
    main.ExtendIdleTimer();
    EXPECT_TRUE(main.clock.TransmitIdleTimer.isActive());
    EXPECT_EQ(main.clock.TransmitIdleTimer.interval(), 15000);

    // Stands in for the 15 second wait; the handler has to disarm its own timer.
    main.clock.TransmitIdleTimer_Timer();
    EXPECT_FALSE(main.clock.TransmitIdleTimer.isActive());
    EXPECT_EQ(Entries().count("PskEngine.fnStopTX"), 1);
    EXPECT_TRUE(rtty.source.calls.isEmpty());
}

// The same handler is run in mode 1, where the RTTY source must be told to stop, and in mode 3,
// where neither PSK nor RTTY may be touched.
TEST_F(TimersTest, IdleTimeoutInRttyStopsWithNoClosingTextAndNothingElsewhere)
{
    setGeneral("Mode", "1");
    setGeneral("Debug", "1");
    MorvaneMain &main = start();
    // Optional, so that the fake can be withdrawn before the first window goes and installed again
    // for the second.
    std::optional<RttySourcesFaked> rtty(std::in_place);
    main.clock.TransmitIdleTimer_Timer();
    // The trailing space counts: nothing follows it, which is how a stop without closing text is
    // recorded.
    EXPECT_EQ(rtty->source.calls, QStringList{"stop "});
    EXPECT_TRUE(inOrder(logTexts(), {"MorvaneMain.TransmitIdleTimer_Timer: start",
                                     "MorvaneMain.TransmitIdleTimer_Timer: complete"}));
    rtty.reset();
    TearDown();

    SetUp();
    setGeneral("Mode", "3");
    MorvaneMain &inCw = start();
    rtty.emplace();
    inCw.clock.TransmitIdleTimer_Timer();
    EXPECT_FALSE(Entries().contains("PskEngine.fnStopTX"));
    EXPECT_TRUE(rtty->source.calls.isEmpty());
}

// Each case gets a window of its own mode. The first two tick a tune box with the option on; the
// last two leave both boxes clear and turn the option off.
TEST_F(TimersTest, TuneOrAnUntickedOptionOnlyDisarms)
{
    struct Case
    {
        const char *mode;
        bool tunePsk;
        bool tuneRtty;
        bool option;
    };
    const Case cases[] = {
        {"0", true, false, true}, // a PSK tune carrier never times out
        {"1", false, true, true}, // nor an RTTY one
        {"0", false, false, false},
        {"1", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.option ? " option" : " no option"));
        SetUp();
        setGeneral("Mode", c.mode);
        MorvaneMain &main = start();
        // The timer is armed first and seen running, so the final check proves that the second
        // ExtendIdleTimer() stopped it, not that it never started.
        config::setIdleTxStop(true);
        main.ExtendIdleTimer();
        ASSERT_TRUE(main.clock.TransmitIdleTimer.isActive());
        main.psk().TuneCheckbox->setChecked(c.tunePsk);
        main.rtty().RTTYTuneCheck->setChecked(c.tuneRtty);
        config::setIdleTxStop(c.option);
        main.ExtendIdleTimer();
        EXPECT_FALSE(main.clock.TransmitIdleTimer.isActive());
        TearDown();
    }
}

TEST_F(TimersTest, ClockTickShowsTheTimeAndAgesMonitorChannelsWhenEnabled)
{
    MorvaneMain &main = start();
    // Single digits are padded to two places in the expected title, and the 3 after the minute
    // does not appear in it.
    clock.now = {2025, 3, 5, 9, 5, 3, 0};
    const QString shown = QStringLiteral(" @ 2025-03-05  09:05 Z");
    // A monitor channel's timeout counts down one a tick while the monitor is on.
    QString &timeout = psk::PSKXcvr::MonitorChannelArray()[0].Timeout;
    timeout = "5";
    // Title, panel head and journal are emptied first, so that what is found afterwards comes from
    // this tick and not from start-up.
    main.setWindowTitle(QString());
    main.QSOInfoFrame[0]->setTitle(QString());
    platform::CallJournal::Clear();
    main.clock.ClockTimer_Timer();
    EXPECT_TRUE(main.windowTitle().contains(shown)) << main.windowTitle().toStdString();
    // The QSO panel's head is refreshed too, and nothing else runs.
    EXPECT_EQ(main.QSOInfoFrame[0]->title(), "QSO Info (Receive Pane 0)");
    EXPECT_EQ(Entries(), QStringList());
    // With the monitor still off, the tick leaves the count alone; the second half turns it on and
    // expects 5 to become 4.
    EXPECT_EQ(timeout, "5");

    config::setMonitorEnabled(true);
    timeout = "5";
    main.setWindowTitle(QString());
    main.QSOInfoFrame[0]->setTitle(QString());
    platform::CallJournal::Clear();
    main.clock.ClockTimer_Timer();
    EXPECT_TRUE(main.windowTitle().contains(shown)) << main.windowTitle().toStdString();
    // The QSO panel's head is refreshed too, and nothing else runs.
    EXPECT_EQ(main.QSOInfoFrame[0]->title(), "QSO Info (Receive Pane 0)");
    EXPECT_EQ(Entries(), QStringList());
    EXPECT_EQ(timeout, "4");
}

// Sees a label's font change as it happens.
class FontChangeWatch : public QObject
{
public:
    // The watched widget is not owned and must outlive the watch, whose destructor still uses it.
    FontChangeWatch(QWidget *watched, std::function<void()> seen)
        : m_watched(watched), m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    ~FontChangeWatch() override { m_watched->removeEventFilter(this); }

protected:
    // A filter runs before the label handles the event, and returning false lets the label have it
    // afterwards.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            m_seen();
        return false;
    }

private:
    QWidget *m_watched;
    std::function<void()> m_seen;
};

// A fake engine window: `seen` runs as each switch word posted to it arrives.
class SwitchWordWatch : public QObject
{
public:
    explicit SwitchWordWatch(std::function<void()> seen) : m_seen(std::move(seen))
    {
        m_engine.installEventFilter(this);
        // From here the module takes the fake's window for the engine's, so posted switch words
        // arrive at the filter.
        rtty::MMTTYModule::SetMMTTYhWnd(m_engine.handle());
    }
    // Clears the handle while the fake window still exists, as members are destroyed after this
    // body.
    ~SwitchWordWatch() override { rtty::MMTTYModule::SetMMTTYhWnd(0); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The type test must come first, because it makes the cast valid. Only the command is
        // compared; the switch value itself is not looked at.
        if (event->type() == platform::WindowMessageEvent::eventType()
            && static_cast<platform::WindowMessageEvent *>(event)->message().wParam
                   == rttyengine::Command::RXM_SET_SWITCH)
            m_seen();
        return false;
    }

private:
    rttyengine::FakeMMTTYEngine m_engine;
    std::function<void()> m_seen;
};

// Each row starts a timer and calls its handler; a callback fired by the owner's action samples
// whether the timer is still running at that moment.
TEST_F(TimersTest, OneShotTimersAreDisabledBeforeTheirOwnersAct)
{
    MorvaneMain &main = start();
    Timers &timers = Timers::instance();
    // Each owner's first visible step calls `acting` as it happens.
    using Watch = std::function<std::shared_ptr<void>(std::function<void()> acting)>;
    struct Row
    {
        const char *name;
        QTimer *timer;
        Watch watch;
        void (Timers::*handler)();
    };
    // The conveyed items' lists are loaded into their boxes.
    const Watch udfListLoaded = [&main](std::function<void()> acting) {
        using suitelinks::DDECommon::EncodeField;
        qint16 cancel = 1;
        // The pathname field holds an encoded field in turn, named "a" with the text "A"; the
        // box's first item is later expected to read "A".
        suitelinks::DDEServer::instance().Form_LinkExecute(
            "001ConveyAllUDFParameters" + EncodeField("UDFStyle-0", "List") +
                EncodeField("UDFPathname-0", EncodeField("a", "A")),
            cancel);
        QAbstractItemModel *list = main.qsoFields.CaptureUDFCombo[0]->model();
        return std::make_shared<QMetaObject::Connection>(QObject::connect(
            list, &QAbstractItemModel::rowsInserted, [acting] { acting(); }));
    };
    // The underlined label loses its underline.
    const Watch labelPlain = [&main](std::function<void()> acting) {
        QLabel *label = main.qsoFields.qsolabel[3];
        QFont font = label->font();
        // The underline is set before the filter goes in, so this font change is not counted as
        // the owner's action.
        font.setUnderline(true);
        label->setFont(font);
        // Must name the same label as the index above, as this tells the handler which one to make
        // plain.
        main.qsoInfo().UnderlinedQSOLabel = 3;
        return std::make_shared<FontChangeWatch>(label, std::move(acting));
    };
    // The engine is sent the saved switch word back (a posted message, seen
    // as the engine's window takes it).
    const Watch switchBitsRestored = [](std::function<void()> acting) {
        return std::make_shared<SwitchWordWatch>(std::move(acting));
    };
    const Row rows[] = {
        {"user-defined items", &timers.UDFSettingsDDETimer, udfListLoaded,
         &Timers::UDFSettingsDDETimer_Timer},
        {"label underline", &timers.QSOLabelTimer, labelPlain, &Timers::QSOLabelTimer_Timer},
        {"engine switch bits", &timers.RestoreMMTTYSwitchTimer, switchBitsRestored,
         &Timers::RestoreMMTTYSwitchTimer_Timer},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        int acted = 0;
        bool sawRunning = false;
        // Held until the iteration ends: dropping the switch-word watch sooner would clear the
        // engine handle before the posted message is delivered.
        const std::shared_ptr<void> watching = row.watch([&] {
            ++acted;
            sawRunning = row.timer->isActive();
        });
        row.timer->start();
        (timers.*row.handler)();
        // The switch word is posted, not sent, so that row's callback runs only here.
        QCoreApplication::sendPostedEvents();
        // Exactly one action is needed, since sawRunning starts false and would pass unchanged if
        // the callback never ran.
        EXPECT_EQ(acted, 1);
        EXPECT_FALSE(sawRunning);
        EXPECT_FALSE(row.timer->isActive());
    }
    EXPECT_EQ(main.qsoFields.CaptureUDFCombo[0]->itemText(0), "A");
    EXPECT_FALSE(main.qsoFields.qsolabel[3]->font().underline());
}

TEST_F(TimersTest, ConveyedUdfParametersArriveFromTheTimersWindow)
{
    start();
    // Starts at 1 so that the 0 expected below must have been written by the call; the refused
    // commands start at 0 for the same reason.
    qint16 cancel = 1;
    // The 4 is the length of "List". The stored settings keep the field as sent, without the
    // leading "001ConveyAllUDFParameters".
    suitelinks::DDEServer::instance().Form_LinkExecute(
        "001ConveyAllUDFParameters<UDFStyle-2:4>List", cancel);
    EXPECT_EQ(cancel, 0);
    Timers &timers = Timers::instance();
    EXPECT_TRUE(timers.UDFSettingsDDETimer.isActive());
    EXPECT_EQ(timers.UDFSettingsDDETimer.interval(), 5);
    EXPECT_EQ(suitelinks::DDEServerModule::ConveyedUDFSettings(), "<UDFStyle-2:4>List");

    for (const char *refused : {"001unknown", "006"}) {
        cancel = 0;
        suitelinks::DDEServer::instance().Form_LinkExecute(refused, cancel);
        EXPECT_EQ(cancel, -1) << refused;
    }
    cancel = 0;
    // Letters stand where the other commands have three digits, so this ends in a logged type
    // mismatch and must not arm the shutdown.
    suitelinks::DDEServer::instance().Form_LinkExecute("abcshutdown", cancel);
    EXPECT_EQ(cancel, -1);
    EXPECT_FALSE(MorvaneMain::instance().ShutdownTimer.isActive());
    EXPECT_TRUE(logTexts().contains(
        "program error 13 in module DDEServer.Form_LinkExecute: Type mismatch"));
}

TEST_F(TimersTest, SatelliteCountIsEmptiedWhenNoFixArrives)
{
    MorvaneMain &main = start();
    position::GPSSetup &setup = position::GPSSetup::instance();
    // As a GGA with a fix leaves it.
    setup.GPSsatcount->setText("7");
    // Clears the label's own hidden flag; isHidden() below reads that flag and so does not depend
    // on the setup window being shown.
    setup.GPSsatcount->show();
    main.clock.GPSsattimer.setInterval(5000);
    main.clock.GPSsattimer.start();
    // The handler must empty the text and stop its timer, yet leave the label in place.
    main.clock.GPSsattimer_Timer();
    EXPECT_EQ(setup.GPSsatcount->text(), "");
    EXPECT_FALSE(setup.GPSsatcount->isHidden());
    EXPECT_FALSE(main.clock.GPSsattimer.isActive());
}

} // namespace
