#pragma once

#include "position/OwnPosition.h"

#include <QString>

namespace position {

// The GPS receiver: starts and ends GPS with the program, reads the port's
// NMEA sentences into the position window, and takes the logging
// application's position while GPS is off.
namespace GPSModule {

void Initialize();
void Terminate();
// The port's receive event: every waiting character through the sentence reader.
void HandleIncomingChar();
void UpdateMyLocation();
// Characters of the line being received (at most kMaxSentenceChars).
qsizetype BufferedChars();

} // namespace GPSModule

// The station's own position: the position window's three boxes, loaded from
// and saved to the settings, kept consistent with each other.
namespace PositionModule {

void Initialize();
void Terminate();
void NewLatLon();
void NewPosition(const QString &latitude, const QString &longitude);
void NewGrid();
void ComputeLatLon();
void Update();

} // namespace PositionModule
} // namespace position
