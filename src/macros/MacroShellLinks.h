#pragma once

#include "common/SharedTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTimer;
class QWidget;

namespace cw {
class CwPanel;
}
namespace display {
class ReceivePanes;
}
namespace logging {
class LoggingPanel;
}
namespace mainwindow {
class FrequencyBoxes;
class QSOFields;
}
namespace phone {
class PhonePanel;
}
namespace psk {
class PskPanel;
}
namespace rtty {
class RttyPanel;
}

namespace macros {

class MacroPanel;

// What the macro windows and commands ask of the main window and of its
// other areas, filled by the main window once it is built. Until then, and
// once it is gone: no window, no mode, empty texts, calls that do nothing.
struct MacroShellLinks
{
    // The main window; null while there is none.
    std::function<QWidget *()> window = [] { return nullptr; };
    std::function<void()> restoreFocus = [] {};
    // The mode buttons.
    std::function<common::ModeFamily()> family = [] { return common::ModeFamily::None; };
    std::function<qint16()> currentMode = [] { return qint16(-1); };
    std::function<bool(qint16)> isMode = [](qint16) { return false; };
    std::function<void(qint16)> setMode = [](qint16) {};
    // The partner's call and the QSO's fields.
    std::function<QString()> callsign = [] { return QString(); };
    std::function<void()> focusCallsign = [] {};
    std::function<QString()> receivedSerialNumber = [] { return QString(); };
    std::function<const mainwindow::QSOFields *()> qsoFields = [] { return nullptr; };
    // The transceiver's frequency boxes, and their changes taken in.
    std::function<const mainwindow::FrequencyBoxes *()> frequencyBoxes = [] { return nullptr; };
    std::function<void()> applyFrequencyBoxes = [] {};
    // The transmit pane.
    std::function<QString()> transmitPaneText = [] { return QString(); };
    std::function<void(const QString &)> echoToTransmitPane = [](const QString &) {};
    std::function<void()> clearTransmitPaneText = [] {};
    // Gives the transmit pane the keyboard when it is shown.
    std::function<void()> focusTransmitPane = [] {};
    // Whether the running macro was asked for by Shift+F10.
    std::function<bool()> shiftF10Pressed = [] { return false; };
    std::function<void(bool)> setShiftF10Pressed = [](bool) {};
    // A <focus:...> target given the keyboard; false for an unknown one.
    std::function<bool(const QString &)> focusMacroTarget = [](const QString &) { return false; };
    // The timer that shows and hides the buttons' explanation popup.
    std::function<QTimer *()> toolTipTimer = [] { return nullptr; };

    // The areas of the main window: this one and the others.
    std::function<MacroPanel *()> panel = [] { return nullptr; };
    // The panel, the main window built first when there is none yet.
    std::function<MacroPanel *()> builtPanel = [] { return nullptr; };
    std::function<psk::PskPanel *()> psk = [] { return nullptr; };
    std::function<rtty::RttyPanel *()> rtty = [] { return nullptr; };
    std::function<cw::CwPanel *()> cw = [] { return nullptr; };
    std::function<phone::PhonePanel *()> phone = [] { return nullptr; };
    std::function<display::ReceivePanes *()> panes = [] { return nullptr; };
    std::function<logging::LoggingPanel *()> logging = [] { return nullptr; };
};

void setShellLinks(MacroShellLinks links);
const MacroShellLinks &shellLinks();

} // namespace macros
