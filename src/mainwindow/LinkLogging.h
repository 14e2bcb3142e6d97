#pragma once

namespace mainwindow {

class MorvaneMain;

// Fills what the logging and spotting code asks of the main window.
void linkLogging(MorvaneMain &m);

} // namespace mainwindow
