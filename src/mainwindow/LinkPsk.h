#pragma once

namespace mainwindow {

class MorvaneMain;

// Fills PSK's hooks into the main window, its areas, the other modes and
// the broadband monitor's windows.
void linkPsk(MorvaneMain &main);

} // namespace mainwindow
