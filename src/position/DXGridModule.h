#pragma once

#include "position/LatLonModule.h"

#include <QString>

namespace position {

// Maidenhead grid squares of 4, 6 or 8 characters, longitude first in each
// pair: field A-R (20 by 10 degrees), square 0-9 (2 by 1), subsquare A-X
// (5 by 2.5 minutes), extended square 0-9. No state.
namespace DXGridModule {

// Not trimmed; letters in either case.
bool IsGridSquare(const QString &text);
// One ASCII character; letters compared in upper case.
bool IsPrimaryGridChar(const QString &text);   // A to R
bool IsSecondaryGridChar(const QString &text); // A to X
bool IsDigit(const QString &text);             // 0 to 9

// Blanks trimmed; the first four characters upper case and any further ones
// lower case ("fn31PV" gives "FN31pv").
QString formatgrid(const QString &grid);

// Both Degrees become 360; a valid square then fills the position with its
// centre, an invalid one leaves the other fields as they were.
void GetGridCenterLocation(const QString &GridSquare, LatLonPosition &position);

// The 6-character square of a position, "undefined" out of range.
QString GetGridSquare(const LatLonPosition &position);

} // namespace DXGridModule
} // namespace position
