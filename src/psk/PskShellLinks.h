#pragma once

// What PSK needs of the main window and of the other modes, set once by the
// main window. Until then each hook does nothing or gives a neutral value,
// so that PSK built without the main window runs, showing nothing.

#include "common/SharedTypes.h"
#include "platform/WindowMessages.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QGroupBox;
class QWidget;

namespace display {
class ReceivePanes;
}

namespace monitor {
class MonitorHeard;
class MonitorRows;
}

namespace tuning {
class TuningPanel;
}

namespace psk {

class PskPanel;

// Writes nothing: the rows and the heard list while no window takes them.
monitor::MonitorRows &noMonitorRows();
monitor::MonitorHeard &noHeardList();

struct ShellLinks
{
    // --- The main window and its areas, null while no main window is loaded ------
    std::function<PskPanel *()> panel = [] { return nullptr; };
    std::function<tuning::TuningPanel *()> tuning = [] { return nullptr; };
    std::function<display::ReceivePanes *()> panes = [] { return nullptr; };
    // The engine's messages arrive on it; the PSK panel's controls live on it.
    std::function<QWidget *()> window = [] { return nullptr; };
    std::function<QGroupBox *()> receiveFrame = [] { return nullptr; };
    std::function<platform::WindowHandle()> windowHandle = [] { return platform::WindowHandle(0); };

    // --- The mode buttons ---------------------------------------------------------------
    std::function<qint16()> currentMode = [] { return qint16(common::OperatingMode::NoMode); };
    std::function<bool(qint16)> isMode = [](qint16) { return false; };
    std::function<void(qint16)> setMode = [](qint16) {};
    std::function<bool()> modeIsPsk = [] { return false; };
    std::function<void(const QString &)> setModeLabel = [](const QString &) {};
    std::function<void(bool)> setStartEnabled = [](bool) {};

    // --- The frequency boxes: the QSO frequency and the transceiver's dial (kHz) ----
    std::function<QString()> qsoFrequencyText = [] { return QString(); };
    std::function<QString()> rigFrequencyText = [] { return QString(); };
    std::function<void(const QString &)> setQsoFrequencyText = [](const QString &) {};
    std::function<void(const QString &)> setRigFrequencyText = [](const QString &) {};
    // Both boxes' change handlers, QSO frequency first, as after a retune.
    std::function<void()> frequenciesChanged = [] {};
    std::function<QString()> bandText = [] { return QString(); };

    // --- The transmit pane, the focus and the main window's timers ------------------
    std::function<void()> restoreFocus = [] {};
    std::function<QString()> transmitPaneText = [] { return QString(); };
    std::function<int()> transmitPaneCharacterCount = [] { return 0; };
    std::function<void()> clearTransmitPane = [] {};
    std::function<void()> extendIdleTimer = [] {};
    std::function<void()> stopIdleTimer = [] {};
    std::function<void()> stopMonitorTimer = [] {};
    std::function<void(int)> restartMonitorTimer = [](int) {};
    std::function<void(int)> startOptRestoreTimer = [](int) {};

    // --- Macros ---------------------------------------------------------------------------
    std::function<void()> loadMacros = [] {};
    // Runs the PSK start-up macro when the macro window's box asks for it.
    std::function<void()> runStartupMacro = [] {};
    std::function<void()> terminateRepeatMacro = [] {};
    std::function<void()> checkRepeatMacro = [] {};

    // --- The outgoing spot ------------------------------------------------------------
    std::function<void(const QString &)> setSpotFrequency = [](const QString &) {};
    std::function<void()> updateOutgoingSpot = [] {};

    // --- The other modes' transceivers, the radios and the sound devices -------------
    // The PTT port loaded: the CW and phone transceivers key on it too.
    std::function<void(qint16)> pttPortChanged = [](qint16) {};
    std::function<bool()> radioChangeInProgress = [] { return false; };
    // A device's number by its name, nothing when no device has it.
    std::function<std::optional<qint16>(const QString &)> inputSoundcardNumber =
        [](const QString &) { return std::optional<qint16>(); };
    std::function<std::optional<qint16>(const QString &)> outputSoundcardNumber =
        [](const QString &) { return std::optional<qint16>(); };
    std::function<QString(qint16)> inputSoundcardName = [](qint16) { return QString(); };
    std::function<QString(qint16)> outputSoundcardName = [](qint16) { return QString(); };

    // --- The broadband monitor's windows: Stations Heard and the Channel Monitor -----
    std::function<void()> loadHeard = [] {};
    // Stations Heard's optional columns as the settings say, while it is enabled.
    std::function<void()> setHeardOptionalColumns = [] {};
    std::function<void()> showHeard = [] {};
    std::function<void()> bringUpHeard = [] {}; // restored and raised
    std::function<void()> unloadHeard = [] {};
    std::function<void(bool)> setHeardOptimalOffsetEnabled = [](bool) {};
    std::function<void()> clearHeardChannels = [] {};
    std::function<void(double, qint16)> updateHeardChannel = [](double, qint16) {};
    std::function<void()> clearDeadHeardEntries = [] {};
    std::function<void()> updateHeardQualityStrengthWidth = [] {};
    std::function<void()> updateHeardDXCCPrefixWidth = [] {};
    // The loaded and enabled lists, the Channel Monitor's first.
    std::function<void()> reformatMonitorLists = [] {};
    std::function<void()> showChannelMonitor = [] {};
    std::function<void()> hideChannelMonitor = [] {};
    std::function<void()> unloadChannelMonitor = [] {};
    std::function<void()> refontChannelMonitor = [] {};
    // The Channel Monitor's rows while it is loaded; and its rows with the
    // window loaded now, when the caller means to write them.
    std::function<monitor::MonitorRows &()> channelMonitorRows = []() -> monitor::MonitorRows & {
        return noMonitorRows();
    };
    std::function<monitor::MonitorRows &()> openedChannelMonitorRows =
        []() -> monitor::MonitorRows & { return noMonitorRows(); };
    std::function<monitor::MonitorHeard &()> heardList = []() -> monitor::MonitorHeard & {
        return noHeardList();
    };

    // --- The marker strip's monitor channels ------------------------------------------
    std::function<qint16(float)> closestMonitorChannel = [](float) { return qint16(-1); };
    std::function<void(qint16)> selectHeardFreqFromChannel = [](qint16) {};
    std::function<void(qint16, const QString &, bool)> activateMonitoredChannel =
        [](qint16, const QString &, bool) {};
    std::function<QString(qint16)> monitorTooltip = [](qint16) { return QString(); };
};

void setShellLinks(ShellLinks links);
const ShellLinks &shellLinks();

} // namespace psk
