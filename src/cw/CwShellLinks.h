#pragma once

// What the CW folder asks of the main window and of the other rooms: the
// main window fills these once it is built (mainwindow/LinkCw.cpp). Until
// then each does nothing and answers a neutral value, so that CW code runs
// without the window.

#include <QColor>
#include <QPoint>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace platform {
class SerialPort;
}

namespace cw {

class CwPanel;

struct ShellLinks
{
    // --- The main window ---------------------------------------------------------
    // The window's CW area; null while there is no window.
    std::function<CwPanel *()> panel = [] { return static_cast<CwPanel *>(nullptr); };
    // The mode buttons, by common::OperatingMode index.
    std::function<bool(qint16 mode)> isMode = [](qint16) { return false; };
    std::function<void(qint16 mode)> selectMode = [](qint16) {};
    std::function<void(bool enabled)> setStartEnabled = [](bool) {};
    // The CW mode button's text colour and tooltip.
    std::function<void(const QColor &, const QString &)> setCwButtonLook =
        [](const QColor &, const QString &) {};
    // The CW mode caption's text colour and tooltip.
    std::function<void(const QColor &, const QString &)> setCwCaptionLook =
        [](const QColor &, const QString &) {};
    std::function<std::optional<QPoint>()> windowPosition = [] {
        return std::optional<QPoint>();
    };
    // The frequency boxes, kHz texts.
    std::function<QString()> qsoFrequency = [] { return QString(); };
    std::function<void(const QString &)> setQsoFrequency = [](const QString &) {};
    std::function<QString()> receiveFrequency = [] { return QString(); };
    std::function<void(const QString &)> setReceiveFrequency = [](const QString &) {};
    // Shows the partners' queued CW text from the window's one-shot timer.
    std::function<void()> startDisplayQueueTimer = [] {};
    std::function<void()> restoreFocus = [] {};
    std::function<QString()> transmitPaneText = [] { return QString(); };
    std::function<void()> clearTransmitPane = [] {};
    // The layout with (true) or without the CW display of sent characters.
    std::function<void(bool withDisplay)> showCwDisplay = [](bool) {};

    // --- Macros ------------------------------------------------------------------
    // The CW start-up macro, when the macro window's box asks for it.
    std::function<void()> runCwStartupMacro = [] {};
    // A macro runs and has not been aborted.
    std::function<bool()> macroInProgress = [] { return false; };
    std::function<bool()> executingMacro = [] { return false; };
    std::function<void()> abortMacro = [] {};
    std::function<void()> terminateRepeatMacro = [] {};
    std::function<void()> checkRepeatMacro = [] {};
    // A running macro holds the transmission back until it has set it up.
    std::function<bool()> delayTransmission = [] { return false; };

    // --- The outgoing spot -------------------------------------------------------
    // The spot window's frequency, when it is loaded.
    std::function<void(const QString &)> setSpotFrequency = [](const QString &) {};
    std::function<void()> updateOutgoingSpot = [] {};

    // --- The shared PTT port -----------------------------------------------------
    // COMn at 2400,N,8,1; a failure shown only when asked.
    std::function<void(qint16 port, bool showFailure)> openPttPort = [](qint16, bool) {};
    std::function<void()> closePttPort = [] {};
    std::function<bool()> pttPortOpened = [] { return false; };
    // The port's lines, its window brought up when needed.
    std::function<platform::SerialPort *()> pttLines = [] {
        return static_cast<platform::SerialPort *>(nullptr);
    };
    // Null before the port's window loads; from any thread, taking no lock.
    std::function<platform::SerialPort *()> loadedPttLines = [] {
        return static_cast<platform::SerialPort *>(nullptr);
    };
    std::function<bool()> loadedPttPortOpened = [] { return false; };
    // Closed and its window unloaded, when it is loaded.
    std::function<void()> unloadPttPort = [] {};

    // --- The external modem, which also keys CW ----------------------------------
    std::function<void()> modemEnable = [] {};
    std::function<void()> modemDisable = [] {};
    // Hands the modem over to RTTY.
    std::function<void()> modemSwitch = [] {};
    std::function<void(qint16 pane)> modemSetReceivePane = [](qint16) {};
    std::function<qint16()> modemReceivePane = [] { return qint16(0); };
    std::function<void()> modemStartTransmit = [] {};
    std::function<void()> modemStopTransmit = [] {};
    std::function<void()> modemAbortTransmit = [] {};
    std::function<bool()> modemTransmitting = [] { return false; };
    std::function<void()> modemStopAutoStopTimer = [] {};
    std::function<void(qint16 code, bool force)> modemTransmitCharacter = [](qint16, bool) {};
    std::function<void()> modemSetCwSpeed = [] {};
};

void setShellLinks(ShellLinks links);
const ShellLinks &shellLinks();

} // namespace cw
