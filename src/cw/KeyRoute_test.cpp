/*
 * Checks which line and value a key or PTT change leads to, along with the parallel control value,
 * the radio number read from text and the characters that count as triggers. The functions take
 * plain values and return a described write, so the expected results are literals and no port is
 * opened. Most cases start from a state that can key and then change one condition, which ties the
 * result to that condition.
 */
#include "cw/KeyRoute.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

using Line = KeyWrite::Line;

// Returns a state that meets the parallel keying conditions, so a test can break one at a time. In
// the rows below, register index 0 leads to ParallelData and index 2 to ParallelControl.
KeyRouteState lpt1(int registerIndex, quint8 down, quint8 up)
{
    KeyRouteState state;
    state.keyingMode = 2;
    state.parallelSelected = true;
    state.parallelBase = 0x378;
    state.parallelUsable = true;
    state.parallelRegister = registerIndex;
    state.parallelKeyDown = down;
    state.parallelKeyUp = up;
    return state;
}

TEST(KeyRoute, EachModeKeysItsLineDownThenUp)
{
    struct Row
    {
        const char *name;
        KeyRouteState state;
        KeyWrite down, up;
    };
    KeyRouteState rts;
    rts.keyingMode = 0;
    KeyRouteState dtr;
    dtr.keyingMode = 1;
    KeyRouteState pttRts;
    pttRts.keyingMode = 7;
    pttRts.pttPortOpen = true;
    KeyRouteState pttDtr = pttRts;
    pttDtr.keyingMode = 8;
    KeyRouteState xcvr;
    xcvr.keyingMode = 3;
    xcvr.xcvrCtrlKeyingEnabled = true;
    // The key-up value need not be 0: lpt1(2, 15, 11) writes 15 for down and rests at 11. The
    // transceiver link changes line on release, where the other rows keep the line and change the
    // value.
    const Row rows[] = {
        {"CW port RTS", rts, {Line::CwPortRts, 1}, {Line::CwPortRts, 0}},
        {"CW port DTR", dtr, {Line::CwPortDtr, 1}, {Line::CwPortDtr, 0}},
        {"lpt1 signal 3", lpt1(0, 8, 0), {Line::ParallelData, 8}, {Line::ParallelData, 0}},
        {"lpt1 signal 8", lpt1(2, 15, 11), {Line::ParallelControl, 15},
         {Line::ParallelControl, 11}},
        {"PTT port RTS", pttRts, {Line::PttPortRts, 1}, {Line::PttPortRts, 0}},
        {"PTT port DTR", pttDtr, {Line::PttPortDtr, 1}, {Line::PttPortDtr, 0}},
        {"transceiver link", xcvr, {Line::XcvrCtrlKeyDown, 1}, {Line::XcvrCtrlKeyUp, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keyWrite(row.state, true), row.down);
        EXPECT_EQ(keyWrite(row.state, false), row.up);
    }
}

TEST(KeyRoute, ModesThatCannotKeyHereWriteNothing)
{
    std::vector<std::pair<const char *, KeyRouteState>> cases;
    // This state keys when left whole, so a result of None can come just from the field cleared
    // next.
    KeyRouteState noSelection = lpt1(0, 8, 0);
    noSelection.parallelSelected = false;
    cases.emplace_back("parallel without selection", noSelection);
    KeyRouteState baseZero = lpt1(0, 8, 0);
    baseZero.parallelBase = 0;
    cases.emplace_back("parallel base 0", baseZero);
    KeyRouteState refused = lpt1(0, 8, 0);
    refused.parallelUsable = false;
    cases.emplace_back("parallel port refused", refused);
    KeyRouteState pttClosed;
    pttClosed.keyingMode = 7;
    cases.emplace_back("PTT port closed", pttClosed);
    KeyRouteState xcvrDisabled;
    xcvrDisabled.keyingMode = 3;
    cases.emplace_back("option 3 disabled", xcvrDisabled);
    for (int mode : {-1, 4, 5, 6, 9}) {
        KeyRouteState other;
        other.keyingMode = mode;
        // With both ports open, None has to come from the mode number and not from a closed port.
        other.cwPortOpen = other.pttPortOpen = true;
        cases.emplace_back("other mode", other);
    }
    for (const auto &[name, state] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(keyWrite(state, true).line, Line::None);
        // Key up is checked too: a route that cannot key must not write a release either.
        EXPECT_EQ(keyWrite(state, false).line, Line::None);
    }
}

TEST(KeyRoute, ParallelControlCarriesRadioAndTransmitState)
{
    // With the first argument false the result stays at 10, whatever the radio or transmit state.
    EXPECT_EQ(parallelControlValue(false, 2, true), 10);
    EXPECT_EQ(parallelControlValue(false, 0, false), 10);
    // From the receiving value 10 of radio 0, radio 2 adds 4, giving 14, and transmitting takes
    // off 8, giving 6.
    EXPECT_EQ(parallelControlValue(true, 2, true), 6);
    EXPECT_EQ(parallelControlValue(true, 2, false), 14);
    EXPECT_EQ(parallelControlValue(true, 0, false), 10);
    EXPECT_EQ(parallelControlValue(true, 1, true), 0);
    // Radio 4 must not raise PTT while receiving: its low bits are radio 0.
    EXPECT_EQ(parallelControlValue(true, 4, false), 10);
    // Just the two low bits of the radio count, so 7 (binary 111) gives the same value as 3.
    EXPECT_EQ(parallelControlValue(true, 7, false), parallelControlValue(true, 3, false));
}

TEST(KeyRoute, RadioTextThatIsNoNumberIsRadioZero)
{
    // Negative numbers fall back to radio 0 like unreadable text, while spaces around a number are
    // accepted.
    EXPECT_EQ(radioFromText(QStringLiteral("-1")), 0);
    EXPECT_EQ(radioFromText(QStringLiteral("x")), 0);
    EXPECT_EQ(radioFromText(QString()), 0);
    EXPECT_EQ(radioFromText(QStringLiteral(" 2 ")), 2);
}

TEST(KeyRoute, TriggerCharacters)
{
    // Length matters: an empty string and two spaces are no triggers, though a single space is.
    for (const QString &text : {QString(), QStringLiteral("/"), QStringLiteral("("),
                                QStringLiteral(")"), QStringLiteral("@"), QStringLiteral("_"),
                                QStringLiteral("  "), QString(QChar(150))})
        EXPECT_FALSE(isTransmitTrigger(text)) << text.toStdString();
    // A one-character string holding code 0 is not empty and does trigger. Failures print the code
    // because some of these characters are unprintable.
    for (const QString &text : {QString(QChar(0)), QStringLiteral("~"), QStringLiteral("="),
                                QStringLiteral("`"), QStringLiteral(" "), QStringLiteral("\r"),
                                QStringLiteral("\n"), QStringLiteral("\\")})
        EXPECT_TRUE(isTransmitTrigger(text)) << int(text.at(0).unicode());
}

TEST(KeyRoute, PttLinesPerMethod)
{
    using P = PttLineWrite::Line;
    using common::PttMethod;
    EXPECT_EQ(pttWrites(PttMethod::DTR, 0, true), (std::vector<PttLineWrite>{{P::Dtr, true}}));
    EXPECT_EQ(pttWrites(PttMethod::RTS, 8, true), (std::vector<PttLineWrite>{{P::Rts, true}}));
    // Mode 7 keys on RTS of the PTT port, so PTT gets DTR alone; mode 8 is the reverse. In mode 0
    // both lines are free and are written, RTS first.
    EXPECT_EQ(pttWrites(PttMethod::RTSAndDTR, 7, true),
              (std::vector<PttLineWrite>{{P::Dtr, true}}));
    EXPECT_EQ(pttWrites(PttMethod::RTSAndDTR, 8, true),
              (std::vector<PttLineWrite>{{P::Rts, true}}));
    EXPECT_EQ(pttWrites(PttMethod::RTSAndDTR, 0, false),
              (std::vector<PttLineWrite>{{P::Rts, false}, {P::Dtr, false}}));
    EXPECT_EQ(pttWrites(PttMethod::XcvrControl, 0, true),
              (std::vector<PttLineWrite>{{P::XcvrTransmit, true}}));
    EXPECT_EQ(pttWrites(PttMethod::XcvrControl, 0, false),
              (std::vector<PttLineWrite>{{P::XcvrReceive, false}}));
    EXPECT_TRUE(pttWrites(PttMethod::None, 0, true).empty());
}

} // namespace
} // namespace cw
