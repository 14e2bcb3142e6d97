/*
 * Builds the set of callbacks through which the logging code reaches the main window, then moves
 * the finished set across in one call. Nearly all of them share one small lookup that picks the
 * window when the callback runs, so filling them reads nothing from the window yet.
 */
#include "mainwindow/LinkLogging.h"

#include "logging/LoggingShellLinks.h"
#include "logging/LoggingPanel.h"
#include "mainwindow/MorvaneMain.h"

#include <QPointer>

namespace mainwindow {

void linkLogging(MorvaneMain &m)
{
    // The window that filled the hooks while it lives, which its own panel
    // needs while it is being built; once it is gone, the window built anew
    // as the code always had it.
    const QPointer<MorvaneMain> filler(&m);
    // A QPointer turns null by itself when its object is destroyed, so this test chooses afresh at
    // every call. Each hook below keeps its own copy of the lookup.
    const auto window = [filler]() -> MorvaneMain & {
        return filler ? *filler : MorvaneMain::instance();
    };
    logging::LoggingShellLinks links;
    links.currentMode = [window] { return window().modes.currentMode(); };
    links.restoreFocus = [window] { window().RestoreFocus(); };
    links.callsignBox = [window] { return window().Callsign; };
    links.receivedSerialBox = [window] { return window().RXSerialNumber; };
    links.rotorHeadingBox = [window] { return window().RotorHeading; };
    links.lookupField = [window](int i) { return window().LookupField[std::size_t(i)]; };
    links.lotwMemberBox = [window] { return window().LotWMemberCheck; };
    links.eqslMemberBox = [window] { return window().eQSLMemberCheck; };
    links.qsoFields = [window] { return &window().qsoFields; };
    links.frequencyBoxes = [window] { return &window().frequency; };
    links.spotFrequency = [window] { return window().logging().GetSpotFreq(); };
    links.updateOutgoingSpot = [window] { window().logging().UpdateOutgoingSpot(); };
    // This hook asks loaded() and so goes without building a window; the caller must be ready for
    // null.
    links.loadedQsoFields = []() -> QSOFields * {
        MorvaneMain *loaded = MorvaneMain::loaded();
        return loaded ? &loaded->qsoFields : nullptr;
    };
    links.panel = [window] { return &window().logging(); };
    links.psk = [window] { return &window().psk(); };
    links.rtty = [window] { return &window().rtty(); };
    links.cw = [window] { return &window().cw(); };
    links.phone = [window] { return &window().phone(); };
    logging::setShellLinks(std::move(links));
}

} // namespace mainwindow
