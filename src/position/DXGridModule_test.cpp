/*
 * Tests the grid module with fixed tables of squares and positions, then with round trips. The
 * tables pin down signs, edges and rejected input; the round trips send a square to its centre and
 * back, so a step that is off in one direction shows up as a different square. The centre helper
 * serves both kinds.
 */
#include "position/DXGridModule.h"

#include <gtest/gtest.h>

namespace position {
namespace {

using DXGridModule::formatgrid;
using DXGridModule::GetGridCenterLocation;
using DXGridModule::GetGridSquare;
using DXGridModule::IsGridSquare;

LatLonPosition centre(const QString &square)
{
    LatLonPosition p;
    GetGridCenterLocation(square, p);
    return p;
}

TEST(DXGridModule, CentresOfSquares)
{
    struct Case
    {
        const char *square;
        LatLonPosition expected;
    };
    // Latitude comes first, as degrees, minutes, seconds and hemisphere. JJ00 and JI09 lie on
    // either side of the equator and differ only in the latitude's sign.
    const Case cases[] = {
        {"FN31pr", {{41, 43, 45, -1}, {72, 42, 30, -1}}},
        {"FN31pr12", {{41, 43, 45, -1}, {72, 42, 30, -1}}},
        {"QF56od", {{33, 51, 15, 1}, {151, 12, 30, 1}}},
        {"FN31", {{41, 30, 0, -1}, {73, 0, 0, -1}}},
        {"JJ00", {{0, 30, 0, -1}, {1, 0, 0, 1}}},
        {"JI09", {{0, 30, 0, 1}, {1, 0, 0, 1}}},
        {"JJ00aa", {{0, 1, 15, -1}, {0, 2, 30, 1}}},
        {"JI09ax", {{0, 1, 15, 1}, {0, 2, 30, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.square);
        EXPECT_EQ(centre(c.square), c.expected);
    }
    EXPECT_EQ(GetGridSquare(centre("FN31pr")), "FN31pr");
    // An invalid square marks both degrees and leaves the rest.
    LatLonPosition p{{1, 2, 3, -1}, {4, 5, 6, 1}};
    // X is a valid subsquare letter but lies beyond R, so the field is refused.
    GetGridCenterLocation("XX99", p);
    EXPECT_EQ(p, (LatLonPosition{{360, 2, 3, -1}, {360, 5, 6, 1}}));
    EXPECT_EQ(GetGridSquare(p), "undefined");
}

TEST(DXGridModule, ValidationAndFormat)
{
    for (const char *valid : {"fn31PR", "FN31", "RR99xx", "AA00aa00"})
        EXPECT_TRUE(IsGridSquare(valid)) << valid;
    // In turn: a trailing blank, a field letter beyond R, a subsquare letter beyond X, three
    // lengths that are not 4, 6 or 8, and a letter in the extended square.
    for (const char *invalid : {"FN31pr ", "SN31", "FN31py", "FN3", "", "FN31pr1", "FN31prA1"})
        EXPECT_FALSE(IsGridSquare(invalid)) << invalid;
    EXPECT_FALSE(IsGridSquare(QString::fromUtf8("FN3\u00b9"))); // a superscript one
    EXPECT_EQ(formatgrid(" fn31PR "), "FN31pr");
    EXPECT_EQ(formatgrid("fn31"), "FN31");
    EXPECT_EQ(formatgrid("io91wm12"), "IO91wm12");
    EXPECT_EQ(formatgrid("abc"), "ABC");
}

TEST(DXGridModule, SquaresOfPositions)
{
    struct Case
    {
        const char *name;
        LatLonPosition position;
        const char *square;
    };
    // LAX traced: 118.4 west is 1.6 degrees from the edge at 120, so D and digit 0; the 96 minutes
    // left reach step 95, letter t. The 33.95 north gives M, 3 and 57 minutes, letter w.
    const Case cases[] = {
        {"origin", {{0, 0, 0, -1}, {0, 0, 0, 1}}, "JJ00aa"},
        {"origin south west", {{0, 0, 0, 1}, {0, 0, 0, -1}}, "JJ00aa"},
        {"north pole", {{90, 0, 0, -1}, {0, 0, 0, 1}}, "JS00aa"},
        {"date line east", {{0, 0, 0, -1}, {180, 0, 0, 1}}, "SJ00aa"},
        {"south pole", {{90, 0, 0, 1}, {0, 0, 0, 1}}, "JA00aa"},
        {"date line west", {{0, 0, 0, -1}, {180, 0, 0, -1}}, "AJ00aa"},
        // Published squares.
        {"LAX", {{33, 57, 0, -1}, {118, 24, 0, -1}}, "DM03tw"},
        {"JFK", {{40, 38, 0, -1}, {73, 47, 0, -1}}, "FN30cp"},
        {"Greenwich", {{51, 28, 40, -1}, {0, 0, 5, -1}}, "IO91xl"},
        {"unreadable", {{360, 0, 0, 1}, {0, 0, 0, 1}}, "undefined"},
        {"negative", {{-5, 0, 0, 1}, {0, 0, 0, 1}}, "undefined"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetGridSquare(c.position), c.square);
    }
}

TEST(DXGridModule, CentresRoundTrip)
{
    const QString fields = QStringLiteral("ABCDEFGHIJKLMNOPQR");
    for (const QChar lonField : fields)
        for (const QChar latField : fields)
            for (int lonDigit = 0; lonDigit < 10; ++lonDigit)
                for (int latDigit = 0; latDigit < 10; ++latDigit) {
                    const QString square = QString(lonField) + latField +
                                           QString::number(lonDigit) + QString::number(latDigit);
                    // Only four characters are compared because GetGridSquare adds a subsquare:
                    // the centre of FN31 comes back as FN31mm.
                    ASSERT_EQ(GetGridSquare(centre(square)).left(4), square);
                }
    const QString subs = QStringLiteral("abcdefghijklmnopqrstuvwx");
    // One square from each quadrant, since each pair of hemispheres takes its own branches. A
    // centre lies 2.5 minutes of longitude and 1.25 of latitude from its subsquare's edges, far
    // more than the rounding to float.
    for (const char *square : {"AA00", "FN31", "QF56", "RR99"})
        for (const QChar lon : subs)
            for (const QChar lat : subs) {
                const QString g = QString::fromLatin1(square) + lon + lat;
                ASSERT_EQ(GetGridSquare(centre(g)), formatgrid(g));
            }
}

} // namespace
} // namespace position
