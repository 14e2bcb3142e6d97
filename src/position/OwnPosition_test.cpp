/*
 * Checks how latitude and longitude texts are read into a position, and how a single text becomes
 * a location string. Both tests walk a table and trace the input text, so a failing row names
 * itself.
 */
#include "position/OwnPosition.h"
#include "position/TestSymbols.h"

#include <gtest/gtest.h>

namespace position {
namespace {

using position::testing::kComma;
using position::testing::kPoint;

TEST(OwnPosition, ReadingCorrectsMinutesAndRanges)
{
    struct Case
    {
        const char *latitude, *longitude;
        LatLonPosition expected;
    };
    // The last number of an expected coordinate is its sign: -1 for N and W, 1 for E and for a
    // text that cannot be used.
    const Case cases[] = {
        {"47 36' 30\" N", "122 19' 15\" W", {{47, 36, 30, -1}, {122, 19, 15, -1}}},
        {"47 75' N", "1 E", {{47, 0, 0, -1}, {1, 0, 0, 1}}}, // minutes of 60 or more
        {"95 N", "181 W", {{0, 0, 0, 1}, {0, 0, 0, 1}}},     // beyond the range
        {"90 0' 1\" N", "180 0' 1\" W", {{0, 0, 0, 1}, {0, 0, 0, 1}}},
        {"90 N", "180 W", {{90, 0, 0, -1}, {180, 0, 0, -1}}},
        {"47 36.5000' N", "garbage", {{47, 36, 0, -1}, {0, 0, 0, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.latitude);
        EXPECT_EQ(PositionModule::ReadLatLon(c.latitude, c.longitude, kPoint), c.expected);
    }
}

TEST(OwnPosition, LocationTexts)
{
    struct Case
    {
        const char *text, *location;
    };
    // Seconds become a fraction of a minute: 30 / 60 gives 36.500, and 1 / 60 gives 00.017.
    const Case cases[] = {
        {"47 36' 30\" N", "N047 36.500"},
        {"122 19' 15\" W", "W122 19.250"},
        {"5 0' 1\" S", "S005 00.017"},
        {" 47 36' 30\" n ", "N047 36.500"},
        {"", ""},
        {"unreadable", ""},
        {"47 36' 30\"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PositionModule::ConvertLatLonToLocation(c.text, kPoint), c.location);
        // The comma convention must not change the result: the location keeps its point.
        EXPECT_EQ(PositionModule::ConvertLatLonToLocation(c.text, kComma), c.location);
    }
}

} // namespace
} // namespace position
