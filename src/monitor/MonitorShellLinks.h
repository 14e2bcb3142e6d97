#pragma once

#include <QString>

#include <functional>

namespace display {
class ReceivePanes;
}
namespace mainwindow {
class FrequencyBoxes;
class QSOFields;
}
namespace psk {
class PskPanel;
}
namespace tuning {
class TuningPanel;
}

namespace monitor {

// What the monitor windows ask of the main window and of its areas, filled
// by the main window once it is built; until then: no window, no mode,
// calls that do nothing.
struct MonitorShellLinks
{
    // The main window, built first when there is none yet: its mode and parts.
    std::function<qint16()> currentMode = [] { return qint16(-1); };
    std::function<bool(qint16)> isMode = [](qint16) { return false; };
    std::function<const mainwindow::FrequencyBoxes *()> frequencyBoxes = [] { return nullptr; };
    std::function<mainwindow::QSOFields *()> qsoFields = [] { return nullptr; };
    std::function<void(const QString &)> setCallsign = [](const QString &) {};
    std::function<void()> restoreFocus = [] {};
    // The configuration window opened at a tab.
    std::function<void(qint16)> showConfig = [](qint16) {};
    // The PSK panel's "BBD" box and its label's hint, as the broadband
    // tab sets them.
    std::function<void(bool)> setBroadbandDecode = [](bool) {};
    std::function<void(const QString &)> setBroadbandHint = [](const QString &) {};
    std::function<void()> optimalOffset = [] {};
    std::function<psk::PskPanel *()> psk = [] { return nullptr; };
    std::function<tuning::TuningPanel *()> tuning = [] { return nullptr; };
    std::function<display::ReceivePanes *()> panes = [] { return nullptr; };
    // Gives the keyboard back to the main window if it is built and shown;
    // false when it is not.
    std::function<bool()> restoreFocusIfShown = [] { return false; };
};

void setShellLinks(MonitorShellLinks links);
const MonitorShellLinks &shellLinks();

} // namespace monitor
