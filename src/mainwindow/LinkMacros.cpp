/*
 * Gives the macro code its way into the main window. Most hooks go through withWindow, which asks
 * for the loaded window at the time of the call and either runs a small action on it or falls back
 * to a neutral answer such as null, false or an empty text. Two hooks differ: toolTipTimer is
 * bound to the window passed in, and builtPanel goes through instance(). The filled set is moved
 * across at the end.
 */
#include "mainwindow/LinkMacros.h"

#include "macros/MacroShellLinks.h"
#include "mainwindow/MorvaneMain.h"

#include <QLineEdit>
#include <QTextEdit>

namespace mainwindow {

namespace {

// The commands run with or without a window, as MorvaneMain::loaded() says
// at the call.
template <typename Result, typename Action>
Result withWindow(Result none, Action action)
{
    // Result is deduced from the fallback, so withWindow(QString(), ...) answers with a QString in
    // both cases. The pointer hooks below spell the type out, because nullptr alone would deduce
    // std::nullptr_t and the action's pointer could not be returned.
    if (MorvaneMain *m = MorvaneMain::loaded())
        return action(*m);
    return none;
}

// Picked for actions that give no answer: a call with a single argument cannot match the template
// above. Without a loaded window the action is skipped.
template <typename Action>
void withWindow(Action action)
{
    if (MorvaneMain *m = MorvaneMain::loaded())
        action(*m);
}

} // namespace

void linkMacros(MorvaneMain &m)
{
    macros::MacroShellLinks links;
    links.window = [] { return withWindow<QWidget *>(nullptr, [](MorvaneMain &w) { return &w; }); };
    links.restoreFocus = [] { withWindow([](MorvaneMain &w) { w.RestoreFocus(); }); };
    links.family = [] {
        return withWindow(common::ModeFamily::None,
                          [](MorvaneMain &w) { return w.modes.family(); });
    };
    links.currentMode = [] {
        // The mode reads as -1 while no window is loaded. The cast keeps the deduced result at
        // qint16; a bare -1 would make it int.
        return withWindow(qint16(-1), [](MorvaneMain &w) { return w.modes.currentMode(); });
    };
    links.isMode = [](qint16 mode) {
        return withWindow(false, [mode](MorvaneMain &w) { return w.modes.isMode(mode); });
    };
    links.setMode = [](qint16 mode) {
        withWindow([mode](MorvaneMain &w) { w.modes.setMode(mode); });
    };
    links.callsign = [] {
        return withWindow(QString(), [](MorvaneMain &w) { return w.Callsign->text(); });
    };
    links.focusCallsign = [] {
        withWindow([](MorvaneMain &w) { w.Callsign->setFocus(Qt::OtherFocusReason); });
    };
    links.receivedSerialNumber = [] {
        return withWindow(QString(), [](MorvaneMain &w) { return w.RXSerialNumber->text(); });
    };
    links.qsoFields = [] {
        return withWindow<const QSOFields *>(nullptr, [](MorvaneMain &w) { return &w.qsoFields; });
    };
    links.frequencyBoxes = [] {
        return withWindow<const FrequencyBoxes *>(nullptr,
                                                  [](MorvaneMain &w) { return &w.frequency; });
    };
    links.applyFrequencyBoxes = [] {
        // Both handlers run inside one action, so they work on the same window, the QSO frequency
        // first.
        withWindow([](MorvaneMain &w) {
            w.QSOFrequency_Change();
            w.XCVR_RXFreq_Change();
        });
    };
    links.transmitPaneText = [] {
        return withWindow(QString(), [](MorvaneMain &w) { return w.transmitPaneText(); });
    };
    // The action may take text by reference because it has finished by the time the hook returns.
    links.echoToTransmitPane = [](const QString &text) {
        withWindow([&text](MorvaneMain &w) { w.echoToTransmitPane(text); });
    };
    links.clearTransmitPaneText = [] {
        withWindow([](MorvaneMain &w) { w.clearTransmitPaneText(); });
    };
    links.focusTransmitPane = [] {
        withWindow([](MorvaneMain &w) {
            // Focus moves only to a pane that is on show; otherwise it stays where it was.
            if (w.Keyboard->isVisible())
                w.Keyboard->setFocus(Qt::OtherFocusReason);
        });
    };
    links.shiftF10Pressed = [] {
        return withWindow(false, [](MorvaneMain &w) { return w.transmit.ShiftF10Pressed; });
    };
    links.setShiftF10Pressed = [](bool pressed) {
        withWindow([pressed](MorvaneMain &w) { w.transmit.ShiftF10Pressed = pressed; });
    };
    links.focusMacroTarget = [](const QString &target) {
        // A false answer can also mean that no window is loaded.
        return withWindow(false, [&target](MorvaneMain &w) { return w.focusMacroTarget(target); });
    };
    // The panel connects it while the window is being built, before
    // loaded() knows the window; the panel lives and dies with it.
    links.toolTipTimer = [&m] { return &m.ToolTipTimer; };
    links.panel = [] {
        return withWindow<macros::MacroPanel *>(nullptr,
                                                [](MorvaneMain &w) { return &w.macros(); });
    };
    // Uses instance() where the panel hook above uses loaded(), so it returns the address of a
    // real panel instead of falling back to null.
    links.builtPanel = [] { return &MorvaneMain::instance().macros(); };
    links.psk = [] {
        return withWindow<psk::PskPanel *>(nullptr, [](MorvaneMain &w) { return &w.psk(); });
    };
    links.rtty = [] {
        return withWindow<rtty::RttyPanel *>(nullptr, [](MorvaneMain &w) { return &w.rtty(); });
    };
    links.cw = [] {
        return withWindow<cw::CwPanel *>(nullptr, [](MorvaneMain &w) { return &w.cw(); });
    };
    links.phone = [] {
        return withWindow<phone::PhonePanel *>(nullptr, [](MorvaneMain &w) { return &w.phone(); });
    };
    links.panes = [] {
        return withWindow<display::ReceivePanes *>(nullptr,
                                                   [](MorvaneMain &w) { return &w.panes(); });
    };
    links.logging = [] {
        return withWindow<logging::LoggingPanel *>(nullptr,
                                                   [](MorvaneMain &w) { return &w.logging(); });
    };
    macros::setShellLinks(std::move(links));
}

} // namespace mainwindow
