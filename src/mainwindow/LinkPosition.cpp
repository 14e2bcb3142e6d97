/*
 * Lets the position code stop or restart the window's satellite timer and refresh the outgoing
 * spot, each hook doing nothing when no window is loaded.
 */
#include "mainwindow/LinkPosition.h"

#include "logging/LoggingPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "position/PositionShellLinks.h"

namespace mainwindow {

void linkPosition(MorvaneMain &)
{
    position::PositionShellLinks links;
    links.stopSatelliteTimer = [] {
        if (MorvaneMain *m = MorvaneMain::loaded())
            m->clock.GPSsattimer.stop();
    };
    links.restartSatelliteTimer = [](std::chrono::milliseconds life) {
        if (MorvaneMain *m = MorvaneMain::loaded()) {
            // The new life is set before the start, so the countdown that begins here already runs
            // for that time.
            m->clock.GPSsattimer.setInterval(life);
            m->clock.GPSsattimer.start();
        }
    };
    links.updateOutgoingSpot = [] {
        if (MorvaneMain *m = MorvaneMain::loaded())
            m->logging().UpdateOutgoingSpot();
    };
    position::setShellLinks(std::move(links));
}

} // namespace mainwindow
