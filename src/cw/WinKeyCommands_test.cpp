/*
 * Pins down the bytes that the command builders give and the way replies, text and pieces are
 * read, without a chip or a port. The text tests run tables of cases through keyed(), entry() and
 * pieceLength(), while the reply and settings tests compare single values at the edges of their
 * ranges. Commands are compared as hex text, so an expected string can be read byte by byte. The
 * version passed in matters, because some cases give other bytes or echo counts on either side of
 * a version limit.
 */
#include "cw/WinKeyCommands.h"

#include <gtest/gtest.h>

namespace {

namespace wk = cw::WinKeyCommands;

// Upper-case pairs with a space between them, so a merged pair reads "1B 4B 4E"; no bytes give an
// empty string.
std::string hex(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

TEST(WinKeyText, EachCharacterBecomesItsChipBytesAndEchoes)
{
    struct Case
    {
        quint8 code;
        int version;
        const char *bytes;
        int echoes;
    };
    // The pairs with two versions mark limits: "@" becomes two merged letters at version 7 and is
    // sent as itself at 8, and a space is sent at both 4 and 5 but counts as an echo only from 5.
    const Case cases[] = {
        {'(', 23, "1B 4B 4E", 2},  {';', 23, "1B 4B 52", 2}, {':', 23, "1B 4F 53", 2},
        {'\'', 23, "1B 57 47", 2}, {'_', 23, "1B 55 4B", 2}, {'!', 23, "1B 53 4E", 2},
        {'#', 23, "1B 52 44", 2},  {'%', 23, "1B 4B 41", 2}, {'`', 23, "1B 48 48", 2},
        {'@', 7, "1B 41 43", 2},   {'@', 8, "40", 1},        {' ', 4, "20", 0},
        {' ', 5, "20", 1},         {0xE9, 23, "1B 49 44", 2}, {0xD1, 23, "1B 47 4D", 2},
        {0xDC, 23, "1B 49 4D", 2}, {0xE5, 23, "1B 57 41", 2}, {0xF8, 23, "1B 4D 4E", 2},
        {'a', 23, "41", 1},        {'|', 23, "7C", 0},        {0x08, 23, "08", 0},
        {0x00, 23, "", 0},         {0x05, 23, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.code));
        SCOPED_TRACE(c.version);
        const wk::Keyed keyed = wk::keyed(c.code, c.version);
        EXPECT_EQ(hex(keyed.bytes), c.bytes);
        EXPECT_EQ(keyed.echoes, c.echoes);
    }
}

TEST(WinKeyText, EnteredCharactersAreSubstituted)
{
    const std::pair<char, const char *> cases[] = {
        {'\\', "+"}, {'*', ">"}, {']', ">"}, {'&', "["}, {'^', "K"},
        {'~', ""},   {'{', ""},  {'}', ""},  {'a', "a"}, {'+', "+"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(wk::entry(quint8(in)), QByteArray(out)) << in;
}

TEST(WinKeyText, PiecesAreWordsOrCharactersAndKeepASpeedChangeWhole)
{
    const QByteArray thirty(30, 'A');
    // The speed code is byte 24 and its speed, 14 hex or 20, is byte 25, so a cut at 24 would part
    // them. The literal is split before "BB" because a hex escape would otherwise take in the
    // following B's.
    const QByteArray speedAt24 = QByteArray(23, 'A') + "\x1C\x14" + "BB ";
    struct Case
    {
        const char *name;
        QByteArray buffer;
        bool wordMode;
        qsizetype length;
    };
    const Case cases[] = {
        {"no word end yet", "AB", true, 0},
        {"a word", "AB CD ", true, 3},
        {"\">\" ends nothing", "A>B", true, 0},
        {"\"+\" ends a word", "A+B", true, 2},
        {"a word end in NUL", QByteArray("AB\0", 3), true, 3},
        {"thirty letters and a space", thirty + ' ', true, 24},
        {"a speed change at the 24th", speedAt24, true, 25},
        {"character", "AB", false, 1},
        {"speed change", "\x1C\x14" "A", false, 2},
        {"empty", "", false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wk::pieceLength(c.buffer, c.wordMode), c.length) << c.name;
}

TEST(WinKeyReplies, EachByteIsClassifiedByItsValue)
{
    EXPECT_EQ(wk::replyClass(0x00), wk::Reply::Echo);
    EXPECT_EQ(wk::replyClass(0x7F), wk::Reply::Echo);
    EXPECT_EQ(wk::replyClass(0x80), wk::Reply::SpeedPot);
    EXPECT_EQ(wk::replyClass(0xBF), wk::Reply::SpeedPot);
    EXPECT_EQ(wk::replyClass(0xC0), wk::Reply::Status);
    EXPECT_EQ(wk::replyClass(0xFF), wk::Reply::Status);
    for (quint8 full : {0xC1, 0xE0})
        EXPECT_TRUE(wk::twoThirdsFull(full)) << int(full);
    EXPECT_FALSE(wk::twoThirdsFull(0xC0));
    EXPECT_TRUE(wk::breakIn(0xC2));
    EXPECT_FALSE(wk::busy(0xC2));
    EXPECT_TRUE(wk::busy(0xC4));
    // 8F carries 15 in its low bits; with a minimum of 10 that makes 25.
    EXPECT_EQ(wk::speedPotWpm(0x8F, 10), 25);
}

TEST(WinKeyCommandsTable, ModePinsPotPttWeightAndSidetone)
{
    wk::PaddleMode paddle;
    paddle.echoBack = true;
    paddle.mode = 1;
    paddle.autospace = true;
    EXPECT_EQ(hex(wk::paddleMode(paddle)), "0E 56");
    paddle.shortWordSpace = true;
    EXPECT_EQ(hex(wk::paddleMode(paddle)), "0E 57");

    wk::PinConfig pins;
    pins.port1 = pins.port2 = true;
    pins.hangTime = "8";
    pins.ultimaticPriority = "DIT";
    EXPECT_EQ(hex(wk::pinConfig(pins, 20)), "09 BD");
    EXPECT_EQ(hex(wk::pinConfig(pins, 19)), "09 05");
    pins.ptt = false;
    pins.sidetone = true;
    EXPECT_EQ(hex(wk::pinConfig(pins, 20)), "09 BE");
    EXPECT_EQ(hex(wk::pinConfig(pins, 19)), "09 06");

    // 20 to 30 goes out as minimum 14 hex and range 0A. With the ends swapped the maximum is
    // raised to the minimum, which leaves a range of 0.
    EXPECT_EQ(hex(wk::speedPot("20", "30", false)), "05 14 0A 7F");
    EXPECT_EQ(hex(wk::speedPot("30", "20", false)), "05 1E 00 7F");
    EXPECT_EQ(hex(wk::pttTimes("0", "1")), "04 00 01");
    // 2500 ms is 250 units, FA hex; 95 ms is 9.5 units and rounds up to 10.
    EXPECT_EQ(hex(wk::pttTimes("2500", "95")), "04 FA 0A");
    // 1.5 / 3 x 150 is 75, 4B hex; 3 / 1 x 150 is 450 and is held to 90, 5A hex.
    EXPECT_EQ(hex(wk::weight(wk::chipWeight("1.5", "3"))), "03 4B");
    EXPECT_EQ(hex(wk::weight(wk::chipWeight("3", "1"))), "03 5A");
    EXPECT_EQ(hex(wk::sidetone(4, true, 19)), "01 05");
    EXPECT_EQ(hex(wk::sidetone(4, true, 20)), "01 85");
    EXPECT_EQ(hex(wk::hostOpen()), "00 02");
    EXPECT_EQ(hex(wk::echoTest()), "00 04 57");
}

} // namespace
