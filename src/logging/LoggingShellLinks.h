#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace mainwindow {
class FrequencyBoxes;
class QSOFields;
}
namespace cw {
class CwPanel;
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

namespace logging {

class LoggingPanel;

// What the logging and spotting code asks of the main window and of its
// other areas, filled by the main window once it is built. The hooks have
// the window built when there is none yet, as the code always did; until
// the window has filled them: no mode, null boxes, calls that do nothing.
struct LoggingShellLinks
{
    std::function<qint16()> currentMode = [] { return qint16(-1); };
    std::function<void()> restoreFocus = [] {};
    // The window's own boxes: the partner's call, the received serial
    // number, the rotor heading, the lookup fields (0 to 17) and the LoTW
    // and eQSL membership boxes.
    std::function<QLineEdit *()> callsignBox = [] { return nullptr; };
    std::function<QLineEdit *()> receivedSerialBox = [] { return nullptr; };
    std::function<QLineEdit *()> rotorHeadingBox = [] { return nullptr; };
    std::function<QLineEdit *(int)> lookupField = [](int) { return nullptr; };
    std::function<QCheckBox *()> lotwMemberBox = [] { return nullptr; };
    std::function<QCheckBox *()> eqslMemberBox = [] { return nullptr; };
    std::function<mainwindow::QSOFields *()> qsoFields = [] { return nullptr; };
    std::function<mainwindow::FrequencyBoxes *()> frequencyBoxes = [] { return nullptr; };
    // The spot values and the Outgoing Spot window's refresh, which the
    // logging panel keeps.
    std::function<QString()> spotFrequency = [] { return QString(); };
    std::function<void()> updateOutgoingSpot = [] {};
    // The QSO fields only while the window is loaded: null otherwise.
    std::function<mainwindow::QSOFields *()> loadedQsoFields = [] { return nullptr; };

    // The areas of the main window: this one and the others.
    std::function<LoggingPanel *()> panel = [] { return nullptr; };
    std::function<psk::PskPanel *()> psk = [] { return nullptr; };
    std::function<rtty::RttyPanel *()> rtty = [] { return nullptr; };
    std::function<cw::CwPanel *()> cw = [] { return nullptr; };
    std::function<phone::PhonePanel *()> phone = [] { return nullptr; };
};

void setShellLinks(LoggingShellLinks links);
const LoggingShellLinks &shellLinks();

} // namespace logging
