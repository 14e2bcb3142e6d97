#pragma once

namespace mainwindow {

class MorvaneMain;

// Fills what the QSO info panel and its windows ask of the main window.
void linkQsoInfo(MorvaneMain &m);

} // namespace mainwindow
