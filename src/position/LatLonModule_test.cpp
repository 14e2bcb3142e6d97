/*
 * Checks the coordinate texts and the vectors against fixed expected values. Parsing is tried form
 * by form and then by writing a large set of angles and reading them back. Vectors are compared
 * with reference distances and headings from about a kilometre up to antipodal points, on both
 * paths and in both units. Parsing tests pass their number symbols explicitly, so the machine's
 * locale does not affect them.
 */
#include "position/LatLonModule.h"
#include "position/TestSymbols.h"

#include <gtest/gtest.h>

#include <cmath>

namespace position {
namespace {

using LatLonModule::ComputePositionVector;
using LatLonModule::LatitudeString;
using LatLonModule::LongitudeString;
using LatLonModule::ParseLatLon;

using position::testing::kComma;
using position::testing::kPoint;

// The rows fix the rounding of each form. With marks, minutes are rounded to a whole number and
// the fraction is dropped. In the hemisphere-first form the fraction becomes seconds: 19.250 gives
// 19 and 15. There 36.9999 and 37.000 both give 36 minutes and 60 seconds, while 36.000 stays 36
// and 0, because half values go to the even minute.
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
    // The same forms with a comma as the decimal sign; hemisphere-first positions are unchanged,
    // as the comma also takes one character.
    EXPECT_EQ(ParseLatLon(QStringLiteral("47 36,5' N"), kComma), (LatLonAngle{47, 36, 0, -1}));
    EXPECT_EQ(ParseLatLon(QStringLiteral("W122 19,250"), kComma), (LatLonAngle{122, 19, 15, -1}));
}

// The failure value has no text of its own. Its Hemisphere of 1 makes it S or E, and the 360
// degrees are what give it away.
TEST(LatLonModule, WritesTheFailureLikeAnyAngle)
{
    const LatLonPosition failed{kUnreadableAngle, kUnreadableAngle};
    EXPECT_EQ(LatitudeString(failed), "360 0' 0\" S");
    EXPECT_EQ(LongitudeString(failed), "360 0' 0\" E");
    const LatLonPosition p{{47, 36, 5, -1}, {122, 19, 15, -1}};
    EXPECT_EQ(LatitudeString(p), "47 36' 5\" N");
    EXPECT_EQ(LongitudeString(p), "122 19' 15\" W");
}

// Covers 65160 angles, with the seconds sampled at both ends and near the middle. Latitudes stop
// at 90 degrees but still run to 90 59' 59", which reads back because the parser sets no upper
// limit. ASSERT ends the test at the first mismatch instead of reporting thousands.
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

// Distances and headings against the geodesic on the WGS-84 ellipsoid,
// computed independently; near stations are where a cosine law in single
// precision fails. The long path is the same geodesic the other way round.
TEST(LatLonModule, VectorsFollowTheGeodesicAtEveryRange)
{
    const LatLonPosition own{{47, 36, 30, -1}, {122, 19, 15, -1}};
    struct Case
    {
        // The tolerance is relative to the distance. An azimuth below zero and a long distance of
        // 0 switch off their checks.
        const char *name;
        LatLonPosition from, to;
        double km;        // along the geodesic
        double azimuth;   // at the start; < 0: not checked (nearly antipodal)
        double tolerance; // of the distance, relative
        double longKm;    // 0: not checked
    };
    // The first heading is a little under 90 because the shortest line between two points on a
    // northern parallel starts slightly north of it. Over the pole the way is two minutes of arc,
    // although the longitudes are 180 degrees apart. The last two rows land on the sphere of 6371
    // km, about 20015 km against 19981 and 20001, so they are allowed half a percent and their
    // heading, fixed at 0, is not compared.
    const Case cases[] = {
        {"0.92 km east", own, {own.Latitude, {122, 18, 31, -1}}, 0.9190, 89.9955, 1e-4, 0},
        {"1.85 km north", own, {{47, 37, 30, -1}, own.Longitude}, 1.8530, 0.0, 1e-4, 40006.01},
        {"2 km south", own, {{47, 35, 25, -1}, own.Longitude}, 2.0075, 180.0, 1e-4, 40005.86},
        {"10 km south", own, {{47, 31, 6, -1}, own.Longitude}, 10.0064, 180.0, 1e-4, 39997.86},
        {"11 km south-east", own, {{47, 33, 0, -1}, {122, 12, 0, -1}}, 11.1668, 125.4619, 1e-4,
         40017.14},
        {"4 km over the pole", {{89, 59, 0, -1}, {0, 0, 0, 1}}, {{89, 59, 0, -1}, {180, 0, 0, 1}},
         3.7231, 0.0, 1e-4, 40004.14},
        {"LAX to JFK", kLax, kJfk, 3981.6006, 65.9335, 1e-4, 36064.89},
        {"nearly antipodal", {{0, 30, 0, -1}, {0, 0, 0, 1}}, {{0, 30, 0, 1}, {179, 30, 0, 1}},
         19980.8619, -1, 0.005, 0},
        {"antipodal on the equator", {{0, 0, 0, -1}, {0, 0, 0, 1}},
         {{0, 0, 0, -1}, {179, 50, 0, 1}}, 20001.3675, -1, 0.005, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PathVector shortPath = ComputePositionVector(c.from, c.to, "S", false);
        EXPECT_NEAR(shortPath.Distance, c.km, c.km * c.tolerance);
        // The bound is the kilometre figure applied to miles, so this check is about 1.6 times as
        // loose as the one above.
        EXPECT_NEAR(ComputePositionVector(c.from, c.to, "S", true).Distance, c.km * 0.621371,
                    c.km * c.tolerance);
        // 0 and 360 are one heading.
        const auto turn = [](double from, double to) {
            // The signed turn from one heading to the other, from -180 up to but not including
            // 180. Adding 540 keeps the argument of fmod positive: from 0 to 359.999 gives
            // 899.999, then 179.999, then -0.001. A plain difference would report almost a full
            // turn.
            return std::fmod(to - from + 540.0, 360.0) - 180.0;
        };
        if (c.azimuth >= 0) {
            EXPECT_NEAR(turn(c.azimuth, shortPath.Azimuth), 0.0, 0.01);
        }
        if (c.longKm > 0) {
            const PathVector longPath = ComputePositionVector(c.from, c.to, "L", false);
            // Half a percent is about 200 km here, far wider than for the short path; the heading
            // is held just as tightly as before.
            EXPECT_NEAR(longPath.Distance, c.longKm, c.longKm * 0.005);
            EXPECT_NEAR(turn(c.azimuth + 180.0, longPath.Azimuth), 0.0, 0.01);
        }
    }

    // The own position's texts take the same road.
    const PathVector shortPath = ComputePositionVector(kLax, kJfk, "S", false);
    // ComputeVector parses with the current symbols, but these texts hold whole numbers only, so
    // the decimal sign makes no difference.
    const PathVector fromTexts =
        LatLonModule::ComputeVector(LatitudeString(kLax), LongitudeString(kLax), kJfk, "S", false);
    EXPECT_FLOAT_EQ(fromTexts.Distance, shortPath.Distance);
    EXPECT_FLOAT_EQ(fromTexts.Azimuth, shortPath.Azimuth);
}

TEST(LatLonModule, AntipodesCoincidenceAndRefusals)
{
    const LatLonPosition origin{{0, 0, 0, -1}, {0, 0, 0, 1}};
    const LatLonPosition antipode{{0, 0, 0, -1}, {180, 0, 0, 1}};
    // Both paths must agree here: opposite points are half a circuit apart either way, and equal
    // points give 0 before the path is looked at.
    for (const char *path : {"S", "L"}) {
        SCOPED_TRACE(path);
        const PathVector km = ComputePositionVector(origin, antipode, path, false);
        EXPECT_EQ(km.Azimuth, 0.0f);
        // Pi times 6371 km, rounded to single precision.
        EXPECT_EQ(km.Distance, 20015.0859f);
        EXPECT_EQ(ComputePositionVector(origin, antipode, path, true).Distance, 12436.795f);
        const PathVector same = ComputePositionVector(kLax, kLax, path, false);
        EXPECT_EQ(same.Azimuth, 0.0f);
        EXPECT_EQ(same.Distance, 0.0f);
    }
    // Only a single letter is accepted; SL starts with a valid one and is still refused. Azimuth
    // -1 tells a refusal from a heading of due north.
    for (const char *path : {"", "X", "SL"}) {
        SCOPED_TRACE(path);
        const PathVector refused = ComputePositionVector(kLax, kJfk, path, false);
        EXPECT_EQ(refused.Azimuth, -1.0f);
        EXPECT_EQ(refused.Distance, 0.0f);
    }
    // The latitude has no hemisphere letter, so it is unreadable and no vector is computed,
    // although the longitude is good.
    const PathVector noHemisphere =
        LatLonModule::ComputeVector("47 36' 30\"", "122 19' 15\" W", kJfk, "S", false);
    EXPECT_EQ(noHemisphere.Azimuth, -1.0f);
    EXPECT_EQ(noHemisphere.Distance, 0.0f);
}

// Headings along the equator and a meridian come out exact, because one of the two components is
// zero, so they are compared without a tolerance. West is found as -90 and turned to 270.
TEST(LatLonModule, EquatorAndMeridianHeadings)
{
    const LatLonPosition tenEast{{0, 0, 0, -1}, {10, 0, 0, 1}};
    const LatLonPosition twentyEast{{0, 0, 0, -1}, {20, 0, 0, 1}};
    const LatLonPosition origin{{0, 0, 0, -1}, {0, 0, 0, 1}};
    const PathVector east = ComputePositionVector(tenEast, twentyEast, "S", false);
    EXPECT_EQ(east.Azimuth, 90.0f);
    // Ten degrees of the equator: 6378.137 km times pi / 18.
    EXPECT_NEAR(east.Distance, 1113.195, 0.01);
    EXPECT_EQ(ComputePositionVector(tenEast, origin, "S", false).Azimuth, 270.0f);
    const LatLonPosition tenNorth{{10, 0, 0, -1}, {0, 0, 0, 1}};
    EXPECT_EQ(ComputePositionVector(origin, tenNorth, "S", false).Azimuth, 0.0f);
    EXPECT_EQ(ComputePositionVector(tenNorth, origin, "S", false).Azimuth, 180.0f);
}

} // namespace
} // namespace position
