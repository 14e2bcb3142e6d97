#include "mainwindow/LinkMultiRadio.h"

#include "mainwindow/MorvaneMain.h"
#include "multiradio/MultiRadioShellLinks.h"

namespace mainwindow {

// The switch runs from a timer of its own: it has the window built if need be.
void linkMultiRadio(MorvaneMain &)
{
    multiradio::MultiRadioShellLinks links;
    links.initialized = [] { return MorvaneMain::instance().GetMorvaneInitialized(); };
    links.windowState = [] { return MorvaneMain::instance().windowState(); };
    links.setWindowState = [](Qt::WindowStates state) {
        MorvaneMain::instance().setWindowState(state);
    };
    links.currentMode = [] { return MorvaneMain::instance().GetCurrentMode(); };
    links.clickModeButton = [](qint16 mode) { MorvaneMain::instance().ModeButton_Click(mode); };
    links.setMode = [](qint16 mode) { MorvaneMain::instance().modes.setMode(mode); };
    multiradio::setShellLinks(std::move(links));
}

} // namespace mainwindow
