#pragma once

namespace mainwindow {

class MorvaneMain;

// Fills what the Phone folder asks of the window and of the other rooms.
void linkPhone(MorvaneMain &main);

} // namespace mainwindow
