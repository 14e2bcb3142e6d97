// The transmit ring and the keyboard window's keys.
#include "decoder/DecoderSettings.h"
#include "decoder/FakeDecoderOutput.h"
#include "decoder/FakeTransmitters.h"
#include "decoder/TxKeyboard.h"
#include "decoder/TxRing.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace decoder {
namespace {

// Runs through the whole range of 256 input values. Results of 32 and up are figures codes: '1'
// gives 40, which is code 8 sent in figures case.
TEST(AsciiToBaudot, EveryCode)
{
    // The codes of 32..95 in order; the rest follow the rules around them.
    const int table[64] = {27, 50, 58, 43, 54, 127, 37, 52, 48, 45, 127, 46, 51, 60, 35, 34,
                           41, 40, 44, 62, 53, 47, 42, 56, 57, 39, 49, 127, 127, 33, 127, 38,
                           127, 28, 6, 17, 22, 30, 18, 5, 11, 25, 20, 16, 13, 3, 19, 7,
                           9, 8, 21, 26, 15, 24, 1, 12, 2, 10, 14, 127, 127, 127, 127, 0};
    // A small letter takes the entry of its capital: 'a' is 97, so the index is 97 - 97 + 65 - 32
    // = 33 and the code 28, as for 'A'.
    for (int c = 0; c < 256; ++c) {
        int expected = 127;
        if (c == 10)
            expected = 29;
        else if (c == 13)
            expected = 23;
        else if (c >= 32 && c <= 95)
            expected = table[c - 32];
        else if (c >= 'a' && c <= 'z')
            expected = table[c - 'a' + 'A' - 32];
        EXPECT_EQ(AsciiToBaudot(static_cast<unsigned char>(c)), expected) << c;
    }
}

// Declaration order counts: the keyboard is built on state, output and tx and must come after
// them, and ring refers to the ring that the keyboard hands out. Keys and direct ring commands
// therefore act on the same buffer.
class Ring : public ::testing::Test
{
protected:
    DecoderState state;
    FakeDecoderOutput output;
    RecordingTransmitters tx;
    TxKeyboard keyboard{state, output, tx};
    TxRing &ring = keyboard.ring();

    // Sends the text key by key through the window procedure, so brace commands and control keys
    // take effect instead of being stored. The text ends at its first zero byte.
    void type(const char *text)
    {
        for (const char *p = text; *p; ++p)
            keyboard.WndTXProc(static_cast<unsigned char>(*p));
    }
    // Takes n codes as a transmitter would, one per call. A shift uses up a call of its own, so a
    // character that needs one takes two, and an empty ring gives idle codes while Transmitting is
    // 1.
    std::vector<int> codes(int n)
    {
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            out.push_back(ring.TXBufferCommand(0, TxRing::kNextCode));
        return out;
    }
    QString echoed() const { return output.text(); }
};

TEST_F(Ring, ShiftsAreWorkedOutAndEchoed)
{
    state.run.Transmitting = 1;
    ring.TXBufferCommand('_', TxRing::kStore);
    EXPECT_EQ(codes(2), (std::vector<int>{0, 0})) << "the start's letters shift, then _";
    EXPECT_EQ(echoed(), "_");

    output.clear();
    ring.TXBufferCommand('1', TxRing::kStore);
    ring.TXBufferCommand(' ', TxRing::kStore);
    ring.TXBufferCommand('2', TxRing::kStore);
    // The blank goes out in figures case without a letters shift, yet the figures shift is sent
    // again after it: 4 and 8 for the 1, 27 for the blank, 4 and 12 for the 2.
    EXPECT_EQ(codes(5), (std::vector<int>{4, 8, 27, 4, 12}));
    EXPECT_EQ(echoed(), "1 2");

    output.clear();
    ring.TXBufferCommand('A', TxRing::kStore);
    ring.StoreDirect('\r');
    EXPECT_EQ(codes(3), (std::vector<int>{0, 28, 23})) << "figures case: A preceded by LTRS";
    ring.TXBufferCommand('3', TxRing::kStore);
    ring.StoreDirect('\r');
    EXPECT_EQ(codes(4), (std::vector<int>{4, 30, 0, 23})) << "CR preceded by LTRS";

    output.clear();
    EXPECT_EQ(codes(2), (std::vector<int>{0, 0})) << "idle in letters";
    ring.TXBufferCommand('9', TxRing::kStore);
    codes(2);
    EXPECT_EQ(codes(2), (std::vector<int>{4, 4})) << "idle in figures";
    EXPECT_EQ(echoed(), "9");
}

TEST_F(Ring, StopWithAnEmptyRingEndsWithLetters)
{
    state.run.Transmitting = 1;
    // Uses up the letters shift owed at the start, so that the next code comes from the stop
    // request alone.
    codes(1);
    state.run.Transmitting = 4;
    EXPECT_EQ(codes(1), std::vector<int>{0});
    EXPECT_EQ(state.run.Transmitting.load(), 5);
    EXPECT_EQ(ring.ShiftState(), TxRing::kStart);
}

// The abort comes after the figures shift went out but before the 1 did. The 1 must be gone
// afterwards and the shifts must begin anew: 0 for the start, 4 for figures, 12 for the 2.
TEST_F(Ring, AbortInFiguresCaseStartsTheNextWithLetters)
{
    type("1");
    type("\x14"); // Ctrl-T
    EXPECT_EQ(codes(2), (std::vector<int>{0, 4}));
    EXPECT_EQ(ring.ShiftState(), TxRing::kFigures);
    type("\x1b");
    EXPECT_EQ(state.run.Transmitting.load(), 0);
    type("2");
    type("\x14");
    EXPECT_EQ(codes(3), (std::vector<int>{0, 4, 12}));
}

TEST_F(Ring, FullRingAndWrapping)
{
    // One slot stays unused: 49999 characters fit in 50000 slots, and the next is refused with 127
    // and one message.
    for (int i = 0; i < TxRing::kSlots - 1; ++i)
        ASSERT_EQ(ring.TXBufferCommand(i % 2 ? 'A' : 'B', TxRing::kStore), 0) << i;
    EXPECT_TRUE(output.messages().isEmpty());
    EXPECT_EQ(ring.TXBufferCommand('C', TxRing::kStore), 127);
    ASSERT_EQ(output.messages().size(), 1);
    EXPECT_EQ(output.messages().front().text, "TX Keyboard Buffer Full\nCharacter lost");
    EXPECT_EQ(ring.waiting(), TxRing::kSlots - 1);

    // Backspace across both ends of the slots.
    for (const int slot : {TxRing::kSlots - 1, 0}) {
        // With slot 49999 the A fills the last slot and the next place is 0, so the backspace has
        // to step back over the seam. The second backspace meets an empty ring and must leave it
        // alone; the B shows that the indices still agree.
        ring.placeIndices(slot);
        type("A");
        EXPECT_EQ(ring.waiting(), 1);
        type("\b");
        EXPECT_EQ(ring.waiting(), 0);
        type("\b");
        EXPECT_EQ(ring.waiting(), 0);
        type("B");
        EXPECT_EQ(ring.contents(), "B") << slot;
        type("\b");
    }
}

TEST_F(Ring, WhatIsStored)
{
    struct Row
    {
        const char *typed;
        const char *stored;
    };
    const Row rows[] = {
        {"  ", " "},                // two blanks store one
        {" \x01 ", "  "},           // a control character between them counts
        {"ab%`*", "AB"},            // upper-cased; no code, nothing stored
        {"\r", "\r\n"},             // Enter
        {"{CR}x", "\rX"},           // brace CR: CR alone
        {"{C}y", "Y"},              // brace C: nothing
        {"{\x1b}z", "Z"},           // ESC inside the brace is part of it
        {"{ABCDEFGHIJK", "K"},      // the tenth ends the command and is lost
        {"\n", "\n"},               // Ctrl-J is stored
    };
    for (const Row &row : rows) {
        ring.TXBufferCommand(0, TxRing::kClear);
        type("x\b"); // the last character offered is no longer a blank
        type(row.typed);
        EXPECT_EQ(ring.contents(), QByteArray(row.stored)) << row.typed;
    }
    EXPECT_EQ(state.run.Transmitting.load(), 0) << "the ESC in the brace did nothing";
}

TEST_F(Ring, ToggleAndAbortByMode)
{
    struct Row
    {
        int mode;
        QStringList startCalls;
        QStringList abortCalls;
    };
    const Row rows[] = {
        {TxModes::Afsk, {"Prime"}, {"PttOff", "ResetOutput"}},
        {TxModes::PseudoFsk, {"Prime"}, {"PttOff", "ResetOutput"}},
        {TxModes::Fsk, {"StartFskKeyingThread"}, {"PttOff"}},
        {TxModes::TinyFsk, {"StartTinyFskTXThread"}, {"PttOff"}},
    };
    for (const Row &row : rows) {
        state.settings.TxMode = row.mode;
        tx.clear();
        output.clear();
        type("AB\x14");
        EXPECT_EQ(state.run.Transmitting.load(), 1);
        EXPECT_EQ(tx.calls(), row.startCalls) << row.mode;
        type("\x14");
        EXPECT_EQ(state.run.Transmitting.load(), 4) << "a second Ctrl-T asks for the stop";
        // Drops the start calls, so the list compared below holds what the abort alone set off.
        tx.clear();
        type("\x1b");
        EXPECT_EQ(state.run.Transmitting.load(), 0);
        EXPECT_EQ(ring.waiting(), 0);
        EXPECT_EQ(tx.calls(), row.abortCalls) << row.mode;
        ASSERT_EQ(output.posts(0x8004).size(), 2);
        EXPECT_EQ(output.posts(0x8004)[0].value, 1);
        EXPECT_EQ(output.posts(0x8004)[1].value, 0);
    }
    tx.clear();
    type("\x1b");
    EXPECT_TRUE(tx.calls().isEmpty()) << "ESC while idle does nothing";
}

TEST_F(Ring, BraceCommandsPostTheToggle)
{
    type("{R}");
    type("{T}");
    // 20 is the code of Ctrl-T: the brace commands post the key instead of toggling at once, so
    // the test sets Transmitting by hand for the busy case.
    EXPECT_EQ(output.keysAndCommands(), (QList<int>{20, 20}));
    state.run.Transmitting = 1;
    type("{T}");
    EXPECT_EQ(output.keysAndCommands().size(), 2) << "T only while idle";
}

TEST_F(Ring, TestTextIsStoredAsWrittenAndNeverThroughALink)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("callsigns duals.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("k1abc\r\nW2  XYZ");
    file.close();

    const QString link = dir.filePath("link.txt");
    ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_FALSE(ring.LoadTestText(link));
    EXPECT_EQ(ring.waiting(), 0);
    EXPECT_FALSE(ring.LoadTestText(dir.path())) << "not a regular file";

    keyboard.setTestTextPath(path);
    type("\x16"); // Ctrl-V
    // Has to come before the ring is read, since the loading may still be going on when the key
    // returns. The text keeps its case, loses the CR and has its two blanks made one.
    keyboard.joinLoader();
    EXPECT_EQ(ring.contents(), "k1abc\nW2 XYZ");
    state.run.Transmitting = 1;
    // Nine codes are six characters and three shifts: letters at the start, figures before the 1,
    // letters again before the a.
    codes(9);
    EXPECT_EQ(echoed(), "k1abc\n");
}

} // namespace
} // namespace decoder
