/*
 * Drives a StationsHeard list through reports, reinforcement, ageing, channel changes and the row
 * limit, with fixed UTC times in place of the clock. The fixture owns the list, and its report
 * helper fills in the fields a test does not care about. Several tests depend on the order of
 * their calls, since marking a row dead and removing it are separate steps.
 */
#include "monitor/MonitorFakes.h"
#include "monitor/StationsHeard.h"

#include <gtest/gtest.h>

using namespace monitor;

namespace {

class HeardListTest : public CommonTest
{
protected:
    StationsHeard list;
    QDateTime at(int h, int m, int s) const
    {
        return QDateTime(QDate(2024, 5, 1), QTime(h, m, s), Qt::UTC);
    }
    // Returns only the outcome; the prefix is left empty and the other station is "CQ". The time
    // goes in both as a value and as text, as the list expects.
    StationsHeard::Outcome report(const char *call, const char *channel, const char *quality,
                                  const char *strength, const QDateTime &when,
                                  const char *frequency = "14071.500")
    {
        return list
            .report({call, frequency, channel, quality, strength, "CQ"}, "", when,
                    when.toString("M/d/yyyy hh:mm"))
            .outcome;
    }
};

} // namespace

TEST_F(HeardListTest, ReportsAddAndUpdateRows)
{
    using O = StationsHeard::Outcome;
    // A strength of 9 is below the least level of 10, so the callsign is not listed. The later
    // update with strength 5 passes, because that limit applies to new rows alone.
    EXPECT_EQ(report("K1ABC", "10", "10", "9", at(10, 0, 0)), O::Ignored);
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(report("K1ABC", "10", "10", "10", at(10, 0, 0)), O::Added);
    const HeardRow *row = list.find("K1ABC");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->count, "01");
    EXPECT_EQ(row->age, "000");
    EXPECT_EQ(row->chan, "10");
    EXPECT_EQ(report("K1ABC", "10", "30", "5", at(10, 1, 0)), O::Updated);
    // Looked up again, since find returns a pointer into a vector that reports may change.
    row = list.find("K1ABC");
    EXPECT_EQ(row->count, "02");
    EXPECT_EQ(row->qual, "30");
    EXPECT_EQ(row->strength, "5");
    EXPECT_EQ(row->lastUtc, at(10, 1, 0));
    // Case matters.
    EXPECT_EQ(report("k1abc", "10", "30", "30", at(10, 1, 0)), O::Added);
    EXPECT_EQ(list.size(), 2);
}

TEST_F(HeardListTest, AnotherChannelNeedsNineTenthsOfTheStrength)
{
    using O = StationsHeard::Outcome;
    report("K1ABC", "10", "30", "50", at(10, 0, 0));
    // Nine tenths of 50 is 45, so 44 on another channel is refused and the row keeps its count and
    // time. 45 is just enough.
    EXPECT_EQ(report("K1ABC", "12", "30", "44", at(10, 1, 0)), O::Ignored);
    EXPECT_EQ(list.find("K1ABC")->count, "01");
    EXPECT_EQ(list.find("K1ABC")->lastUtc, at(10, 0, 0));
    EXPECT_EQ(report("K1ABC", "12", "30", "45", at(10, 1, 0)), O::Updated);
    EXPECT_EQ(list.find("K1ABC")->chan, "12");
}

TEST_F(HeardListTest, ReinforcingCountsOnly)
{
    report("K1ABC", "10", "30", "50", at(10, 0, 0));
    report("DL2XYZ", "12", "30", "50", at(10, 0, 30));
    EXPECT_TRUE(list.reinforce("K1ABC"));
    EXPECT_EQ(list.find("K1ABC")->count, "02");
    EXPECT_EQ(list.find("K1ABC")->lastUtc, at(10, 0, 0));
    EXPECT_EQ(list.rows().front().call, "K1ABC");
    EXPECT_FALSE(list.reinforce("W1AW"));
    // The count stands at 2 here, and 98 more make 100, which shows that two digits are a minimum
    // width and not a limit.
    for (int i = 0; i < 98; ++i)
        list.reinforce("K1ABC");
    EXPECT_EQ(list.find("K1ABC")->count, "100");
}

TEST_F(HeardListTest, BadNumbersChangeNothing)
{
    // The quality passes its limit, so the strength is parsed and throws before a row is added.
    EXPECT_THROW(report("K1ABC", "10", "30", "abc", at(10, 0, 0)), int);
    EXPECT_EQ(list.size(), 0);
}

TEST_F(HeardListTest, AgeingByTheLastReport)
{
    struct Case { int reinforcements; QTime last, pass; const char *age; bool kept; };
    // The pass uses limits of 2 and 15 minutes. Without reinforcement the count is 1 and the first
    // applies; two reinforcements make it 3 and the second applies. Each pair of cases sits one
    // second either side of the limit.
    const Case kCases[] = {
        {0, QTime(10, 0, 30), QTime(10, 1, 59), "001", true},
        {0, QTime(10, 0, 30), QTime(10, 2, 0), nullptr, false},
        {2, QTime(10, 0, 0), QTime(10, 14, 59), "014", true},
        {2, QTime(10, 0, 0), QTime(10, 15, 0), nullptr, false},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.pass.toString().toStdString());
        list.clear();
        const QDateTime last(QDate(2024, 5, 1), c.last, Qt::UTC);
        report("K1ABC", "10", "30", "50", last);
        for (int i = 0; i < c.reinforcements; ++i)
            list.reinforce("K1ABC");
        list.age(QDateTime(QDate(2024, 5, 1), c.pass, Qt::UTC), 2, 15);
        const HeardRow *row = list.find("K1ABC");
        ASSERT_EQ(row != nullptr, c.kept);
        if (row) {
            EXPECT_EQ(row->age, c.age);
        }
    }
}

TEST_F(HeardListTest, RemapAfterARetune)
{
    report("K1ABC", "10", "30", "50", at(10, 0, 0), "14071.500");
    report("DL2XYZ", "12", "30", "50", at(10, 0, 0), "14072.000");
    list.clearChannels();
    EXPECT_EQ(list.find("K1ABC")->chan, "-1");
    EXPECT_EQ(list.find("DL2XYZ")->chan, "-1");
    // 0.005 kHz away is close enough for K1ABC; the next call is 0.01 kHz from DL2XYZ, which is
    // not, so that row stays without a channel.
    list.updateChannel(14071.505, 20);
    list.updateChannel(14072.010, 21);
    EXPECT_EQ(list.find("K1ABC")->chan, "20");
    EXPECT_EQ(list.find("DL2XYZ")->chan, "-1");
    EXPECT_TRUE(list.clearDead());
    EXPECT_EQ(list.find("DL2XYZ")->count, "-1");
    // Only ten seconds have passed, so DL2XYZ goes because of its "-1" count and not its age.
    EXPECT_EQ(list.age(at(10, 0, 10), 2, 15), QStringList("DL2XYZ"));
    EXPECT_FALSE(list.clearDead());
}

TEST_F(HeardListTest, ShiftingChannels)
{
    report("A1A", "5", "30", "50", at(10, 0, 0));
    report("B1B", "47", "30", "50", at(10, 0, 0));
    report("C1C", "10", "30", "50", at(10, 0, 0));
    EXPECT_TRUE(list.shift(-3));
    EXPECT_EQ(list.find("A1A")->count, "-1");
    EXPECT_EQ(list.find("C1C")->chan, "7");
    // A1A is already at "-1" and is skipped. B1B went from 47 to 44 and now reaches 50, past the
    // upper end, while C1C goes from 7 to 13.
    EXPECT_TRUE(list.shift(+6));
    EXPECT_EQ(list.find("B1B")->count, "-1");
    EXPECT_EQ(list.find("C1C")->chan, "13");
}

TEST_F(HeardListTest, TheListIsBounded)
{
    QDateTime t = at(0, 0, 0);
    // Reports come one second apart, so the oldest is always the earliest sent. 1200 reports into
    // 1000 rows push out K0AA to K199AA.
    for (int i = 0; i < 1200; ++i) {
        report(qPrintable(QStringLiteral("K%1AA").arg(i)), "10", "30", "50", t);
        t = t.addSecs(1);
    }
    EXPECT_EQ(list.size(), StationsHeard::kMaxRows);
    EXPECT_EQ(list.find("K199AA"), nullptr);
    EXPECT_NE(list.find("K200AA"), nullptr);
    EXPECT_NE(list.find("K1199AA"), nullptr);
}
