/*
 * Checks which names count as defined and how they sit in the 64-byte slots, using a zeroed buffer
 * in place of the shared block. The limits are probed from both sides: the longest name, a field
 * without a NUL, and slot numbers just outside the table.
 */
#include "rtty/engine/ProfileNames.h"
#include "rtty/protocol/EngineProtocol.h"

#include <gtest/gtest.h>
#include <vector>

namespace rtty {
namespace {

namespace Block = rttyengine::Block;

std::vector<unsigned char> blankBlock()
{
    return std::vector<unsigned char>(Block::kBytes, 0);
}

TEST(ProfileNames, OnlyNamedSlotsNotStartingWithABracketAreListed)
{
    // Only the very first character decides: " <x" and "a<b" are names although they contain the
    // bracket.
    const struct
    {
        QString name;
        bool defined;
        QString editor;
    } rows[] = {
        {"Contest", true, "Contest"}, {"", false, "<undefined 3>"}, {"<x", false, "<undefined 3>"},
        {" <x", true, " <x"},         {"a<b", true, "a<b"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(ProfileNames::IsDefined(row.name), row.defined) << row.name.toStdString();
        EXPECT_EQ(ProfileNames::EditorText(3, row.name), row.editor) << row.name.toStdString();
    }

    std::vector<unsigned char> block = blankBlock();
    ProfileNames::Write(block.data(), 0, "Fast");
    // Slot 3 is written but must not be listed. The entries keep their own slot numbers, 0 and 15,
    // rather than being renumbered.
    ProfileNames::Write(block.data(), 3, "<x");
    ProfileNames::Write(block.data(), 15, "Last");
    const std::vector<ProfileNames::Entry> listed = ProfileNames::Listed(block.data());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].slot, 0);
    EXPECT_EQ(listed[0].name, "Fast");
    EXPECT_EQ(listed[1].slot, 15);
    EXPECT_EQ(listed[1].name, "Last");
}

TEST(ProfileNames, AStoreWritesAtMost63TrimmedCharactersAndOneNul)
{
    std::vector<unsigned char> block = blankBlock();
    const std::size_t slot3 = Block::profileName(3);
    // A longer name before: the bytes after the new NUL stay as they were.
    ProfileNames::Write(block.data(), 3, "ABCDEFGH");
    // The trimmed "xy" covers A and B and its NUL covers C, so offset 3 still holds the D of the
    // longer name.
    ProfileNames::Write(block.data(), 3, "  xy  ");
    EXPECT_EQ(ProfileNames::Read(block.data(), 3), "xy");
    EXPECT_EQ(block[slot3 + 2], 0);
    EXPECT_EQ(block[slot3 + 3], 'D');

    // Of 70 characters 63 are kept at offsets 0 to 62, the NUL is at 63, and offset 64 already
    // belongs to slot 5.
    const QString seventy(70, QLatin1Char('n'));
    ProfileNames::Write(block.data(), 4, seventy);
    const std::size_t slot4 = Block::profileName(4);
    EXPECT_EQ(block[slot4 + 62], 'n');
    EXPECT_EQ(block[slot4 + 63], 0);
    EXPECT_EQ(block[slot4 + 64], 0) << "slot 5 untouched";
    EXPECT_EQ(ProfileNames::Read(block.data(), 4), QString(63, QLatin1Char('n')));

    // A full field of the engine's without its NUL is read to the field's end only.
    std::fill_n(block.begin() + std::ptrdiff_t(Block::profileName(6)), 128, 'z');
    // The 128 bytes cover slots 6 and 7, so there is no NUL in either to stop a read that runs on.
    EXPECT_EQ(ProfileNames::Read(block.data(), 6).size(), 63);

    // Slots outside the table are neither written nor read.
    const std::vector<unsigned char> before = block;
    // 16 is the first number past the table and -1 the last before it; comparing the whole block
    // would show a stray write anywhere in it.
    ProfileNames::Write(block.data(), 16, "out");
    ProfileNames::Write(block.data(), -1, "out");
    EXPECT_EQ(block, before);
    EXPECT_EQ(ProfileNames::Read(block.data(), 16), "");
    // Without a block each slot reads as an empty name, so nothing is listed.
    EXPECT_TRUE(ProfileNames::Listed(nullptr).empty());
}

} // namespace
} // namespace rtty
