#pragma once

namespace mainwindow {

class MorvaneMain;

// Fills what the position windows ask of the main window.
void linkPosition(MorvaneMain &m);

} // namespace mainwindow
