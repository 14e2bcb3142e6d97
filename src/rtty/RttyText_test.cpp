/*
 * Checks the RTTY text helpers from tables of input and expected result, and the line folder by
 * feeding it coded characters and comparing the pane text its two callbacks build.
 */
#include "rtty/RttyText.h"

#include <gtest/gtest.h>

#include <vector>

namespace rtty {
namespace {

TEST(RttyText, AutoFormatBracketsAreEscapesForCodes)
{
    const struct
    {
        QString text, result;
    } rows[] = {
        {"<65>", "A"},   {"<065>", "A"}, {"<256>", ""},        {"<1a>", "1a"},
        {"<>", ">"},     {"AB<CD", "AB"}, {"<13><10>", "\r\n"}, {"<CQ> de", "CQ de"},
        {"<00000065>", "A"}, {"<99999999999>", ""},
    };
    // Leading zeros do not count as size: "<00000065>" is still 65 and gives "A", while 256 and
    // 99999999999 are above 255 and give nothing.
    for (const auto &row : rows)
        EXPECT_EQ(ExpandAutoFormatChars(row.text), row.result) << row.text.toStdString();
}

TEST(RttyText, TheDualPeakFilterShowsFromEngineVersion168)
{
    const struct
    {
        QString version;
        double number;
        bool dpf;
    } rows[] = {
        {"1.70", 1.70, true}, {"1.66", 1.66, false}, {"", 0, false},
        {"1.68", 1.68, true}, {"2.00", 2.0, true},   {"1.70b", 1.70, true},
        {"v1.9", 0, false},   {"2", 2, true},        {".", 0, false},
    };
    for (const auto &row : rows) {
        EXPECT_DOUBLE_EQ(EngineVersionNumber(row.version), row.number) << row.version.toStdString();
        EXPECT_EQ(EngineHasDPF(row.version), row.dpf) << row.version.toStdString();
    }
}

// The pane's text as the folder builds it: "|" for a line end.
QString fold(std::initializer_list<std::pair<int, bool>> input)
{
    QString pane;
    // A backspace is shown as "~", so a test can tell one that was passed on from one that was
    // dropped.
    LineFolder folder({[&pane](quint8 c) { pane += c == 8 ? QChar('~') : QChar(c); },
                       [&pane] { pane += '|'; }});
    for (const auto &[c, transmit] : input) {
        // The source goes first, so that a change of direction ends the old line before the new
        // character lands.
        folder.source(transmit);
        folder.put(quint8(c));
    }
    return pane;
}

TEST(RttyText, LineEndsFoldAndTheEchoStartsItsOwnLine)
{
    EXPECT_EQ(fold({{65, false}, {13, false}, {10, false}, {66, false}}), "A|B");
    EXPECT_EQ(fold({{13, false}, {13, false}, {67, false}}), "||C");
    EXPECT_EQ(fold({{13, false}, {8, false}, {68, false}}), "D");
    EXPECT_EQ(fold({{69, false}, {8, false}, {7, false}, {70, false}}), "E~F");
    // The flag flips before "c" and again before "e", giving two line ends without any CR or LF in
    // the input.
    EXPECT_EQ(fold({{97, false}, {98, false}, {99, true}, {100, true}, {101, false}}), "ab|cd|e");
}

} // namespace
} // namespace rtty
