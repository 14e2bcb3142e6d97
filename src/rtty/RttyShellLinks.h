#pragma once

#include "platform/WindowMessages.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace display {
class ReceivePanes;
}

namespace tuning {
class TuningPanel;
}

namespace rtty {

class RttyPanel;

// What the RTTY folder asks of the main window and of the other modes,
// handed in once by the main window. Until then each hook does nothing and
// answers as if no main window were loaded: no area, no mode, empty texts.
struct RttyShellLinks
{
    // --- The window and its areas, null while no main window is loaded.
    std::function<RttyPanel *()> panel = [] { return static_cast<RttyPanel *>(nullptr); };
    // The same, the main window built first when none is loaded.
    std::function<RttyPanel *()> ensurePanel = [] { return static_cast<RttyPanel *>(nullptr); };
    // The main window itself: the engine's messages arrive through it, and
    // notices are placed over it.
    std::function<QWidget *()> window = [] { return static_cast<QWidget *>(nullptr); };
    std::function<platform::WindowHandle()> windowHandle = [] { return platform::WindowHandle(0); };
    std::function<tuning::TuningPanel *()> tuningPanel = [] {
        return static_cast<tuning::TuningPanel *>(nullptr);
    };
    std::function<display::ReceivePanes *()> receivePanes = [] {
        return static_cast<display::ReceivePanes *>(nullptr);
    };

    // --- Operating modes and focus.
    std::function<bool()> modeIsRtty = [] { return false; };
    // The mode selector's buttons, by common::OperatingMode.
    std::function<bool(qint16)> isMode = [](qint16) { return false; };
    std::function<bool(qint16)> isModeEnabled = [](qint16) { return false; };
    std::function<void(qint16, bool)> setModeEnabled = [](qint16, bool) {};
    std::function<void(qint16)> selectMode = [](qint16) {};
    // The first selected mode button; -1 when none is.
    std::function<qint16()> currentMode = [] { return qint16(-1); };
    std::function<void(qint16)> setPrevMode = [](qint16) {};
    std::function<void(bool)> setStartEnabled = [](bool) {};
    std::function<QString()> currentOperatingMode = [] { return QString(); };
    std::function<void(const QString &)> setCurrentOperatingMode = [](const QString &) {};
    std::function<void()> updateWindowSizeForMode = [] {};
    std::function<void()> restoreFocus = [] {};

    // --- Transmitting: the idle timeout, the transmit pane, the macros.
    std::function<void()> extendIdleTimer = [] {};
    std::function<void()> stopIdleTimer = [] {};
    std::function<QString()> transmitPaneText = [] { return QString(); };
    std::function<void()> clearTransmitPane = [] {};
    // The transmit pane's "equalize" menu entry.
    std::function<void(bool)> enableEqualize = [](bool) {};
    std::function<void()> terminateRepeatMacro = [] {};
    std::function<void()> checkRepeatMacro = [] {};
    // RTTY's start-up macro, when its box is ticked.
    std::function<void()> runStartupMacro = [] {};
    std::function<bool()> delayTransmission = [] { return false; };

    // --- The frequency boxes: the QSO (transmit) and the transceiver's receive frequency.
    std::function<QString()> qsoFrequencyText = [] { return QString(); };
    std::function<void(const QString &)> setQsoFrequencyText = [](const QString &) {};
    std::function<QString()> receiveFrequencyText = [] { return QString(); };
    std::function<void(const QString &)> setReceiveFrequencyText = [](const QString &) {};
    std::function<QString()> bandName = [] { return QString(); };
    // What follows a change of either box, run after a retune here.
    std::function<void()> qsoFrequencyChanged = [] {};
    std::function<void()> receiveFrequencyChanged = [] {};
    // The restore of the engine's switch bits after a profile recall, a moment later.
    std::function<void()> restoreSwitchBitsLater = [] {};
    std::function<bool()> restoringSwitchBits = [] { return false; };

    // --- The other modes, which share the transceiver and the PTT line.
    std::function<void(bool)> setTransmitting = [](bool) {};
    std::function<bool()> cwPttPortAvailable = [] { return false; };
    std::function<void()> enableCw = [] {};
    std::function<void()> showCwTransmitColours = [] {};
    std::function<void()> showCwReceiveColours = [] {};
    std::function<void()> refreshCwKeyRoute = [] {};
    std::function<void()> updateCwAutoStartStop = [] {};
    // CW's "cmd" box: text typed goes to the external modem at once.
    std::function<bool()> cwModemImmediateTransmit = [] { return false; };
    // CW's speed box (words per minute), read and corrected.
    std::function<QString()> cwSpeedText = [] { return QString(); };
    std::function<void(const QString &)> setCwSpeedText = [](const QString &) {};
    std::function<bool()> phonePttPortAvailable = [] { return false; };
    std::function<void()> enablePhone = [] {};
    // The sound cards by name: their numbers, -1 when absent; a wave input's name.
    std::function<qint16(const QString &)> inputSoundcardNumber = [](const QString &) { return qint16(-1); };
    std::function<qint16(const QString &)> outputSoundcardNumber = [](const QString &) { return qint16(-1); };
    std::function<QString(qint16)> waveInName = [](qint16) { return QString(); };

    // --- Several radios, the spot and the log.
    std::function<void()> newTransceiver = [] {};
    std::function<bool()> multiRadioEnabled = [] { return false; };
    std::function<bool()> transceiverChanging = [] { return false; };
    // The new transceiver taken up, when a change of transceiver is under way.
    std::function<void()> finishTransceiverChange = [] {};
    std::function<void()> populateFskSelectors = [] {};
    // The outgoing spot's frequency, and its recomputation.
    std::function<void(const QString &)> setSpotFrequency = [](const QString &) {};
    std::function<void()> updateOutgoingSpot = [] {};
};

void setShellLinks(RttyShellLinks links);
const RttyShellLinks &shellLinks();

} // namespace rtty
