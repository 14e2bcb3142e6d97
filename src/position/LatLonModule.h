#pragma once

#include "platform/Numbers.h"

#include <QString>

namespace position {

// One coordinate. The three numbers hold the magnitude; Hemisphere -1 is
// north (latitude) or west (longitude), any other value south or east.
struct LatLonAngle
{
    qint16 Degrees = 0;
    qint16 Minutes = 0;
    qint16 Seconds = 0; // 60 can follow rounding; no carry is made
    qint16 Hemisphere = 0;
    bool operator==(const LatLonAngle &) const = default;
};

// Degrees of an angle whose text could not be read; callers test >= this.
constexpr qint16 kUnreadableDegrees = 360;
constexpr LatLonAngle kUnreadableAngle{kUnreadableDegrees, 0, 0, 1};

struct LatLonPosition
{
    LatLonAngle Latitude;
    LatLonAngle Longitude;
    bool operator==(const LatLonPosition &) const = default;
};

// A beam heading and great-circle distance; Azimuth -1 and Distance 0 when
// not computed.
struct PathVector
{
    float Azimuth = -1.0f; // degrees clockwise from true north, 0 to 360
    float Distance = 0.0f; // kilometres or miles
};

// Latitude and longitude texts and great-circle vectors. No state.
namespace LatLonModule {

// "47 36' 5\" N": degrees, minutes, seconds and N/S (E/W for longitudes).
QString LatitudeString(const LatLonPosition &position);
QString LongitudeString(const LatLonPosition &position);

// Reads "47 36' 30\" N", "47 36.5' N", "47 N", "36' S", and the hemisphere-
// first location form "N047 36.500", numbers in the given symbols;
// kUnreadableAngle when the text cannot be read. Reports nothing.
LatLonAngle ParseLatLon(const QString &text, const platform::NumberSymbols &symbols);
LatLonAngle ParseLatLon(const QString &text);
LatLonAngle ParseHemisphereFirstLatLon(const QString &text, const platform::NumberSymbols &symbols);

// Along the geodesic on the WGS-84 ellipsoid, in double precision, rounded
// to single only in the result; nearly antipodal points give the half
// circumference of a sphere of 6371 km and heading 0. Path "S" short or "L"
// long in either case, any other text gives the vector that is not computed,
// as do unreadable own texts.
PathVector ComputeVector(const QString &QTHLat, const QString &QTHLon, const LatLonPosition &target,
                         const QString &AntPath, bool DistanceMiles);
PathVector ComputePositionVector(const LatLonPosition &own, const LatLonPosition &target,
                                 const QString &path, bool DistanceMiles);

// Signed radians, north and west negative.
float ToRadians(const LatLonAngle &angle);
float arcsin(float x);
float arccos(float x); // for -1 < x < 1

} // namespace LatLonModule
} // namespace position
