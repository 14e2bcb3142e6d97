/*
 * Checks the slot arithmetic and the texts built from it against literal tables. The expected
 * numbers are written out rather than taken from the shared constants, so a changed offset or slot
 * count fails here. The button and slot conversions are also run against each other over both
 * banks, which catches a change made in one direction only.
 */
#include "macros/MacroSlots.h"

#include <gtest/gtest.h>

namespace {

using namespace macros;

TEST(MacroSlots, KeyNames)
{
    // The cases sit on both sides of each boundary in the numbering: 7 and 8, 15 and 16, 23 and
    // 24, 31 and 32, 35 and 36.
    const std::pair<int, const char *> cases[] = {
        {0, "F5"},           {7, "F12"},          {8, "ALT F5"},
        {15, "ALT F12"},     {16, "SHIFT F5"},    {23, "SHIFT F12"},
        {24, "ALT SHIFT F5"}, {31, "ALT SHIFT F12"}, {32, "PSK startup"},
        {33, "RTTY startup"}, {34, "CW startup"},   {35, "Phone startup"},
        {-1, ""},            {36, ""},
    };
    for (const auto &[slot, name] : cases)
        EXPECT_EQ(MacroName(slot), QString::fromLatin1(name)) << slot;
    EXPECT_EQ(GetMacroCount(), 32);
}

TEST(MacroSlots, StartupDefaultsAndColors)
{
    EXPECT_EQ(startupDefault(32), "<macrobank: 1><loadmacrobank: psk sample.txt>");
    EXPECT_EQ(startupDefault(33), "<macrobank: 1><loadmacrobank: rtty sample.txt>");
    EXPECT_EQ(startupDefault(34), "<macrobank: 1><loadmacrobank: cw sample.txt>");
    // Slot 35 is a start-up slot without a sample bank; slot 0 is a function key.
    EXPECT_EQ(startupDefault(35), "");
    EXPECT_EQ(startupDefault(0), "");
    // Both ends of the plain colour range, then system colours 15 and 0 in their negative form.
    for (const qint64 good : {0LL, 16711680LL, 0xFFFFFFLL, -2147483633LL, -2147483648LL})
        EXPECT_TRUE(isStoredColor(good)) << good;
    // -1 lies between the two ranges, 0x1000000 is one past the plain colours, and -2147483623
    // would be system colour 25.
    for (const qint64 bad : {-1LL, 0x1000000LL, 2147483647LL, -2147483623LL})
        EXPECT_FALSE(isStoredColor(bad)) << bad;
}

// Every function-key slot sits on exactly one button of exactly one bank,
// and the two directions agree.
TEST(MacroSlots, ButtonsAndSlotsAgree)
{
    for (int button = 0; button < 16; ++button) {
        for (const bool alt : {false, true}) {
            const int slot = slotForButton(button, alt);
            EXPECT_EQ(bankOfSlot(slot), alt ? 2 : 1) << button;
            EXPECT_EQ(buttonForSlot(slot, alt), button);
            // With the other bank displayed the same slot must be on no button.
            EXPECT_EQ(buttonForSlot(slot, !alt), -1);
        }
    }
    EXPECT_EQ(slotForButton(0, true), 8);
    EXPECT_EQ(slotForButton(8, false), 16);
    EXPECT_EQ(slotForButton(8, true), 24);
    EXPECT_EQ(slotForButton(16, false), -1);
    EXPECT_EQ(buttonForSlot(20, false), 12);
    EXPECT_EQ(buttonForSlot(10, true), 2);
    // Bank 0 numbers: the first and last start-up slots and the values just outside the table.
    for (const int slot : {-1, 32, 35, 36}) {
        EXPECT_EQ(buttonForSlot(slot, false), -1);
        EXPECT_EQ(buttonForSlot(slot, true), -1);
    }
}

// Labels count by button and bank where MacroName() counts by slot: button 8 with Alt is slot 24,
// "alt sh F5" here and "ALT SHIFT F5" there.
TEST(MacroSlots, KeyLabels)
{
    EXPECT_EQ(keyLabel(0, false), "F5");
    EXPECT_EQ(keyLabel(7, false), "F12");
    EXPECT_EQ(keyLabel(8, false), "sh F5");
    EXPECT_EQ(keyLabel(15, false), "sh F12");
    EXPECT_EQ(keyLabel(0, true), "alt F5");
    EXPECT_EQ(keyLabel(7, true), "alt F12");
    EXPECT_EQ(keyLabel(8, true), "alt sh F5");
    EXPECT_EQ(keyLabel(15, true), "alt sh F12");
    EXPECT_EQ(keyLabel(16, true), "");
}

TEST(MacroSlots, BankFileOrder)
{
    // Each bank is two separate runs of eight, because the other bank's plain slots lie between
    // its plain and Shift slots.
    const std::array<int, 16> bank1{0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23};
    const std::array<int, 16> bank2{8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31};
    EXPECT_EQ(bankFileOrder(1), bank1);
    EXPECT_EQ(bankFileOrder(2), bank2);
}

TEST(MacroSlots, Captions)
{
    EXPECT_EQ(bankFrameCaption(2, {}, false), "Macro bank 2");
    EXPECT_EQ(bankFrameCaption(1, "/d/contest.txt", true),
              "Macro bank 1: /d/contest.txt (modified)");
    // Covers a double extension, a leading dot, no extension and a backslash path, which must be
    // split on every platform.
    const std::tuple<const char *, bool, const char *> cases[] = {
        {"/d/contest.txt", true, "Macros: contest (modified)"},
        {"/d/my.bank.txt", false, "Macros: my.bank"},
        {"/d/.hidden", false, "Macros: .hidden"},
        {"/d/plain", false, "Macros: plain"},
        {"C:\\d\\win.txt", false, "Macros: win"},
    };
    for (const auto &[file, modified, caption] : cases)
        EXPECT_EQ(macroFrameCaption(QString::fromLatin1(file), modified),
                  QString::fromLatin1(caption))
            << file;
}

} // namespace
