#pragma once

namespace mainwindow {

class MorvaneMain;

// Gives the display what it asks of the main window and of the modes.
void linkDisplay(MorvaneMain &main);

} // namespace mainwindow
