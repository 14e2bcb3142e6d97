#pragma once

namespace mainwindow {

class MorvaneMain;

// Fills what the macro windows and commands ask of the main window.
void linkMacros(MorvaneMain &m);

} // namespace mainwindow
