/*
 * Feeds characters to a LineFolder one at a time and writes its answers as a string, so that line
 * ends and shown backspaces can be compared as plain text. One helper turns a string into
 * characters of a single text, the other runs them through a folder the caller owns. A folder
 * therefore keeps its waiting line end and current text from one run to the next: the table of
 * rules takes a new folder for each row, while the reset test relies on that carry-over.
 */
#include "display/LineFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace display {
namespace {

using Rule = LineFolder::Rule;

// One character and the text it belongs to.
struct In
{
    char character;
    qint16 text = 0;
};

// The pane as the folder builds it: "|" a line end, "~" a backspace shown.
std::string fold(LineFolder &folder, const std::vector<In> &input)
{
    std::string pane;
    for (const In &in : input) {
        // The cast keeps codes above 127 positive where char is signed; without it 0xE4 would
        // reach the folder as -28.
        const LineFolder::Shown shown = folder.put(quint8(in.character), in.text);
        if (shown.newline)
            pane += '|';
        if (shown.character)
            pane += in.character == 8 ? '~' : in.character;
    }
    return pane;
}

std::vector<In> text(const std::string &characters, qint16 source = 0)
{
    std::vector<In> input;
    for (const char c : characters)
        input.push_back({c, source});
    return input;
}

TEST(LineFolder, FoldsAsEachRuleSays)
{
    struct Case
    {
        const char *name;
        Rule rule;
        std::vector<In> input;
        const char *pane;
        // A waiting line end is not in the pane yet, so it is checked apart: "ab\r" leaves the
        // pane at "ab" and 13 here.
        qint32 pendingAfter;
    };
    // Literals such as "a\x01" "b\b" are split because a hex escape takes in the hex digits that
    // follow: joined, "\x01b" would be the one character 0x1B.
    const Case cases[] = {
        {"pair", Rule::PairLineEnds, text("ab\r\ncd"), "ab|cd", 0},
        {"reversed pair", Rule::PairLineEnds, text("ab\n\rcd"), "ab|cd", 0},
        {"lone CR", Rule::PairLineEnds, text("ab\rcd"), "ab|cd", 0},
        {"doubled", Rule::PairLineEnds, text("\r\rC"), "||C", 0},
        {"tripled", Rule::PairLineEnds, text("ab\r\r\rc"), "ab|||c", 0},
        {"waiting at the end", Rule::PairLineEnds, text("ab\r"), "ab", 13},
        {"LF waiting", Rule::PairLineEnds, text("ab\n"), "ab", 10},
        {"backspace cancels a waiting end", Rule::PairLineEnds, text("\r\bD"), "D", 0},
        {"backspace erases", Rule::PairLineEnds, text("E\b\aF"), "E~F", 0},
        {"control code dropped, backspace erases", Rule::PairLineEnds, text("a\x01" "b\b"), "ab~", 0},
        {"control code drops a waiting end", Rule::PairLineEnds, text("a\r\x01" "b"), "ab", 0},
        {"sent text on its own line", Rule::PairLineEnds,
         {{'a', 0}, {'b', 0}, {'c', 1}, {'d', 1}, {'e', 0}}, "ab|cd|e", 0},
        {"a change drops the waiting end", Rule::PairLineEnds,
         {{'r', 0}, {'\r', 0}, {'t', 1}, {'r', 0}, {'s', 0}}, "r|t|rs", 0},
        {"a change then a line end", Rule::PairLineEnds, {{'r', 0}, {'\r', 1}}, "r|", 13},
        {"chip: lone backspace shows nothing", Rule::PairLineEndsEraseAfterLineEnd,
         text("A\bB"), "AB", 0},
        {"chip: backspace after a line end erases", Rule::PairLineEndsEraseAfterLineEnd,
         text("AB\r\bC"), "AB~C", 0},
        {"chip: pairs as received text", Rule::PairLineEndsEraseAfterLineEnd,
         text("A\r\nB\r\rC"), "A|B||C", 0},
        {"each line end", Rule::EachLineEnd, text("a\r\nb\x07\b"), "a||b\x07~", 0},
        {"each line end ignores the text", Rule::EachLineEnd, {{'a', 0}, {'b', 1}}, "ab", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LineFolder folder(c.rule);
        EXPECT_EQ(fold(folder, c.input), c.pane);
        EXPECT_EQ(folder.pendingLineEnd(), c.pendingAfter);
    }
}

// A PSK pane first shows its own channel: its characters start no line, the
// echo's do, and a reset goes back to the pane's own channel.
TEST(LineFolder, StartsWithItsFirstTextAndResetsToIt)
{
    LineFolder folder(Rule::PairLineEnds, 2);
    EXPECT_EQ(fold(folder, text("ab\r", 2)), "ab");
    // The change from text 2 to 3 drops the CR still waiting and starts a line itself, hence one
    // "|" and not two.
    EXPECT_EQ(fold(folder, text("cd", 3)), "|cd");
    folder.reset();
    EXPECT_EQ(folder.pendingLineEnd(), 0);
    // Text 2 is current again; had 3 stayed, this would give "|e".
    EXPECT_EQ(fold(folder, text("e", 2)), "e");
    folder.put('\r', 2);
    folder.reset();
    EXPECT_EQ(fold(folder, text("f", 3)), "|f");
}

} // namespace
} // namespace display
