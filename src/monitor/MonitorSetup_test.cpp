/*
 * Takes the channel monitor through its life: switching on, timer ticks, transmitting, receiving
 * and switching off. MonitorState shows where it stands: 0 off, 1 switched on with the squelch
 * still closed, 2 running, 3 transmitting, 4 waiting to reopen after transmitting. Ticks are
 * called directly instead of waiting for the timer, so a test decides how many passes run. The
 * engine records its calls as text in order; clearing that list before a step leaves just the
 * calls of that step to compare.
 */
#include "config/LiveSettings.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "monitor/MonitorLayout.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/SettingsStore.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskFixture.h"

#include <QLineEdit>

namespace PSKXcvr = psk::PSKXcvr;
using mainwindow::MorvaneMain;

namespace {

// The main window in a PSK mode on the recording engine, upper sideband.
class MonitorSetupTest : public PskTest
{
protected:
    // The sideband has to be set before the monitor is switched on, because CenterFreq returns 0
    // for every channel without one. The calls made while starting are dropped so that they do not
    // show up in a test's list.
    MorvaneMain &startPsk(const char *mode = "0")
    {
        MorvaneMain &main = startIn(mode);
        PSKXcvr::state().Sideband = 1;
        engine.calls.clear();
        return main;
    }
    static QString setting(const char *key)
    {
        return platform::settingsFor("Morvane").value("BroadbandDecode", key).value_or(QString());
    }
    // Builds one line per channel in ascending order. Comparing the whole list with the engine's
    // calls therefore also checks their order and that no other call came between them.
    QStringList perChannel(const QString &pattern) const
    {
        QStringList lines;
        for (int n = 3; n <= 49; ++n)
            lines << pattern.arg(n);
        return lines;
    }
    QStringList squelchCalls() const { return engine.calls.filter("fnSetSquelchThreshold"); }
};

} // namespace

TEST_F(MonitorSetupTest, LoadingFillsTheDefaults)
{
    startPsk();
    // 36 is also MonitorSearchRange(): 3400 / 47 / 2 + 0.5 = 36.67, cut to 36.
    EXPECT_EQ(config::monitorBox(config::MonitorBox::AFC), "36");
    EXPECT_EQ(config::monitorBox(config::MonitorBox::SquelchLevel), "25");
    EXPECT_EQ(config::monitorBox(config::MonitorBox::StartTrigger), "5");
    EXPECT_EQ(config::monitorBox(config::MonitorBox::StopTrigger), "15");
    EXPECT_EQ(config::monitorBox(config::MonitorBox::Timeout), "2");
    EXPECT_EQ(config::monitorSquelchSpeed(), 0);
    EXPECT_EQ(config::textDisplayMode(), 0);
    EXPECT_TRUE(config::monitorCheck(config::MonitorCheck::AlwaysShowChannelMarkers));
    EXPECT_EQ(PSKXcvr::MonitorCore().QualityIndex, 3);
}

TEST_F(MonitorSetupTest, SwitchingOnOpensEveryChannelClosed)
{
    MorvaneMain &main = startPsk();
    // A value planted for the receiver: the calls below still carry mode 0, so the monitor
    // channels do not take their mode from it.
    PSKXcvr::state().ReceiveModulationIndex = 5;
    PSKXcvr::UpdateMonitorEnable(true);
    QStringList expected;
    // Five calls per channel, 235 in all. The threshold of 99 goes out before the channel is
    // enabled, so no channel opens with its squelch down. Channel 3 is tuned to 136 Hz, channel 49
    // to 3464 Hz.
    for (int n = 3; n <= 49; ++n)
        expected << QStringLiteral("fnSetAFCLimit 36 %1").arg(n)
                 << QStringLiteral("fnSetRXFrequency %1 36 %2")
                        .arg(monitor::CenterFreq(qint16(n), 1))
                        .arg(n)
                 << QStringLiteral("fnSetRXPSKMode 0 %1").arg(n)
                 << QStringLiteral("fnSetSquelchThreshold 99 0 %1").arg(n)
                 << QStringLiteral("fnEnableRXChannel %1 1").arg(n);
    EXPECT_EQ(engine.calls, expected);
    EXPECT_EQ(PSKXcvr::MonitorState(), 1);
    EXPECT_TRUE(main.MonitorTimer.isActive());
    // The first tick comes after 2 seconds; until then the channels stay closed.
    EXPECT_EQ(main.MonitorTimer.interval(), 2000);
    ASSERT_NE(monitor::HeardForm::loaded(), nullptr);
    EXPECT_TRUE(monitor::HeardForm::loaded()->isVisible());
    // The box is not ticked, so the window may exist or not, but must not show. The heard list
    // opens regardless.
    const monitor::MonitorForm *hidden = monitor::MonitorForm::loaded();
    EXPECT_TRUE(hidden == nullptr || !hidden->isVisible());
    EXPECT_FALSE(PSKXcvr::ChannelMonitorVisible());
    EXPECT_EQ(setting("MonitorEnable"), "1");

    // The first tick opens the squelch and runs at 200 ms.
    engine.calls.clear();
    PSKXcvr::MonitorTimerTick();
    EXPECT_EQ(squelchCalls(), perChannel("fnSetSquelchThreshold 25 0 %1"));
    EXPECT_EQ(PSKXcvr::MonitorState(), 2);
    EXPECT_EQ(main.MonitorTimer.interval(), 200);

    // Already on: only the setting.
    engine.calls.clear();
    PSKXcvr::UpdateMonitorEnable(true);
    EXPECT_TRUE(engine.calls.isEmpty());

    // Off.
    config::setChannelMonitorChecked(true);
    // Opens the window so that switching off has one to unload.
    PSKXcvr::SetChannelMonitor(true);
    ASSERT_NE(monitor::MonitorForm::loaded(), nullptr);
    engine.calls.clear();
    PSKXcvr::UpdateMonitorEnable(false);
    QStringList off;
    // Switching off closes the squelch before disabling each channel, and sends nothing else: 94
    // calls.
    for (int n = 3; n <= 49; ++n)
        off << QStringLiteral("fnSetSquelchThreshold 99 0 %1").arg(n)
            << QStringLiteral("fnEnableRXChannel %1 0").arg(n);
    EXPECT_EQ(engine.calls, off);
    EXPECT_EQ(PSKXcvr::MonitorState(), 0);
    EXPECT_FALSE(main.MonitorTimer.isActive());
    EXPECT_EQ(monitor::MonitorForm::loaded(), nullptr);
    EXPECT_FALSE(PSKXcvr::ChannelMonitorVisible());
}

TEST_F(MonitorSetupTest, TheChannelMonitorShowsWithItsBoxAndPsk63SendsItsCode)
{
    startPsk("2");
    config::setChannelMonitorChecked(true);
    PSKXcvr::UpdateMonitorEnable(true);
    // Mode "2" goes to the engine as code 8, not as the mode number itself.
    EXPECT_EQ(engine.calls.filter("fnSetRXPSKMode"), perChannel("fnSetRXPSKMode 8 %1"));
    ASSERT_NE(monitor::MonitorForm::loaded(), nullptr);
    EXPECT_TRUE(monitor::MonitorForm::loaded()->isVisible());
    EXPECT_TRUE(PSKXcvr::ChannelMonitorVisible());
}

TEST_F(MonitorSetupTest, SlowSquelch)
{
    startPsk();
    // The speed is the second number of the squelch call: 1 here, 0 by default. The level stays at
    // its default of 25.
    config::setMonitorSquelchSpeed(1);
    PSKXcvr::UpdateMonitorEnable(true);
    engine.calls.clear();
    PSKXcvr::MonitorTimerTick();
    EXPECT_EQ(squelchCalls(), perChannel("fnSetSquelchThreshold 25 1 %1"));
}

TEST_F(MonitorSetupTest, TransmittingClosesTheChannelsAndReceivingReopensThem)
{
    MorvaneMain &main = startPsk();
    // Off: the timer stops, nothing else.
    main.MonitorTimer.start();
    PSKXcvr::SetMonitorTransmit();
    EXPECT_FALSE(main.MonitorTimer.isActive());
    // Returning to receive must not start the timer of a monitor that is off.
    PSKXcvr::SetMonitorReceive();
    EXPECT_EQ(PSKXcvr::MonitorState(), 0);
    EXPECT_FALSE(main.MonitorTimer.isActive());
    EXPECT_TRUE(engine.calls.isEmpty());

    PSKXcvr::UpdateMonitorEnable(true);
    PSKXcvr::MonitorTimerTick();
    engine.calls.clear();
    PSKXcvr::SetMonitorTransmit();
    EXPECT_FALSE(main.MonitorTimer.isActive());
    // The exact list shows that transmitting raises the thresholds but leaves the channels
    // enabled, so reopening needs just the squelch.
    EXPECT_EQ(engine.calls, perChannel("fnSetSquelchThreshold 99 0 %1"));
    EXPECT_EQ(PSKXcvr::MonitorState(), 3);
    engine.calls.clear();
    // A tick in state 3 does nothing, so the channels stay closed for as long as the transmission
    // lasts.
    PSKXcvr::MonitorTimerTick();
    EXPECT_TRUE(engine.calls.isEmpty());
    // The squelch saver opens the channels at once, even now.
    PSKXcvr::UpdateMonitorSquelch(40, 1);
    EXPECT_EQ(engine.calls, perChannel("fnSetSquelchThreshold 40 1 %1"));
    PSKXcvr::SetMonitorReceive();
    // State 4 waits 2 seconds like the first start; the next tick then returns to state 2 and the
    // 200 ms pace.
    EXPECT_EQ(PSKXcvr::MonitorState(), 4);
    EXPECT_TRUE(main.MonitorTimer.isActive());
    EXPECT_EQ(main.MonitorTimer.interval(), 2000);
    PSKXcvr::MonitorTimerTick();
    EXPECT_EQ(PSKXcvr::MonitorState(), 2);
    EXPECT_EQ(main.MonitorTimer.interval(), 200);
}

// The wish is stored although nothing starts: the state stays 0 and the engine is not touched.
TEST_F(MonitorSetupTest, OnWithoutPskOnlySaves)
{
    startPsk();
    PSKXcvr::state().PSKEnabled = false;
    PSKXcvr::UpdateMonitorEnable(true);
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_EQ(PSKXcvr::MonitorState(), 0);
    EXPECT_EQ(setting("MonitorEnable"), "1");
}

TEST_F(MonitorSetupTest, AfcIsBoundedAlsoInTheCallersVariable)
{
    startPsk();
    PSKXcvr::UpdateMonitorEnable(true);
    engine.calls.clear();
    // The limit is passed by reference, so it has to be a variable. 1500 is cut to 1000, and the
    // caller, the engine and the stored setting all end up with the same value.
    qint16 limit = 1500;
    PSKXcvr::UpdateMonitorAFC(limit);
    EXPECT_EQ(limit, 1000);
    EXPECT_EQ(engine.calls, perChannel("fnSetAFCLimit 1000 %1"));
    EXPECT_EQ(setting("MonitorAFCLimit"), "1000");
}

TEST_F(MonitorSetupTest, ChannelMonitorOutsidePskOnlyRemembers)
{
    // Mode "1" is not a PSK mode, hence startIn instead of startPsk.
    startIn("1");
    PSKXcvr::SetChannelMonitor(true);
    EXPECT_EQ(setting("MonitoringChannels"), "1");
    // The flag holds what was asked for, not whether a window is on the screen.
    EXPECT_TRUE(PSKXcvr::ChannelMonitorVisible());
    const monitor::MonitorForm *form = monitor::MonitorForm::loaded();
    EXPECT_TRUE(form == nullptr || !form->isVisible());
}

TEST_F(MonitorSetupTest, RowsFollowTheStateMachine)
{
    MorvaneMain &main = startPsk();
    config::setChannelMonitorChecked(true);
    PSKXcvr::UpdateMonitorEnable(true);
    // This tick just opens the squelch and leads to state 2; the passes that read the channels
    // follow.
    PSKXcvr::MonitorTimerTick();
    main.frequency.XCVR_RXFreq->setText("14070.000");
    // 1000 Hz lies within 36 Hz of channel 15's centre at 1004 Hz, and a level of 30 is above the
    // squelch of 25. The five passes below match the default start trigger of 5.
    engine.rxFrequencyHz[15] = 1000;
    engine.signalLevels[15] = 30;
    for (int t = 0; t < 5; ++t)
        PSKXcvr::MonitorTimerTick();
    monitor::MonitorForm &form = *monitor::MonitorForm::loaded();
    using Cell = monitor::MonitorForm::Cell;
    // Colours are 0x00BBGGRR, so this is red and the 0xFF0000 further down is blue.
    EXPECT_EQ(form.colour(15), 0x0000FF);
    // The radio's 14070.000 kHz plus 1000 Hz of audio.
    EXPECT_EQ(form.cell(15, Cell::Frequency), "14071.000");
    EXPECT_EQ(main.MonitorTimer.interval(), 200);
    // Transmitting, the QSO frequency counts.
    main.frequency.QSOFrequency->setText("7040");
    // Set by hand without SetMonitorTransmit, so the state stays 2 and the tick still reads the
    // channels. The row then shows 7040 + 1 kHz, and its colour changes on the first pass without
    // a signal.
    PSKXcvr::state().Transmitting = true;
    engine.signalLevels[15] = 0;
    PSKXcvr::MonitorTimerTick();
    PSKXcvr::state().Transmitting = false;
    EXPECT_EQ(form.colour(15), 0xFF0000);
    EXPECT_EQ(form.cell(15, Cell::Frequency), "7041.000");
}

TEST_F(MonitorSetupTest, AFailedPassKeepsTheMonitorRunning)
{
    MorvaneMain &main = startPsk();
    config::setMonitorBox(config::MonitorBox::Timeout, "600");
    PSKXcvr::UpdateMonitorEnable(true);
    PSKXcvr::MonitorTimerTick();
    // The engine throws once, at channel 20, in the middle of a pass. The tick has to log that
    // once and leave the timer running at its normal pace.
    engine.throwOnce = "fnGetSignalLevel 20";
    PSKXcvr::MonitorTimerTick();
    EXPECT_TRUE(logTexts().filter("PSKXcvr.MonitorTimerTick").size() == 1) << logTexts().join("\n").toStdString();
    EXPECT_TRUE(main.MonitorTimer.isActive());
    EXPECT_EQ(main.MonitorTimer.interval(), 200);
    engine.calls.clear();
    engine.signalLevels[20] = 30;
    engine.rxFrequencyHz[20] = monitor::CenterFreq(20, 1);
    for (int t = 0; t < 6; ++t)
        PSKXcvr::MonitorTimerTick();
    // Each of the six passes asks all 47 channels, 282 calls, so the failure has not taken channel
    // 20 or those after it out of the round.
    EXPECT_EQ(engine.calls.filter("fnGetSignalLevel").size(), 6 * 47);
    // The box's 600 times 60. The result is above 32767, so it would not fit a qint16.
    EXPECT_EQ(PSKXcvr::MonitorChannelArray()[20 - 3].Timeout, "36000");
}
