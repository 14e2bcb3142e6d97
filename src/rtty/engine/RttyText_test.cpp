/*
 * Checks both text conversions with tables of input and expected result, including malformed
 * brackets and version texts that are not plain numbers.
 */
#include "rtty/engine/RttyText.h"

#include <gtest/gtest.h>

#include <vector>

namespace rtty {
namespace {

TEST(RttyText, AutoFormatBracketsAreEscapesForCodes)
{
    // Leading zeros do not count towards the size of a code, so "<00000065>" is still "A". "<256>"
    // is just too large and gives nothing, and "<1a>" is a word because of its letter.
    const struct
    {
        QString text, result;
    } rows[] = {
        {"<65>", "A"},   {"<065>", "A"}, {"<256>", ""},        {"<1a>", "1a"},
        {"<>", ">"},     {"AB<CD", "AB"}, {"<13><10>", "\r\n"}, {"<CQ> de", "CQ de"},
        {"<00000065>", "A"}, {"<99999999999>", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ExpandAutoFormatChars(row.text), row.result) << row.text.toStdString();
}

TEST(RttyText, TheDualPeakFilterShowsFromEngineVersion168)
{
    // "1.68" itself must pass and "1.66" must not. "v1.9" does not begin with a digit, so it
    // counts as 0 and has no filter.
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

} // namespace
} // namespace rtty
