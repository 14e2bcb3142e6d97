#include "position/LatLonModule.h"
#include "position/TestSymbols.h"

#include <gtest/gtest.h>

namespace position {
namespace {

using LatLonModule::ComputePositionVector;
using LatLonModule::LatitudeString;
using LatLonModule::LongitudeString;
using LatLonModule::ParseLatLon;

using position::testing::kComma;
using position::testing::kPoint;

TEST(LatLonModule, ReadsEveryFormAndFailsOnTheRest)
{
    struct Case
    {
        const char *text;
        LatLonAngle expected;
    };
    const Case cases[] = {
        {"47 36' 30\" N", {47, 36, 30, -1}},
        {"47 36' 30\" E", {47, 36, 30, 1}},
        {"47 36' 30\" n", {47, 36, 30, -1}},
        {"47 36.5' N", {47, 36, 0, -1}}, // a half to the even neighbour
        {"47 37.5' N", {47, 38, 0, -1}},
        {"47 36.5 N", {47, 0, 0, -1}}, // after the first blank, nothing counts
        {"36' S", {0, 36, 0, 1}},
        {"W122 19.250", {122, 19, 15, -1}},
        {"S033 51.250", {33, 51, 15, 1}},
        {"N047 36.9999", {47, 36, 60, -1}},
        {"N047 37.000", {47, 36, 60, -1}},
        {"N047 36.000", {47, 36, 0, -1}},
        {"N 47 36.5", {47, 36, 30, -1}},
        {"47 N 12 E", kUnreadableAngle},    // two hemispheres
        {"47 36\" N", kUnreadableAngle},    // seconds without minutes
        {" N047 36.500", kUnreadableAngle}, // positions count in the untrimmed text
        {"n 47", kUnreadableAngle},         // no minutes
        {"N47 36' 30\"", kUnreadableAngle},
        {"47 36", kUnreadableAngle},
        {"", kUnreadableAngle},
        {"40000 N", kUnreadableAngle}, // beyond 16 bits
        {"47 x' N", kUnreadableAngle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLatLon(QString::fromLatin1(c.text), kPoint), c.expected);
    }
    EXPECT_EQ(ParseLatLon(QStringLiteral("47 36,5' N"), kComma), (LatLonAngle{47, 36, 0, -1}));
    EXPECT_EQ(ParseLatLon(QStringLiteral("W122 19,250"), kComma), (LatLonAngle{122, 19, 15, -1}));
}

TEST(LatLonModule, WritesTheFailureLikeAnyAngle)
{
    const LatLonPosition failed{kUnreadableAngle, kUnreadableAngle};
    EXPECT_EQ(LatitudeString(failed), "360 0' 0\" S");
    EXPECT_EQ(LongitudeString(failed), "360 0' 0\" E");
    const LatLonPosition p{{47, 36, 5, -1}, {122, 19, 15, -1}};
    EXPECT_EQ(LatitudeString(p), "47 36' 5\" N");
    EXPECT_EQ(LongitudeString(p), "122 19' 15\" W");
}

TEST(LatLonModule, EveryWrittenAngleReadsBack)
{
    for (const qint16 hemisphere : {qint16(-1), qint16(1)})
        for (qint16 degrees = 0; degrees <= 180; ++degrees)
            for (qint16 minutes = 0; minutes < 60; ++minutes)
                for (const qint16 seconds : {qint16(0), qint16(29), qint16(59)}) {
                    const LatLonAngle angle{degrees, minutes, seconds, hemisphere};
                    const LatLonPosition p{angle, angle};
                    if (degrees <= 90) {
                        ASSERT_EQ(ParseLatLon(LatitudeString(p), kPoint), angle)
                            << LatitudeString(p).toStdString();
                    }
                    ASSERT_EQ(ParseLatLon(LongitudeString(p), kPoint), angle)
                        << LongitudeString(p).toStdString();
                }
}

// The published great-circle worked example, LAX to JFK.
const LatLonPosition kLax{{33, 57, 0, -1}, {118, 24, 0, -1}};
const LatLonPosition kJfk{{40, 38, 0, -1}, {73, 47, 0, -1}};

TEST(LatLonModule, VectorsMatchThePublishedExample)
{
    const PathVector shortPath = ComputePositionVector(kLax, kJfk, "S", false);
    EXPECT_NEAR(shortPath.Distance, 0.623585 * 6371, 0.05);
    EXPECT_NEAR(shortPath.Distance, 3972.86, 0.05);
    EXPECT_NEAR(shortPath.Azimuth, 65.892, 0.002);
    EXPECT_NEAR(ComputePositionVector(kJfk, kLax, "s", false).Azimuth, 273.858, 0.002);
    const PathVector longPath = ComputePositionVector(kLax, kJfk, "l", false);
    EXPECT_NEAR(longPath.Azimuth, 245.892, 0.002);
    EXPECT_NEAR(longPath.Distance, 36057.32, 0.05);
    EXPECT_NEAR(ComputePositionVector(kLax, kJfk, "S", true).Distance, 2468.62, 0.05);

    // The own position's texts take the same road.
    const PathVector fromTexts =
        LatLonModule::ComputeVector(LatitudeString(kLax), LongitudeString(kLax), kJfk, "S", false);
    EXPECT_FLOAT_EQ(fromTexts.Distance, shortPath.Distance);
    EXPECT_FLOAT_EQ(fromTexts.Azimuth, shortPath.Azimuth);
}

TEST(LatLonModule, AntipodesCoincidenceAndRefusals)
{
    const LatLonPosition origin{{0, 0, 0, -1}, {0, 0, 0, 1}};
    const LatLonPosition antipode{{0, 0, 0, -1}, {180, 0, 0, 1}};
    for (const char *path : {"S", "L"}) {
        SCOPED_TRACE(path);
        const PathVector km = ComputePositionVector(origin, antipode, path, false);
        EXPECT_EQ(km.Azimuth, 0.0f);
        EXPECT_EQ(km.Distance, 20015.0859f);
        EXPECT_EQ(ComputePositionVector(origin, antipode, path, true).Distance, 12436.795f);
        const PathVector same = ComputePositionVector(kLax, kLax, path, false);
        EXPECT_EQ(same.Azimuth, 0.0f);
        EXPECT_EQ(same.Distance, 0.0f);
    }
    for (const char *path : {"", "X", "SL"}) {
        SCOPED_TRACE(path);
        const PathVector refused = ComputePositionVector(kLax, kJfk, path, false);
        EXPECT_EQ(refused.Azimuth, -1.0f);
        EXPECT_EQ(refused.Distance, 0.0f);
    }
    const PathVector noHemisphere =
        LatLonModule::ComputeVector("47 36' 30\"", "122 19' 15\" W", kJfk, "S", false);
    EXPECT_EQ(noHemisphere.Azimuth, -1.0f);
    EXPECT_EQ(noHemisphere.Distance, 0.0f);
}

TEST(LatLonModule, EquatorAndMeridianHeadings)
{
    const LatLonPosition tenEast{{0, 0, 0, -1}, {10, 0, 0, 1}};
    const LatLonPosition twentyEast{{0, 0, 0, -1}, {20, 0, 0, 1}};
    const LatLonPosition origin{{0, 0, 0, -1}, {0, 0, 0, 1}};
    const PathVector east = ComputePositionVector(tenEast, twentyEast, "S", false);
    EXPECT_EQ(east.Azimuth, 90.0f);
    EXPECT_NEAR(east.Distance, 1111.95, 0.01);
    EXPECT_EQ(ComputePositionVector(tenEast, origin, "S", false).Azimuth, 270.0f);
    const LatLonPosition tenNorth{{10, 0, 0, -1}, {0, 0, 0, 1}};
    EXPECT_NEAR(ComputePositionVector(origin, tenNorth, "S", false).Azimuth, 0.0, 0.1);
    EXPECT_NEAR(ComputePositionVector(tenNorth, origin, "S", false).Azimuth, 180.0, 0.1);
}

} // namespace
} // namespace position
