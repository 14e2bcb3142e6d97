// Following the transceiver's mode, with the program started as the operator
// starts it.
#include "config/LiveSettings.h"
#include "logging/OutgoingSpot.h"
#include "mainwindow/MainWindowFixture.h"
#include "multiradio/MultiRadio.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QRadioButton>
#include <functional>

using namespace suitelinks;

namespace {

// Plays the transceiver program with a fake partner and follows what its reports do to the main
// window. The tests call the timer handlers by hand, so none of them waits out the 500 ms or the 5
// s.
class ModeFollowTest : public MainWindowTest
{
protected:
    // Rows USB "PSK31", CW "CW", RTTY "RTTY", AM "Phone"; the transceiver
    // reports USB; start-up has finished in `mode`.
    mainwindow::MorvaneMain &startIn(const QString &mode)
    {
        transceiver = &addTransceiver();
        transceiver->setItem("DDEServer", "RadioMode", "USB");
        mainwindow::MorvaneMain &main = startShown(mode);
        config::setOpModeSelection(0, "CW");
        config::setOpModeSelection(2, "PSK31");
        config::setOpModeSelection(4, "RTTY");
        config::setOpModeSelection(8, "Phone");
        // AM is in the list but is not the mode in use, so a later report of "am" can be seen to
        // change phoneXcvrMode() to "AM".
        config::setPhoneXcvrModes({"SSB", "AM", "FM"}, "SSB");
        // Entering PSK asked the transceiver for its mode: its 5 s have passed.
        if (client().ModeChangeInProgressTimer.isActive())
            client().ModeChangeInProgressTimer_Timer();
        return main;
    }

    // The transceiver reports a mode; its change has been handled.
    void report(const QString &mode)
    {
        transceiver->pushItem("DDEServer", "RadioMode", mode);
        // The event loop has to run for the pushed item to reach its change handler; callers can
        // then check the result straight away.
        QCoreApplication::processEvents();
    }

    static DDEClient &client() { return DDEClient::instance(); }

    static bool selected(mainwindow::MorvaneMain &main, qint16 mode)
    {
        return main.modes.isMode(qint16(mode));
    }

    // A position in the log rather than a copy: logTexts().mid(mark) then gives only the lines
    // written after this point.
    qsizetype logMark() const { return logTexts().size(); }

    platform::FakePartner *transceiver = nullptr;
};

TEST_F(ModeFollowTest, ATransceiverModeSelectsItsOperatingModeHalfASecondLater)
{
    mainwindow::MorvaneMain &main = startIn("PSK31");
    ASSERT_TRUE(main.GetMorvaneInitialized());
    ASSERT_TRUE(selected(main, common::OperatingMode::PSK31));
    main.setWindowState(Qt::WindowMinimized);
    // Captured while the RTTY button toggles, because the window is restored only for the length
    // of the switch: minimised before, not minimised at the toggle, minimised again after.
    Qt::WindowStates duringSwitch;
    QObject::connect(main.modes.button(common::OperatingMode::RTTY), &QRadioButton::toggled,
                     [&] { duringSwitch = main.windowState(); });

    const qsizetype mark = logMark();
    report("RTTY");
    EXPECT_TRUE(client().OpModeSelectionTimer.isActive());
    EXPECT_EQ(client().OpModeSelectionTimer.interval(), 500);
    client().OpModeSelectionTimer_Timer();
    EXPECT_FALSE(client().OpModeSelectionTimer.isActive());
    EXPECT_TRUE(selected(main, common::OperatingMode::RTTY));
    // The log gives mode-button indexes: 1 is RTTY here, and 0 is PSK31 in the retry test below.
    EXPECT_TRUE(inOrder(logTexts().mid(mark),
                        {"   NewOpMode = 1",
                         "DDEClient.OpModeSelectionTimer_Timer changing operating mode to 1, "
                         "MMTTYwasRunning = False",
                         "DDEClient.OpModeSelectionTimer_Timer complete"}))
        << logTexts().mid(mark).join('\n').toStdString();
    EXPECT_FALSE(duringSwitch.testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(main.windowState().testFlag(Qt::WindowMinimized));
    EXPECT_FALSE(client().OpSelectionInProgress);

    // Two reports within the half second: one tick, reading the later.
    report("USB");
    const QTimer &timer = client().OpModeSelectionTimer;
    // A restart would put the remaining time back up to 500 ms, so a value no higher than this one
    // shows that the first report's countdown goes on.
    const int remaining = timer.remainingTime();
    report("am");
    EXPECT_LE(timer.remainingTime(), remaining); // not started again
    client().OpModeSelectionTimer_Timer();
    EXPECT_FALSE(selected(main, common::OperatingMode::PSK31));
    EXPECT_TRUE(selected(main, common::OperatingMode::Phone));
    EXPECT_EQ(config::phoneXcvrMode(), "AM");
}

TEST_F(ModeFollowTest, ReportsAreOnlyRecordedWhileOurCommandOrARadioChangeIsPending)
{
    mainwindow::MorvaneMain &main = startIn("PSK31");
    DDEClient &c = client();

    // Our own mode command: the transceiver's report within 5 s is recorded.
    suitelinks::PSKDDEClient::XCVRFreqMode("7040.0", "RTTY", "");
    ASSERT_TRUE(c.ModeChangeInProgressTimer.isActive());
    EXPECT_EQ(c.ModeChangeInProgressTimer.interval(), 5000);
    report("RTTY");
    // Recorded although nothing is selected: a mode seen while selection is blocked counts as
    // already known afterwards, as the last tick in this test shows.
    EXPECT_EQ(c.PrevRadioMode, "RTTY");
    EXPECT_FALSE(c.OpModeSelectionTimer.isActive());
    c.ModeChangeInProgressTimer_Timer();
    EXPECT_FALSE(c.ModeChangeInProgress);
    report("am");
    EXPECT_TRUE(c.OpModeSelectionTimer.isActive());
    c.OpModeSelectionTimer_Timer();
    EXPECT_TRUE(selected(main, common::OperatingMode::Phone));

    // A radio change pending.
    multiradio::MultiRadio &radios = multiradio::MultiRadio::instance();
    radios.MultiRadioEnabled->setChecked(true);
    // The checked box and the running timer together make a radio change pending; the timer is
    // stopped afterwards so that it cannot also block the start-up case.
    radios.CurrentXcvrChangeTimer.start();
    report("USB");
    EXPECT_EQ(c.PrevRadioMode, "USB");
    EXPECT_FALSE(c.OpModeSelectionTimer.isActive());
    radios.CurrentXcvrChangeTimer.stop();

    // Start-up not finished.
    main.MorvaneInitialized = false;
    const qsizetype mark = logMark();
    report("RTTY");
    EXPECT_TRUE(logTexts().mid(mark).contains("   GetMorvaneInitialized = false"));
    EXPECT_EQ(c.PrevRadioMode, "RTTY");
    main.MorvaneInitialized = true;
    // A tick finds nothing new to act on.
    c.OpModeSelectionTimer_Timer();
    EXPECT_TRUE(logTexts().contains("   no mode change"));
    EXPECT_TRUE(selected(main, common::OperatingMode::Phone));
}

TEST_F(ModeFollowTest, AfterALossInitOnlyArmsTheSelection)
{
    startIn("PSK31");
    DDEClient &c = client();
    // Server 0 is the transceiver. Its loss turns the selection off and leaves "CLOSE" in the
    // item.
    suitelinks::PSKDDEClient::SetServerConnected(0, false);
    EXPECT_FALSE(c.DigimodeSelectionEnabled);
    EXPECT_EQ(c.RadioMode.text(), "CLOSE");

    const qsizetype mark = logMark();
    c.RadioMode.setText("INIT");
    EXPECT_TRUE(c.DigimodeSelectionEnabled);
    EXPECT_FALSE(logTexts().mid(mark).join('\n').contains("NewOpMode"));
    // With the selection on again, the same word is handled as a mode report: no operating mode
    // belongs to it, so the index is -1 and no timer starts.
    c.RadioMode.setText("init");
    EXPECT_TRUE(logTexts().mid(mark).contains("   NewOpMode = -1"));
    EXPECT_FALSE(c.OpModeSelectionTimer.isActive());
}

TEST_F(ModeFollowTest, LeavingTheRttyEngineRetriesANewReportAtEveryTick)
{
    mainwindow::MorvaneMain &main = startIn("PSK31");
    DDEClient &c = client();
    report("RTTY");
    c.OpModeSelectionTimer_Timer();
    ASSERT_TRUE(selected(main, common::OperatingMode::RTTY));
    // Turned on once RTTY is already selected, so it bears on leaving that mode: the CW tick below
    // ends with OpSelectionInProgress still true.
    config::setMmttyEnabled(true);
    report("CW");
    c.OpModeSelectionTimer_Timer();
    ASSERT_TRUE(c.OpSelectionInProgress);

    report("USB");
    const qsizetype mark = logMark();
    // The counter starts at 4. Three ticks log 4, 3 and 2 and leave the timer running; the fourth
    // logs 1, stops waiting and switches to PSK31, and the counter is back at 4.
    for (int tick = 0; tick < 3; ++tick) {
        c.OpModeSelectionTimer_Timer();
        EXPECT_TRUE(c.OpModeSelectionTimer.isActive());
        EXPECT_FALSE(selected(main, common::OperatingMode::PSK31));
    }
    c.OpModeSelectionTimer_Timer();
    EXPECT_TRUE(inOrder(logTexts().mid(mark),
                        {"   OpSelectionInProgress = true, OpSelectionRetryCounter = 4",
                         "   OpSelectionInProgress = true, OpSelectionRetryCounter = 3",
                         "   OpSelectionInProgress = true, OpSelectionRetryCounter = 2",
                         "   OpSelectionInProgress = true, OpSelectionRetryCounter = 1",
                         "DDEClient.OpModeSelectionTimer_Timer changing operating mode to 0, "
                         "MMTTYwasRunning = False"}))
        << logTexts().mid(mark).join('\n').toStdString();
    EXPECT_TRUE(selected(main, common::OperatingMode::PSK31));
    EXPECT_EQ(c.OpSelectionRetryCounter, 4);
}

// Calls `disabled` each time the box becomes disabled.
class NetBoxWatch final : public QObject
{
public:
    NetBoxWatch(QWidget *box, std::function<void()> disabled)
        : m_box(box), m_disabled(std::move(disabled))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // EnabledChange is sent for both directions, so isEnabled() picks out the disabling;
        // returning false lets the box handle the event itself.
        if (watched == m_box && event->type() == QEvent::EnabledChange && !m_box->isEnabled())
            m_disabled();
        return false;
    }

private:
    QWidget *m_box;
    std::function<void()> m_disabled;
};

TEST_F(ModeFollowTest, SplitInRttyTakesTheNetOff)
{
    mainwindow::MorvaneMain &main = startIn("PSK31");
    report("RTTY");
    client().OpModeSelectionTimer_Timer();
    ASSERT_TRUE(selected(main, common::OperatingMode::RTTY));
    main.rtty().MMTTYNet->setChecked(true);
    platform::CallJournal::Clear();
    // The shown Outgoing Spot window is refreshed after the net's update.
    common::Common::SetDebug(true);
    logging::OutgoingSpot::instance().show();
    // The net update disables the net box while the transceiver is split.
    qsizetype atNetUpdate = -1;
    // Created after the spot window is shown, so earlier changes to the box do not count.
    // atNetUpdate stays -1 if the box is never disabled and otherwise holds the log position at
    // that moment.
    NetBoxWatch watch(main.rtty().MMTTYNet, [&] { atNetUpdate = logMark(); });

    transceiver->pushItem("DDEServer", "RadioSplit", "1");
    QCoreApplication::processEvents();
    EXPECT_TRUE(suitelinks::PSKDDEClient::RadioIsSplit());
    EXPECT_FALSE(main.rtty().MMTTYNet->isChecked());
    ASSERT_GE(atNetUpdate, 0);
    // Searching only from that position proves the order: a refresh of the spot window is logged
    // after the net box was disabled.
    EXPECT_TRUE(logTexts().mid(atNetUpdate).contains("MorvaneMain.GetSpotInfo"))
        << journal().join('\n').toStdString();
    platform::CallJournal::ClearActions();
}

} // namespace
