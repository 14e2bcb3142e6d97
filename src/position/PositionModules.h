#pragma once

namespace position {

// The GPS receiver. Until its own work fills it, its operations record
// their calls; Initialize loads the position window.
namespace GPSModule {

void Initialize();
void Terminate();
// Takes the station's position from the logging application while GPS is off.
void UpdateMyLocation();

} // namespace GPSModule

// The station's own position, kept in the position window.
namespace PositionModule {

void Initialize();
void Terminate();

} // namespace PositionModule
} // namespace position
