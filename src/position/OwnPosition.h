#pragma once

#include "position/LatLonModule.h"

#include <QString>

namespace position::PositionModule {

// The position of two texts as the position boxes take it: minutes of 60
// or more become 0, and an angle out of range (latitude beyond 90, longitude
// beyond 180, or unreadable) becomes 0 degrees south or east.
LatLonPosition ReadLatLon(const QString &latitude, const QString &longitude,
                          const platform::NumberSymbols &symbols);

QString LatitudeString(const LatLonPosition &position);
QString LongitudeString(const LatLonPosition &position);

// The ADIF location form of a latitude or longitude text: "N047 36.500",
// always with "."; empty for an empty or unreadable text.
QString ConvertLatLonToLocation(const QString &text, const platform::NumberSymbols &symbols);
QString ConvertLatLonToLocation(const QString &text);

} // namespace position::PositionModule
