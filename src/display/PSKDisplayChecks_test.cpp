/*
 * Checks the tests that decide whether a word is a grid square, a grid letter or a continent code,
 * mostly at the edges of their ranges.
 */
#include "display/PSKDisplay.h"

#include <gtest/gtest.h>

namespace {

using namespace display::PSKDisplay;

TEST(CapturedWords, GridSquaresOfFourOrSixCharactersOnly)
{
    // Character 216 looks like a zero but is a letter, so this word must not pass as JO60.
    const QString slashedZero = QStringLiteral("JO6") + QChar(216);
    struct Case
    {
        QString word;
        bool grid;
    };
    // The first two letters run from A to R and the last two from A to X, in either case; "RR99xx"
    // is the upper limit. Blanks and line ends are not trimmed away.
    const Case cases[] = {
        {"JO62", true},      {"jo62", true},       {"JO62qm", true}, {"jo62QM", true},
        {"RR99xx", true},    {"SR00", false},      {"JS62", false},  {"JO62qy", false},
        {"JO62qm12", false}, {"JO6", false},       {"JO62q", false}, {"", false},
        {" JO62", false},    {"JO62 ", false},     {"JO6q", false},  {"JO62\n", false},
        {"JO62qm\n", false}, {slashedZero, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(IsGridSquare(c.word), c.grid);
    }
}

TEST(CapturedWords, GridLettersAndContinents)
{
    const QString aUmlaut(QChar(0xC4));
    EXPECT_TRUE(IsPrimaryGridChar("r"));
    EXPECT_TRUE(IsPrimaryGridChar("A"));
    for (const QString &text : {QStringLiteral("S"), QString(), QStringLiteral("AB"), aUmlaut})
        EXPECT_FALSE(IsPrimaryGridChar(text)) << text.toStdString();
    EXPECT_TRUE(IsSecondaryGridChar("x"));
    EXPECT_FALSE(IsSecondaryGridChar("Y"));
    EXPECT_FALSE(IsSecondaryGridChar(aUmlaut));
    for (const char *continent : {"Eu", "eu", "AN"})
        EXPECT_TRUE(IsIotaContinent(continent)) << continent;
    // Only the bare two-letter code counts, not a full reference that starts with it.
    for (const QString &text : {QStringLiteral("EU-005"), QStringLiteral("EUR"),
                                QStringLiteral("E"), QString(), aUmlaut + QStringLiteral("U")})
        EXPECT_FALSE(IsIotaContinent(text)) << text.toStdString();
}

} // namespace
