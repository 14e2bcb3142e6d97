/*
 * Tests the start and stop rules of QsoStates and the functions that check a contact before
 * logging. The state test walks through one sequence of calls in which later expectations depend
 * on earlier ones, so its order matters. The check tests are mostly tables: each row is run
 * through checkQso, and either the complete refusal text or the complete flag array is compared.
 */
#include "logging/QsoChecks.h"
#include "logging/QsoState.h"

#include <gtest/gtest.h>

using namespace logging;

namespace {

// Three fixed UTC times a minute apart, so results depend neither on the clock nor on the
// machine's time zone.
const QDateTime kT1(QDate(2025, 3, 7), QTime(9, 0, 0), Qt::UTC);
const QDateTime kT2 = kT1.addSecs(60);
const QDateTime kT3 = kT1.addSecs(120);

TEST(QsoStateTest, StartStopAndTheLogsTimes)
{
    QsoStates s;
    EXPECT_TRUE(s.start(0, kT1));
    // The second start returns false and yet moves the start time to kT2, as the check two lines
    // below shows.
    EXPECT_FALSE(s.start(0, kT2)) << "a started QSO leaves its reminder alone";
    EXPECT_EQ(s.state(0), 1);
    EXPECT_EQ(s.startTime(0), kT2);

    // Stopping moves pane 0 to state 2 and keeps its start time, which the refused restart must
    // not change either.
    s.stop(0, kT3);
    EXPECT_EQ(s.state(0), 2);
    EXPECT_FALSE(s.startIfNotStarted(0, kT1)) << "an ended QSO is not restarted";
    EXPECT_EQ(s.startTime(0), kT2);

    // Stopped with no QSO: the start stays empty.
    s.stop(1, kT2);
    EXPECT_EQ(s.state(1), 2);
    EXPECT_EQ(s.stopTime(1), kT2);
    EXPECT_FALSE(s.startTime(1).has_value());

    EXPECT_TRUE(s.startIfNotStarted(2, kT1));
    EXPECT_EQ(s.state(2), 1);

    // A report sent mid-contact keeps the contact's start; an ended
    // contact resumes from now.
    EXPECT_FALSE(s.startUnlessStarted(2, kT3));
    EXPECT_EQ(s.startTime(2), kT1);
    // Pane 0 is in state 2, which startIfNotStarted refused above. startUnlessStarted accepts it
    // and replaces the old start of kT2 with kT3.
    EXPECT_TRUE(s.startUnlessStarted(0, kT3));
    EXPECT_EQ(s.state(0), 1);
    EXPECT_EQ(s.startTime(0), kT3);

    // The log's times: no QSO starts and stops now; a stop before the start rises.
    QsoStates t;
    // A fresh object, so pane 0 has neither time and both are filled with the time passed in.
    t.settleTimes(0, kT2);
    EXPECT_EQ(t.startTime(0), kT2);
    EXPECT_EQ(t.stopTime(0), kT2);
    // These three calls leave pane 1 with a start of kT3 and a stop of kT1. Settling raises the
    // stop to the start, kT3, and not to the kT2 passed in.
    t.stop(1, kT1);
    t.start(1, kT3);
    t.stop(1, kT1);
    t.settleTimes(1, kT2);
    EXPECT_EQ(t.stopTime(1), kT3);
    EXPECT_EQ(t.startTime(1), kT3);
    EXPECT_FALSE(QsoStates::validPane(3));
    EXPECT_FALSE(QsoStates::validPane(-1));
}

TEST(QsoChecksTest, RefusalsNameTheFieldAndTheCause)
{
    const platform::NumberSymbols symbols{};
    const QsoCheckOptions strict{};
    // The braces follow the member order of QsoCheckFields: callsign, frequency, sent report,
    // received report, DXCC index.
    const struct
    {
        QsoCheckFields fields;
        const char *text;
    } cases[] = {
        {{"DL1ABC", "14070", "599", "579", 5}, ""},
        {{"", "14070", "599", "579", 5}, "QSO not logged: the callsign is missing"},
        {{"DL1ABC", "14070", "599", "579", 0},
         "QSO not logged: the DXCC entity is missing (\"refuse to log if missing DXCC\" is "
         "ticked, and no lookup has given one)"},
        {{"DL1ABC", "abc", "9", "579", 5},
         "QSO not logged: the QSO frequency is not a number; the sent report is not valid "
         "(\"refuse to log if nonstandard RST\" is ticked)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The whole string is compared, so clause order counts: in the last row the frequency
        // comes before the sent report although its flag index is higher.
        EXPECT_EQ(refusalText(checkQso(c.fields, strict, symbols), c.fields, strict), c.text);
    }
}

TEST(QsoChecksTest, Classifiers)
{
    // The mark alone is enough, but it must be the very first character; a leading space defeats
    // it.
    EXPECT_TRUE(IgnoreQSO("!"));
    EXPECT_FALSE(IgnoreQSO(" !x"));
    EXPECT_FALSE(IgnoreQSO(""));
    // "ABC/MM" has six characters, the shortest length accepted. The others cover letter case and
    // a single trailing digit.
    for (const char *call : {"ABC/MM", "N0CALL/MM", "n0call/mm3", "N0CALL/Mm7"})
        EXPECT_TRUE(MaritimeQSO(call)) << call;
    // One reason each: five characters only, a letter after the suffix, two digits where only one
    // is cut off, and a further suffix behind it.
    for (const char *call : {"AB/MM", "N0CALL/MMX", "N0CALL/MM12", "N0CALL/MM/P"})
        EXPECT_FALSE(MaritimeQSO(call)) << call;
    EXPECT_TRUE(AeronauticalQSO("N0CALL/AM"));
    EXPECT_FALSE(AeronauticalQSO("N0CALL/MM"));
}

TEST(QsoChecksTest, EveryFailingFieldIsFlaggedAtOnce)
{
    const platform::NumberSymbols dot;
    struct Case
    {
        const char *name;
        QsoCheckFields fields;
        QsoCheckOptions options;
        std::vector<int> flagged;
    };
    // The row the others are derived from; it must raise no flag under the default options, or the
    // failures in derived rows would prove nothing.
    const QsoCheckFields good{"N0CALL", "7.5", "599", "59+10", 5};
    // Works on a copy of good, so a change made for one row cannot leak into the next.
    const auto with = [&](auto change) {
        QsoCheckFields f = good;
        change(f);
        return f;
    };
    const QsoCheckOptions all;
    // Option braces are in the order invalid callsigns, nonstandard reports, DXCC required, so
    // {true, false, true} relaxes only the reports. The last member lists the indices expected to
    // be flagged. The rows with eight and nine characters sit on either side of the length limit.
    const Case cases[] = {
        {"all good", good, all, {}},
        {"! exempt, no entity", with([](auto &f) { f.callsign = "!x"; f.dxccPrefixIndex = 0; }),
         all, {}},
        {"maritime, no entity", with([](auto &f) { f.callsign = "N0CALL/MM"; f.dxccPrefixIndex = 0; }),
         all, {}},
        {"empty callsign", with([](auto &f) { f.callsign = ""; }), all, {0}},
        {"no entity", with([](auto &f) { f.dxccPrefixIndex = 0; }), all, {13}},
        {"no entity, not required", with([](auto &f) { f.dxccPrefixIndex = 0; }),
         {true, true, false}, {}},
        {"invalid callsign allowed", with([](auto &f) { f.callsign = "???"; }),
         {false, true, true}, {}},
        {"empty callsign always", with([](auto &f) { f.callsign = ""; }), {false, true, true}, {0}},
        {"abc frequency", with([](auto &f) { f.frequency = "abc"; }), all, {5}},
        {"empty frequency", with([](auto &f) { f.frequency = ""; }), all, {}},
        {"reports 57 05", with([](auto &f) { f.rstSent = "57"; f.rstReceived = "05"; }), all, {}},
        {"reports empty", with([](auto &f) { f.rstSent = ""; f.rstReceived = ""; }), all, {}},
        {"5NN and 5", with([](auto &f) { f.rstSent = "5NN"; f.rstReceived = "5"; }), all, {3, 4}},
        {"699 and 5A9", with([](auto &f) { f.rstSent = "699"; f.rstReceived = "5A9"; }), all, {3, 4}},
        {"nonstandard allowed, 8", with([](auto &f) { f.rstSent = "5NN 5NN!"; }),
         {true, false, true}, {}},
        {"nonstandard allowed, 9", with([](auto &f) { f.rstSent = "123456789"; }),
         {true, false, true}, {3}},
        {"all at once",
         QsoCheckFields{"N0CALL", "abc", "5NN", "699", 0}, all, {3, 4, 5, 13}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with no flag set, so the array comparison below also catches a flag raised for a
        // field the row does not list.
        FieldErrors expected{};
        for (int i : c.flagged)
            expected[std::size_t(i)] = true;
        EXPECT_EQ(checkQso(c.fields, c.options, dot), expected);
    }
}

TEST(QsoChecksTest, ReportsAndModes)
{
    EXPECT_EQ(ExpandSignalReport(7, false), "579");
    EXPECT_EQ(ExpandSignalReport(7, true), "57");
    EXPECT_EQ(ExpandSignalReport(9, false), "599");
    // The braces are sent, then received. Only the sent box is empty here, so it takes the CW half
    // of "57/579" and the received "449" stays.
    const Reports cwReceivedOnly = presetReports({"", "449"}, "57/579", "CW");
    EXPECT_EQ(cwReceivedOnly.sent, "579");
    EXPECT_EQ(cwReceivedOnly.received, "449");
    const Reports phoneBoth = presetReports({}, "57/579", "Phone");
    EXPECT_EQ(phoneBoth.sent, "57");
    EXPECT_EQ(phoneBoth.received, "57");
    const Reports kept = presetReports({"339", "449"}, "57/579", "CW");
    EXPECT_EQ(kept.sent, "339");
    EXPECT_EQ(modeName(2), "PSK63");
    EXPECT_EQ(modeName(4), "Phone");
    // Index 6 is the first one past the end of the name table.
    EXPECT_EQ(modeName(6), "");
}

} // namespace
