#pragma once

namespace mainwindow {

// Fills the configuration window's links to the main window and the shell's
// windows (config/ConfigShellLinks.h).
void linkConfig();

} // namespace mainwindow
