#pragma once

namespace mainwindow {

class MorvaneMain;

// Fills what the radio switch asks of the main window.
void linkMultiRadio(MorvaneMain &m);

} // namespace mainwindow
