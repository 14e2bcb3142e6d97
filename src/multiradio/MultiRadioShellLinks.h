#pragma once

#include <QtGlobal>
#include <qnamespace.h>

#include <functional>

namespace multiradio {

// What the radio switch asks of the main window, filled by it once it is
// built; until then no start has finished and nothing is done.
struct MultiRadioShellLinks
{
    // Whether the main window has finished its start.
    std::function<bool()> initialized = [] { return false; };
    std::function<Qt::WindowStates()> windowState = [] { return Qt::WindowStates(); };
    std::function<void(Qt::WindowStates)> setWindowState = [](Qt::WindowStates) {};
    std::function<qint16()> currentMode = [] { return qint16(-1); };
    // The mode's button pressed again, as the operator would.
    std::function<void(qint16)> clickModeButton = [](qint16) {};
    std::function<void(qint16)> setMode = [](qint16) {};
};

void setShellLinks(MultiRadioShellLinks links);
const MultiRadioShellLinks &shellLinks();

} // namespace multiradio
