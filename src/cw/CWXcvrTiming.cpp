// Local keying's procedures: each delegates to the keying engine of the
// hidden CW window, whose tick runs on the element timer's thread.
#include "common/Common.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CwPanel.h"
#include "cw/CWXcvr.h"
#include "cw/CWXcvrHelpers.h"
#include "cw/CwShellLinks.h"
#include "display/FrameCaption.h"
#include "display/PSKDisplay.h"
#include "platform/Numbers.h"
#include "platform/Services.h"
#include "platform/ThreadPriority.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCoreApplication>
#include <QThread>

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace cw::CWXcvr {

namespace {

// An empty or unreadable box: a zero lead would key before the transmitter
// has switched.
constexpr int kDefaultLeadMs = 100;
constexpr int kDefaultLagMs = 100;

using detail::engine;
using detail::executingMacro;

// A box's 16-bit number; nullopt when it holds none.
std::optional<int> int16Of(const QString &text)
{
    // A readable "0" comes back as 0 and not as nullopt, so a caller's default replaces only a box
    // without a usable number, never a deliberate zero.
    const platform::Result<qint16> value = platform::textToInt16(text);
    return value ? std::optional<int>(*value) : std::nullopt;
}



} // namespace

namespace detail {

// The single engine lives in the CWForm instance; this file and the transmit code both reach it
// here, so they share one keying state.
KeyingEngine &engine()
{
    return CWForm::instance().Keying;
}

bool executingMacro()
{
    return shellLinks().macroInProgress();
}

} // namespace detail

void RecomputeWPM()
{
    engine().RecomputeWPM();
}
void SetWPMStateTime(qint16 units)
{
    engine().SetWPMStateTime(units);
}
void SetStateTime(qint16 milliseconds, qint16 divisor)
{
    engine().SetStateTime(milliseconds, divisor);
}
void ProcessTimerEvent()
{
    engine().ProcessTimerEvent();
}
void DoStateStartElement()
{
    engine().DoStateStartElement();
}
void ShutdownCW()
{
    engine().ShutdownCW();
}
void StartCounters()
{
    engine().StartCounters();
}

// Collects settings and keyboard state into a plain input struct and lets the engine decide. Only
// the AutoStop outcome changes anything on the panel.
void HandleEmptyOutputBuffer(quint32 transmission, bool fromStateStart)
{
    EmptyBufferInputs in;
    in.transmission = transmission;
    in.fromStateStart = fromStateStart;
    in.executingMacro = executingMacro();
    in.autoStop = config::cwAutoStop();
    // Any mode other than Word counts as character mode here, including a value that is neither.
    in.characterMode = config::cwKeyboardMode() != config::CWKeyboardMode::Word;
    in.txBufferEmpty = GetTXBuffer().isEmpty();
    in.isTrigger = [](const QString &c) { return TransmitTrigger(c); };
    if (engine().HandleEmptyOutputBuffer(in) != EmptyBufferOutcome::AutoStop)
        return;
    if (CwPanel *panel = shellLinks().panel()) {
        panel->CWStopCmd->setEnabled(false);
        display::PSKDisplay::SetAutostopKeyboardChar(
            qint32(shellLinks().transmitPaneText().size()));
    }
}

// Builds a complete settings object and installs it in one call. Without a panel, wpmText keeps
// its initial value.
void UpdateKeyingSettings()
{
    KeyingSettings settings;
    if (const CwPanel *panel = shellLinks().panel())
        settings.wpmText = panel->WPM->text();
    // Each weight falls back on its own: if only the box at index 2 is unreadable, index 2 takes
    // DefaultCWWeights[2] and the others keep their configured numbers.
    for (qint16 i = 0; i < qint16(settings.weights.size()); ++i) {
        const std::optional<int> weight = int16Of(config::cwWeight(i));
        settings.weights[std::size_t(i)] =
            weight ? qint16(*weight) : DefaultCWWeights[std::size_t(i)];
    }
    settings.pttEnabled = config::cwCheck(config::CwCheck::PTTEnable);
    settings.lagMs = int16Of(config::cwPttOffset(1)).value_or(kDefaultLagMs);
    engine().setSettings(settings);
}

// Settings and key route must be current before the engine starts. The lead, offset 0, goes
// straight to start(), so UpdateKeyingSettings alone refreshes the lag, offset 1, but not the
// lead.
void StartLocalKeying()
{
    UpdateKeyingSettings();
    RefreshKeyRoute();
    engine().start(int16Of(config::cwPttOffset(0)).value_or(kDefaultLeadMs));
}

// Raises or drops the element timer thread's scheduling. Raising works only on the calling thread,
// while dropping may come from any thread, because it acts on the thread remembered when real time
// was requested.
void SetPriority(qint32 priorityClass, qint16 threadPriority, qint32, qint32)
{
    constexpr int kFifoPriority = 10;
    // Both values must reach their limits: 256 with 15 asks for real time, 32 with 0 asks for
    // normal scheduling.
    const bool realtime = priorityClass >= 256 && threadPriority >= 15;
    CWForm &form = CWForm::instance();
    const QCoreApplication *app = QCoreApplication::instance();
    const bool onGuiThread = app && QThread::currentThread() == app->thread();
    // Guards realtime, timerThread and stackLocked, which the GUI thread and the timer's thread
    // can both reach.
    std::unique_lock lock(form.priority.mutex);
    if (realtime) {
        if (onGuiThread)
            return;
        // The same thread asking again is done already, so repeated calls cost no further
        // scheduler request.
        if (form.priority.realtime && form.priority.timerThread &&
            pthread_equal(*form.priority.timerThread, pthread_self()))
            return;
        // Storing the caller makes the target below the current thread whenever real time is
        // requested, which the stack lock relies on.
        form.priority.timerThread = pthread_self();
    } else if (!form.priority.realtime || !form.priority.timerThread) {
        // Nothing was raised before, so there is nothing to drop.
        return;
    }
    form.priority.realtime = realtime;
    const pthread_t thread = *form.priority.timerThread;
    const bool granted =
        platform::threadScheduler().setRealtime(thread, realtime ? kFifoPriority : 0);
    // Asked on the timer's thread itself: its stack too, once.
    constexpr std::size_t kLockedStackBytes = 256 * 1024;
    // The flag takes the result of the lock, so a failed attempt is tried again at the next grant.
    if (realtime && granted && !form.priority.stackLocked)
        form.priority.stackLocked = platform::lockCurrentThreadStack(kLockedStackBytes);
    // Released before the form is called, so that posting the line never happens with the mutex
    // held.
    lock.unlock();
    static std::atomic<bool> refusalLogged{false};
    // The exchange lets one caller through for the life of the process, even if two threads are
    // refused together.
    if (!granted && !refusalLogged.exchange(true))
        form.postDebugLine(QStringLiteral("SetPriorityClass failed, SetThreadPriority failed"));
}

void ShowSpeedCode(const QString &wpm)
{
    if (CwPanel *panel = shellLinks().panel())
        panel->WPM->setText(wpm);
}

void SetCWTransmitColors()
{
    CwPanel *panel = shellLinks().panel();
    if (!panel)
        return;
    display::setFrameCaptionColour(panel->CWTransmitFrame, QColor(255, 0, 0));
    display::setFrameCaptionColour(panel->CWReceiveFrame, QColor(0, 0, 0));
    panel->CWStartCmd->setEnabled(false);
    panel->CWStopCmd->setEnabled(true);
    panel->CWAbortCmd->setEnabled(true);
}

void SetCWReceiveColors()
{
    CwPanel *panel = shellLinks().panel();
    if (!panel)
        return;
    display::setFrameCaptionColour(panel->CWTransmitFrame, QColor(0, 0, 0));
    display::setFrameCaptionColour(panel->CWReceiveFrame, QColor(0, 0, 0));
    panel->CWStartCmd->setEnabled(true);
    panel->CWStopCmd->setEnabled(false);
    // In receive, abort only clears what the transceiver keys of whole text.
    panel->CWAbortCmd->setEnabled(
        suitelinks::radio::clientLoaded() &&
        suitelinks::radio::itemText(suitelinks::radio::ClientItem::XCVRCWCapability) ==
            QLatin1String("2") &&
        config::xcvrCtrlAppKeyingAvailable());
}

void SetTransmit()
{
    common::Common::DebugLog(QStringLiteral("CWModule.SetTransmit"));
    SetCWTransmitColors();
    SetCWTransmitting(true);
    // The element timer's thread asks for real time itself; from the GUI
    // thread this changes nothing.
    SetPriority(256, 15, 0, 0);
}

// Clears the transmitting flag and both engine requests before the repeat macro is considered, so
// checkRepeatMacro runs with the program already back in receive. A stop request left set would
// otherwise carry over into the next transmission.
void SetReceive()
{
    common::Common::DebugLog(QStringLiteral("CWModule.SetReceive"));
    SetCWTransmitting(false);
    engine().setTransmitRequested(false);
    engine().setStopRequested(false);
    SetCWReceiveColors();
    display::PSKDisplay::ClearToAutostopKeyboardChar();
    SetPriority(32, 0, 0, 0);
    shellLinks().checkRepeatMacro();
}

} // namespace cw::CWXcvr
