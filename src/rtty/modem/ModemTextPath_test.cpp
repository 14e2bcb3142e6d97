/*
 * Checks the echo counting of ModemTextPath and the functions that build modem commands and
 * waiting times. The counting tests play both sides, reporting sent bytes with counted() and
 * feeding echoes to take(). The command tests compare complete results, so an extra, missing or
 * misplaced step fails as well.
 */
#include "rtty/modem/ModemTextPath.h"

#include <gtest/gtest.h>

namespace rtty {
namespace {

TEST(ModemTextPath, EchoesAreCountedOnlyWhileTransmittingOrStopping)
{
    ModemTextPath path;
    // Received before any transmission, so it must not push the count below zero.
    path.take('x');
    EXPECT_EQ(path.outstanding(), 0);
    // Counted before beginTransmit, which must keep them: the three echoes below are what brings
    // the count back to zero.
    for (int i = 0; i < 3; ++i)
        path.counted();
    path.beginTransmit(0);
    path.setStopPending(true);
    EXPECT_FALSE(path.take('a').echoesDone);
    EXPECT_FALSE(path.take('\r').echoesDone); // line ends count too
    EXPECT_TRUE(path.take('c').echoesDone);
    path.endTransmit();
    EXPECT_FALSE(path.stopPending());
    // After the end the state is receive again, so a late character is neither counted nor
    // reported as the last echo.
    EXPECT_FALSE(path.take('d').echoesDone);
    EXPECT_EQ(path.outstanding(), 0);
}

TEST(ModemTextPath, InCwTheStartsCrLfPairsAreNotCounted)
{
    ModemTextPath path;
    path.setInCW(true);
    path.counted();
    path.counted();
    path.beginTransmit(1);
    // The CR alone changes nothing; the LF after it completes the pair. Both leave the two owed
    // echoes untouched, and only the "a" that follows pays one off.
    path.take('\r');
    path.take('\n');
    EXPECT_EQ(path.initialCRLFPairs(), 0);
    EXPECT_EQ(path.outstanding(), 2);
    path.take('a');
    EXPECT_EQ(path.outstanding(), 1);
    EXPECT_EQ(path.cwEchoText(), "a\n\r"); // newest first
}

TEST(ModemTextPath, TheCountStopsAtItsLimit)
{
    ModemTextPath path;
    // counted() does not test the limit itself, so the loop can reach it exactly; canCount() is
    // what a sender has to ask beforehand.
    for (int i = 0; i < ModemTextPath::kMaxOutstanding; ++i)
        path.counted();
    EXPECT_FALSE(path.canCount());
}

TEST(ModemCommands, CwSpeedEntriesRoundToFives)
{
    // The pairs 7 and 12, and 17 and 22, lie half-way between entries after rounding up by 2.5,
    // and show the even rule going both ways. The -5 only marks a result below zero, which the
    // check turns into -1.
    const std::pair<int, int> cases[] = {{7, 10}, {12, 10}, {13, 15}, {16, 15}, {17, 20},
                                         {22, 20}, {27, 30}, {53, 50}, {0, 0}, {-3, 0},
                                         {-8, -5}};
    for (const auto &[wpm, entry] : cases)
        EXPECT_EQ(modemCWSpeedEntry(wpm), entry < 0 ? -1 : entry) << wpm;
    // The speed is padded to two digits and, unlike the table entry, not rounded to fives: 7 stays
    // 07. Above the limit, 53 is sent as 50.
    EXPECT_EQ(kamCWSpeedCommand(7), QString("\x03X\rCW 07\r"));
    EXPECT_EQ(kamCWSpeedCommand(53), QString("\x03X\rCW 50\r"));
}

TEST(ModemCommands, TheResetWritesItsCommandsAroundThePause)
{
    ModemModel model;
    model.commands[ModemSlot::InitCmd] = "i";
    model.commands[ModemSlot::RttyCmd] = "r";
    model.commands[ModemSlot::RttyDelayedCmd] = "d";
    model.commands[ModemSlot::CwCmd] = "c";
    model.commands[ModemSlot::CwDelayedCmd] = "cd";
    const ModemResetTail tail{"rx", "tx", "us", "sp", "sh"};
    const std::vector<ModemStep> tailSteps = {{"rx"}, {"tx"}, {"us"}, {"sp"}, {"sh"}};

    struct Case
    {
        const char *delay;
        int pause;
    };
    // Only "250" is a usable pause. The other three texts must leave out the pause step while "d"
    // is still sent.
    for (const Case &c : {Case{"250", 250}, Case{"0", 0}, Case{"9000", 0}, Case{"abc", 0}}) {
        SCOPED_TRACE(c.delay);
        model.commands[ModemSlot::RttyCmdDelay] = c.delay;
        std::vector<ModemStep> expected = {{"i"}, {"r"}};
        if (c.pause)
            expected.push_back({"", c.pause});
        expected.push_back({"d"});
        expected.insert(expected.end(), tailSteps.begin(), tailSteps.end());
        EXPECT_EQ(modemResetSteps(model, false, tail), expected);
    }
    // An empty key is a different case from a bad one: the fixed 100 ms pause appears and "d" is
    // missing, although its slot is still filled.
    model.commands[ModemSlot::RttyCmdDelay] = "";
    std::vector<ModemStep> expected = {{"i"}, {"r"}, {"", 100}};
    expected.insert(expected.end(), tailSteps.begin(), tailSteps.end());
    EXPECT_EQ(modemResetSteps(model, false, tail), expected);

    // In CW the sequence stops after the delayed command, so none of the tail's RTTY commands may
    // appear even though the tail is passed in.
    model.commands[ModemSlot::CwCmdDelay] = "40";
    EXPECT_EQ(modemResetSteps(model, true, tail),
              (std::vector<ModemStep>{{"i"}, {"c"}, {"", 40}, {"cd"}}));
}

TEST(ModemCommands, HeldTextKeepsItsFirstCharacterAgainstABackspace)
{
    QString held;
    bufferHeldText(held, "ab\b");
    EXPECT_EQ(held, "a");
    held.clear();
    bufferHeldText(held, "a");
    // The backspace comes in a call of its own, which shows that the rule depends on what is held
    // and not on the text just passed.
    bufferHeldText(held, "\b");
    EXPECT_EQ(held, "a");
}

TEST(ModemTextPath, TheEchoWaitCoversWhatIsOwedAndThreeCharactersMore)
{
    struct Case
    {
        int outstanding;
        bool cw;
        const char *speed;
        int ms;
    };
    // The expected times are rounded up: 13 characters at 45.45 baud come to 2288.2 ms, hence
    // 2289. An empty or unreadable speed must give the same result as the default speed.
    const Case cases[] = {
        {0, false, "45", 534},       // 3 x 8 bits at 45 Bd
        {10, false, "45.45", 2289},  // 13 x 176 ms
        {10, false, "", 2289},       // no speed entry: 45.45 Bd
        {10, false, "fast", 2289},
        {10, false, "100 baud", 1040},
        {-2, false, "50", 480},      // nothing owed counts as nothing
        {1, true, "20", 5280},       // 4 x 22 units of 60 ms
        {1, true, "", 21120},        // no WPM: 5 WPM
    };
    for (const Case &c : cases)
        EXPECT_EQ(modemEchoWaitMs(c.outstanding, c.cw, QString::fromLatin1(c.speed)), c.ms)
            << c.outstanding << " " << c.cw << " " << c.speed;
}

} // namespace
} // namespace rtty
