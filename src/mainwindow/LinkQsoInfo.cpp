#include "mainwindow/LinkQsoInfo.h"

#include "mainwindow/MorvaneMain.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "qsoinfo/QSOInfoShellLinks.h"

#include <QPointer>

namespace mainwindow {

// The hidden lookup fields' changes are the panel's to act on.
void MorvaneMain::LookupField_Change(int index)
{
    qsoInfo().LookupField_Change(index);
}

void linkQsoInfo(MorvaneMain &m)
{
    // The window that filled the hooks while it lives, which its own panel
    // needs while it is being built; once it is gone, the window built anew
    // as the code always had it.
    const QPointer<MorvaneMain> filler(&m);
    const auto window = [filler]() -> MorvaneMain & {
        return filler ? *filler : MorvaneMain::instance();
    };
    qsoinfo::QSOInfoShellLinks links;
    links.windowLoaded = [] { return MorvaneMain::loaded() != nullptr; };
    links.window = [window]() -> QWidget * { return &window(); };
    links.restoreFocus = [window] { window().RestoreFocus(); };
    links.restoreFocusAfterClear = [window] { window().RestoreFocusAfterClear(); };
    links.outerHeightTwips = [window] { return window().outerHeightTwips(); };
    links.setOuterHeightTwips = [window](qint32 twips) { window().setOuterHeightTwips(twips); };
    links.setLayoutSelectorNotes = [window](qint16 n, const QString &notes) {
        window().setLayoutSelectorNotes(n, notes);
    };
    links.functionKeyDown = [window](qint16 &keyCode, qint16 shift) {
        window().ProcessFunctionKeyDown(keyCode, shift);
    };
    links.functionKeyUp = [window](qint16 &keyCode, qint16 shift) {
        window().ProcessFunctionKeyUp(keyCode, shift);
    };
    links.navigate = [window](qint16 keyAscii) { return window().Navigate(keyAscii); };
    links.callsignBox = [window] { return window().Callsign; };
    links.receivedSerialBox = [window] { return window().RXSerialNumber; };
    links.transmitPaneBox = [window] { return window().Keyboard; };
    links.rotorHeadingBox = [window] { return window().RotorHeading; };
    links.lookupField = [window](int i) { return window().LookupField[std::size_t(i)]; };
    links.lotwMemberBox = [window] { return window().LotWMemberCheck; };
    links.eqslMemberBox = [window] { return window().eQSLMemberCheck; };
    links.beginButton = [window] { return window().BeginCmd; };
    links.updateLotWeQSLParticipation = [window] { window().UpdateLotWeQSLParticipation(); };
    links.rotorHeadingLink = [window] { return window().RotorHeadingLink; };
    links.antennaPathLink = [window] { return window().LookupField13Link; };
    links.qsoFields = [window] { return &window().qsoFields; };
    links.frequencyBoxes = [window] { return &window().frequency; };
    links.callLostFocusTimer = [window] { return &window().CallLostFocusTimer; };
    links.keyDownTimer = [window] { return &window().transmit.KeyDownTimer; };
    links.logging = [window] { return &window().logging(); };
    links.phone = [window] { return &window().phone(); };
    links.panes = [window] { return &window().panes(); };
    qsoinfo::setShellLinks(std::move(links));
}

} // namespace mainwindow
