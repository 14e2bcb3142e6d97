#pragma once

// What the Phone folder asks of the main window and of the other rooms: the
// main window fills these once it is built (mainwindow/LinkPhone.cpp). Until
// then each does nothing and answers a neutral value, so that Phone code
// runs without the window.

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

class QPushButton;

namespace platform {
class SerialPort;
}

namespace phone {

class PhonePanel;

struct ShellLinks
{
    // --- The main window ---------------------------------------------------------
    // The window's Phone area; null while there is no window.
    std::function<PhonePanel *()> panel = [] { return static_cast<PhonePanel *>(nullptr); };
    // The mode buttons, by common::OperatingMode index.
    std::function<bool(qint16 mode)> isMode = [](qint16) { return false; };
    std::function<void(qint16 mode)> selectMode = [](qint16) {};
    std::function<void(bool enabled)> setStartEnabled = [](bool) {};
    // The label beside the mode buttons.
    std::function<void(const QString &)> setModeLabel = [](const QString &) {};
    // The frequency boxes, kHz texts, and the operator's frequency entry.
    std::function<QString()> qsoFrequency = [] { return QString(); };
    std::function<void(const QString &)> setQsoFrequency = [](const QString &) {};
    std::function<QString()> receiveFrequency = [] { return QString(); };
    std::function<void(const QString &)> setReceiveFrequency = [](const QString &) {};
    std::function<QString()> frequencyEntry = [] { return QString(); };
    std::function<void()> restoreFocus = [] {};
    std::function<void()> clearTransmitPane = [] {};
    // The voice messages' one-shot timer: started, or stopped and reset.
    std::function<void()> startAnnounceTimer = [] {};
    std::function<void()> stopAnnounceTimer = [] {};
    // The QSO audio buttons, as the window made them.
    std::function<std::array<QPushButton *, 5>()> audioButtons = [] {
        return std::array<QPushButton *, 5>{};
    };
    std::function<QString()> callsign = [] { return QString(); };
    // The callsign box takes the focus when it is shown.
    std::function<void()> focusCallsign = [] {};
    std::function<void(const QString &)> setLogButtonToolTip = [](const QString &) {};

    // --- Macros ------------------------------------------------------------------
    // The Phone start-up macro, when the macro window's box asks for it.
    std::function<void()> runPhoneStartupMacro = [] {};
    std::function<void()> terminateRepeatMacro = [] {};
    std::function<void()> checkRepeatMacro = [] {};

    // --- The outgoing spot -------------------------------------------------------
    std::function<void(const QString &)> setSpotFrequency = [](const QString &) {};
    std::function<void()> updateOutgoingSpot = [] {};

    // --- The shared PTT port, and the program's transmit state ---------------------
    // COMn at 2400,N,8,1; a failure shown only when asked.
    std::function<void(qint16 port, bool showFailure)> openPttPort = [](qint16, bool) {};
    std::function<void()> closePttPort = [] {};
    std::function<bool()> pttPortOpened = [] { return false; };
    // The port's lines, its window brought up when needed.
    std::function<platform::SerialPort *()> pttLines = [] {
        return static_cast<platform::SerialPort *>(nullptr);
    };
    // Closed when its window is loaded.
    std::function<void()> closeLoadedPttPort = [] {};
    // The program transmits (any mode).
    std::function<void(bool)> setProgramTransmitting = [](bool) {};
};

void setShellLinks(ShellLinks links);
const ShellLinks &shellLinks();

} // namespace phone
