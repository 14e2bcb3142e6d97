#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimer;
class QWidget;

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
namespace platform {
class DdeLink;
}

namespace qsoinfo {

// What the QSO info panel and its windows ask of the main window and of its
// other areas, filled by the main window once it is built. The hooks reach
// the window that filled them while it lives, which the panel needs while
// it is being built; once it is gone, a window built anew. Until the window
// has filled them: no window, null boxes, calls that do nothing.
struct QSOInfoShellLinks
{
    // Whether a main window is loaded now (its construction over).
    std::function<bool()> windowLoaded = [] { return false; };
    std::function<QWidget *()> window = [] { return nullptr; };
    std::function<void()> restoreFocus = [] {};
    std::function<void()> restoreFocusAfterClear = [] {};
    // The window's outer height in twips, as the panel's rows change it.
    std::function<qint32()> outerHeightTwips = [] { return qint32(0); };
    std::function<void(qint32)> setOuterHeightTwips = [](qint32) {};
    std::function<void(qint16, const QString &)> setLayoutSelectorNotes =
        [](qint16, const QString &) {};
    // The window's keys: function keys down and up, and the Alt navigation;
    // true when the key moved the focus.
    std::function<void(qint16 &, qint16)> functionKeyDown = [](qint16 &, qint16) {};
    std::function<void(qint16 &, qint16)> functionKeyUp = [](qint16 &, qint16) {};
    std::function<bool(qint16)> navigate = [](qint16) { return false; };
    // The window's own boxes: the partner's call, the received serial
    // number, the transmit pane, the rotor heading, the lookup fields (0 to
    // 17), the LoTW and eQSL membership boxes and the "Begin" button.
    std::function<QLineEdit *()> callsignBox = [] { return nullptr; };
    std::function<QLineEdit *()> receivedSerialBox = [] { return nullptr; };
    std::function<QTextEdit *()> transmitPaneBox = [] { return nullptr; };
    std::function<QLineEdit *()> rotorHeadingBox = [] { return nullptr; };
    std::function<QLineEdit *(int)> lookupField = [](int) { return nullptr; };
    std::function<QCheckBox *()> lotwMemberBox = [] { return nullptr; };
    std::function<QCheckBox *()> eqslMemberBox = [] { return nullptr; };
    std::function<QPushButton *()> beginButton = [] { return nullptr; };
    std::function<void()> updateLotWeQSLParticipation = [] {};
    // The links that ask the lookup application for the heading and the
    // antenna path.
    std::function<platform::DdeLink *()> rotorHeadingLink = [] { return nullptr; };
    std::function<platform::DdeLink *()> antennaPathLink = [] { return nullptr; };
    std::function<mainwindow::QSOFields *()> qsoFields = [] { return nullptr; };
    std::function<mainwindow::FrequencyBoxes *()> frequencyBoxes = [] { return nullptr; };
    // The window's timers: the callsign's lost focus, and the transmit
    // pane's key-down repeat.
    std::function<QTimer *()> callLostFocusTimer = [] { return nullptr; };
    std::function<QTimer *()> keyDownTimer = [] { return nullptr; };

    // The other areas of the main window.
    std::function<logging::LoggingPanel *()> logging = [] { return nullptr; };
    std::function<phone::PhonePanel *()> phone = [] { return nullptr; };
    std::function<display::ReceivePanes *()> panes = [] { return nullptr; };
};

void setShellLinks(QSOInfoShellLinks links);
const QSOInfoShellLinks &shellLinks();

} // namespace qsoinfo
