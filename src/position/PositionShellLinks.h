#pragma once

#include <chrono>
#include <functional>

namespace position {

// What the position windows ask of the main window, filled by it once it is
// built; until then, and once it is gone, they do nothing.
struct PositionShellLinks
{
    // The clock's timer that blanks the satellite count when no fix renews it.
    std::function<void()> stopSatelliteTimer = [] {};
    std::function<void(std::chrono::milliseconds)> restartSatelliteTimer =
        [](std::chrono::milliseconds) {};
    // The own grid square changed: the outgoing spot takes it in.
    std::function<void()> updateOutgoingSpot = [] {};
};

void setShellLinks(PositionShellLinks links);
const PositionShellLinks &shellLinks();

} // namespace position
