/*
 * Connects the monitor windows to the main window by filling a set of hooks and moving it across.
 * All but one of them call MorvaneMain::instance() each time they run, so they keep no pointer to
 * the window passed in, and that parameter stays unnamed. The remaining hook asks loaded() and
 * reports whether it did its work.
 */
#include "mainwindow/LinkMonitor.h"

#include "mainwindow/MorvaneMain.h"
#include "monitor/MonitorShellLinks.h"
#include "psk/PskPanel.h"

#include <QLineEdit>

namespace mainwindow {

// The monitor's windows and timers outlive no window: they have it built
// if need be, as they always did.
void linkMonitor(MorvaneMain &)
{
    monitor::MonitorShellLinks links;
    links.currentMode = [] { return MorvaneMain::instance().modes.currentMode(); };
    links.isMode = [](qint16 mode) { return MorvaneMain::instance().modes.isMode(mode); };
    links.frequencyBoxes = [] { return &MorvaneMain::instance().frequency; };
    links.qsoFields = [] { return &MorvaneMain::instance().qsoFields; };
    links.setCallsign = [](const QString &call) {
        MorvaneMain::instance().Callsign->setText(call);
    };
    links.restoreFocus = [] { MorvaneMain::instance().RestoreFocus(); };
    links.showConfig = [](qint16 tab) { MorvaneMain::instance().ShowConfig(tab); };
    links.setBroadbandDecode = [](bool on) {
        MorvaneMain::instance().psk().setBroadbandDecode(on);
    };
    links.setBroadbandHint = [](const QString &hint) {
        MorvaneMain::instance().psk().setBroadbandHint(hint);
    };
    links.optimalOffset = [] { MorvaneMain::instance().psk().OptimalOffsetCmd_Click(); };
    links.psk = [] { return &MorvaneMain::instance().psk(); };
    links.tuning = [] { return &MorvaneMain::instance().tuning(); };
    links.panes = [] { return &MorvaneMain::instance().panes(); };
    links.restoreFocusIfShown = [] {
        MorvaneMain *m = MorvaneMain::loaded();
        // With the window missing or hidden the focus is left alone and the caller gets false, so
        // it can act otherwise; true means RestoreFocus was called. Asking here does not build a
        // window.
        if (!m || !m->isVisible())
            return false;
        m->RestoreFocus();
        return true;
    };
    monitor::setShellLinks(std::move(links));
}

} // namespace mainwindow
