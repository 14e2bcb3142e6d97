/*
 * Tests the channel monitor against a fake engine and fake rows: the layout arithmetic, the state
 * machine, quality and strength, the inactivity countdown, set-up and reset. Most tests follow
 * channel 10: a tick sets its signal level, runs a whole monitor pass, and the test then reads the
 * record, the cells and colours written, or the engine calls logged. State goes from 0 (idle)
 * through 1 (candidate) and 2 (decoding) to 3 (fading) and back to 0. Ticks build on each other
 * within a test, so their number and order are part of the case.
 */
#include "monitor/BroadbandMonitor.h"
#include "monitor/MonitorFakes.h"
#include "monitor/MonitorLayout.h"

#include <gtest/gtest.h>

using namespace monitor;

// In these cases sideband 0 mirrors sideband 1 about 1800 Hz: channel 3 moves from 136 to 3464 and
// channel 49 the other way. Sideband -1 gives a centre of 0.
TEST(MonitorLayout, CentresFollowTheSideband)
{
    struct Case { qint16 channel, sideband, centre; };
    constexpr Case kCases[] = {
        {3, 1, 136}, {4, 1, 209}, {26, 1, 1800}, {49, 1, 3464},
        {3, 0, 3464}, {49, 0, 136},
        {3, -1, 0}, {26, -1, 0},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.channel << " sideband " << c.sideband);
        EXPECT_EQ(CenterFreq(c.channel, c.sideband), c.centre);
    }
    EXPECT_EQ(MonitorSearchRange(), 36);
    // The search range itself is excluded: 35 Hz either side of 1800 is near, 36 is not.
    EXPECT_TRUE(NearCenterFreq(26, 1765, 1));
    EXPECT_TRUE(NearCenterFreq(26, 1835, 1));
    EXPECT_FALSE(NearCenterFreq(26, 1764, 1));
    EXPECT_FALSE(NearCenterFreq(26, 1836, 1));
}

namespace {

class StateMachine : public MonitorTest
{
protected:
    static constexpr qint16 kChannel = 10;
    // Parks the channels at their sideband 1 centres. Left at 0, channel 10 would be far more than
    // 35 Hz out, and its candidate would be reset instead of locking.
    void SetUp() override
    {
        MonitorTest::SetUp();
        engine.rxFrequencyHz.fill(0);
        for (qint16 n = kFirstChannel; n <= kLastChannel; ++n)
            engine.rxFrequencyHz[std::size_t(n)] = CenterFreq(n, 1);
    }
    // Sets only this channel's level but runs the pass for the whole monitor. A failed ASSERT
    // leaves just this helper, not the test that called it.
    void tick(qint32 level)
    {
        engine.signalLevels[kChannel] = level;
        ASSERT_TRUE(monitor.MonitorTimerTick(ports));
    }
    const MonitorChannelRecord &r() { return monitor.record(kChannel); }
};

} // namespace

TEST_F(StateMachine, LocksFollowsAndDropsASignal)
{
    // The captured call decides what the drop does later: with it the frequency cell survives,
    // without it the cell is blanked, as the next test shows.
    monitor.record(kChannel).Call2 = QStringLiteral("K1ABC");
    for (int t = 1; t <= 4; ++t) {
        tick(30);
        EXPECT_EQ(rows.colours[kChannel], RowColor::kMagenta) << t;
        EXPECT_EQ(r().State, 1) << t;
    }
    tick(30);
    EXPECT_EQ(rows.colours[kChannel], RowColor::kRed);
    EXPECT_EQ(r().State, 2);
    EXPECT_EQ(rows.cell(kChannel, "Frequency"), "14070.643"); // 643 Hz at USB
    // Fourteen silent ticks, 6 to 19, only fade the channel; the fifteenth, tick 20, drops it.
    for (int t = 6; t <= 19; ++t) {
        tick(0);
        EXPECT_EQ(rows.colours[kChannel], RowColor::kBlue) << t;
        EXPECT_EQ(r().State, 3) << t;
    }
    monitor.record(kChannel).Data = QStringLiteral("CQ");
    tick(0);
    EXPECT_EQ(rows.colours[kChannel], RowColor::kBlack);
    EXPECT_EQ(r().State, 0);
    EXPECT_EQ(rows.cell(kChannel, "Data"), "");
    EXPECT_EQ(rows.cell(kChannel, "Quality"), "");
    EXPECT_EQ(rows.cell(kChannel, "Strength"), "");
    // A call is captured: the frequency stays.
    EXPECT_EQ(rows.cell(kChannel, "Frequency"), "14070.643");
    // The text waits for the next idle tick.
    EXPECT_EQ(r().Data, "CQ");
    tick(0);
    EXPECT_EQ(r().Data, "");
    // No other channel was written.
    for (const QString &w : rows.writes)
        EXPECT_TRUE(w.contains(QLatin1String(" 10"))) << w.toStdString();
}

TEST_F(StateMachine, DroppedWithoutCallsBlanksTheFrequency)
{
    inputs.stop = 1;
    for (int t = 0; t < 5; ++t)
        tick(30);
    tick(0);
    tick(0);
    EXPECT_EQ(r().State, 0);
    EXPECT_EQ(rows.cell(kChannel, "Frequency"), "");
}

// The centre is 643. At 678, 35 Hz off, the candidate goes on counting; at 679 it falls back to
// idle and the engine is told to retune it to the centre.
TEST_F(StateMachine, CandidateFarFromItsCentreIsReset)
{
    const qint32 centre = CenterFreq(kChannel, 1);
    tick(30);
    engine.rxFrequencyHz[kChannel] = centre + 35;
    tick(30);
    EXPECT_EQ(r().State, 1);
    EXPECT_EQ(r().Count, 2);
    engine.rxFrequencyHz[kChannel] = centre + 36;
    engine.calls.clear();
    tick(30);
    EXPECT_EQ(r().State, 0);
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("fnSetRXFrequency %1 36 10").arg(centre)));
}

TEST_F(StateMachine, IdleChannelsAreRecentredEveryTenTicks)
{
    for (int t = 1; t <= 20; ++t) {
        engine.calls.clear();
        tick(0);
        const bool recentred = !engine.calls.filter(QStringLiteral("fnSetRXFrequency")).isEmpty();
        EXPECT_EQ(recentred, t % 10 == 0) << t;
    }
    // The log was cleared before tick 20, so this counts a single pass: channels 3 to 49 make 47.
    EXPECT_EQ(engine.calls.filter("fnSetRXFrequency").size(), 47);
}

TEST_F(StateMachine, ADecodingNeighbourKeepsItsSignal)
{
    // Channel 11 locks first on a signal 5 Hz from where channel 10 ends up.
    const qint32 f = CenterFreq(kChannel, 1) + 30;
    monitor.record(11).State = 2;
    engine.rxFrequencyHz[11] = f + 5;
    engine.signalLevels[11] = 30;
    engine.rxFrequencyHz[kChannel] = f;
    // Channel 10 sits at 673 and channel 11 at 678. The clash only tells when channel 10 is due to
    // lock: four ticks pass as a candidate, the fifth sends it back to idle.
    for (int t = 0; t < 4; ++t)
        tick(30);
    EXPECT_EQ(r().State, 1);
    tick(30);
    EXPECT_EQ(r().State, 0);
    // 10 Hz apart both decode.
    engine.rxFrequencyHz[11] = f + 10;
    for (int t = 0; t < 5; ++t)
        tick(30);
    EXPECT_EQ(r().State, 2);
}

TEST_F(StateMachine, QualityAndStrength)
{
    for (int t = 0; t < 25; ++t)
        tick(40);
    EXPECT_EQ(r().Quality, 40);
    // 5 of 20 slots hold 40.
    for (auto &slot : monitor.QualitySamples)
        slot[slotOf(kChannel)] = 0;
    for (int i = 0; i < 5; ++i)
        monitor.QualitySamples[std::size_t(i)][slotOf(kChannel)] = 40;
    // Zero slots count in the mean: 5 * 40 / 20 = 10.
    monitor.ComputeMonitorQuality(kChannel);
    EXPECT_EQ(r().Quality, 10);
    for (auto &slot : monitor.StrengthSamples)
        slot[slotOf(kChannel)] = 128;
    monitor.ComputeMonitorStrength(kChannel);
    EXPECT_EQ(r().Strength, 50);
    // The decoding tick writes it; 0 shows blank.
    for (auto &slot : monitor.StrengthSamples)
        slot[slotOf(kChannel)] = 0;
    for (auto &slot : monitor.QualitySamples)
        slot[slotOf(kChannel)] = 40;
    tick(40);
    EXPECT_EQ(rows.cell(kChannel, "Strength"), "");
    EXPECT_EQ(rows.cell(kChannel, "Quality"), "40");
}

TEST_F(StateMachine, FrequencyCellBySideband)
{
    monitor.record(kChannel).Frequency = 1000;
    struct Case { qint16 sideband; const char *text; };
    constexpr Case kCases[] = {{0, "14069.000"}, {1, "14071.000"}};
    for (const Case &c : kCases)
        EXPECT_EQ(monitor.stationFrequency(kChannel, 14070, 0, c.sideband), c.text);
    EXPECT_EQ(monitor.stationFrequency(kChannel, 14070, 0, -1), "");
    // No sideband: the locking tick writes no frequency.
    inputs.side = -1;
    // With sideband -1 the centre is 0, so the channel must be tuned to 0 to stay near it and
    // lock.
    engine.rxFrequencyHz[kChannel] = 0;
    for (int t = 0; t < 5; ++t)
        tick(30);
    EXPECT_EQ(r().State, 2);
    EXPECT_EQ(rows.cell(kChannel, "Frequency"), "<none>");
}

TEST_F(StateMachine, HiddenWindowGetsNoCells)
{
    inputs.visible = false;
    // Six loud and two silent ticks take the channel through candidate, lock and fade, steps that
    // do write rows in a visible window.
    for (int t = 0; t < 8; ++t)
        tick(t < 6 ? 30 : 0);
    EXPECT_TRUE(rows.writes.isEmpty());
}

TEST_F(StateMachine, LongTimeoutsAndFailedPasses)
{
    // 600 minutes become a countdown of 36000, beyond the 32767 a qint16 can hold.
    inputs.timeout = 600;
    for (int t = 0; t < 6; ++t)
        tick(30);
    EXPECT_EQ(r().Timeout, "36000");
    engine.throwOnce = QStringLiteral("fnGetSignalLevel 20");
    engine.calls.clear();
    // Called directly because tick() asserts success. The failure at channel 20 is reported once,
    // and the pass after it must again read all 47 levels.
    EXPECT_FALSE(monitor.MonitorTimerTick(ports));
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].contains("PSKXcvr.MonitorTimerTick")) << errors()[0].toStdString();
    engine.calls.clear();
    EXPECT_TRUE(monitor.MonitorTimerTick(ports));
    EXPECT_EQ(engine.calls.filter("fnGetSignalLevel").size(), 47);
}

TEST_F(StateMachine, InactivityScanResetsAfterTheCountdown)
{
    inputs.timeout = 1;
    for (int t = 0; t < 6; ++t)
        tick(30);
    EXPECT_EQ(r().Timeout, "60");
    monitor.record(kChannel).Call1 = QStringLiteral("CQ");
    // A timeout of 1 is 60 scans: 59 leave the channel decoding and the next one resets it.
    for (int s = 0; s < 59; ++s)
        monitor.ScanMonitorChannels(ports);
    EXPECT_EQ(r().State, 2);
    monitor.ScanMonitorChannels(ports);
    EXPECT_EQ(r().State, 0);
    EXPECT_EQ(r().Timeout, "0");
    EXPECT_EQ(rows.cell(kChannel, "Call1"), "");
    EXPECT_EQ(r().Call1, "CQ"); // the record keeps its calls
    // A timeout of 0 never resets.
    monitor.ScanMonitorChannels(ports);
    EXPECT_EQ(r().Timeout, "0");
}

// Compares the whole log, so order counts too: a channel gets its five calls before the next one
// starts, 47 * 5 = 235 in all.
TEST_F(MonitorTest, SwitchingOnSetsEveryChannelUp)
{
    BroadbandMonitor::switchOn(engine, 36, 0, 1);
    QStringList expected;
    for (qint16 n = 3; n <= 49; ++n) {
        expected << QStringLiteral("fnSetAFCLimit 36 %1").arg(n)
                 << QStringLiteral("fnSetRXFrequency %1 36 %2").arg(CenterFreq(n, 1)).arg(n)
                 << QStringLiteral("fnSetRXPSKMode 0 %1").arg(n)
                 << QStringLiteral("fnSetSquelchThreshold 99 0 %1").arg(n)
                 << QStringLiteral("fnEnableRXChannel %1 1").arg(n);
    }
    EXPECT_EQ(engine.calls, expected);
}

TEST_F(MonitorTest, ResetKeepsTimeoutAndStrength)
{
    MonitorChannelRecord &r = monitor.record(20);
    // The list fills the members by position, so it has to follow their declared order.
    r = {2, 4, 1500, 30, 40, 100.0f, "CQ", "CQ", "K1ABC", "CQ", 2, "50"};
    monitor.MonitorWordHistory[slotOf(20)][1] = {"DE", true};
    monitor.StrengthSamples[0][slotOf(20)] = 128;
    monitor.QualitySamples[0][slotOf(20)] = 30;
    monitor.ResetMonitor(ports);
    EXPECT_EQ(r.State, 0);
    EXPECT_EQ(r.Call1, "");
    EXPECT_EQ(r.Call2, "");
    EXPECT_EQ(r.Data, "");
    EXPECT_EQ(r.Quality, 0);
    EXPECT_EQ(r.CaptureState, 0);
    EXPECT_FALSE(monitor.MonitorWordHistory[slotOf(20)][1].filled);
    EXPECT_EQ(monitor.QualitySamples[0][slotOf(20)], 0);
    EXPECT_EQ(r.Timeout, "50");
    EXPECT_EQ(r.Frequency, 1500);
    EXPECT_EQ(monitor.StrengthSamples[0][slotOf(20)], 128);
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_EQ(rows.cell(20, "Call2"), "");
}
