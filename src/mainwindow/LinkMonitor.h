#pragma once

namespace mainwindow {

class MorvaneMain;

// Fills what the monitor windows ask of the main window.
void linkMonitor(MorvaneMain &m);

} // namespace mainwindow
