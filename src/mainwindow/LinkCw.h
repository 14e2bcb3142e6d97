#pragma once

namespace mainwindow {

class MorvaneMain;

// Fills what the CW folder asks of the window and of the other rooms.
void linkCw(MorvaneMain &main);

} // namespace mainwindow
