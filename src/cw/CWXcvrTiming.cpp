// Local keying's procedures: each delegates to the keying engine of the
// hidden CW window, whose tick runs on the element timer's thread.
#include "common/Common.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWXcvr.h"
#include "cw/CWXcvrHelpers.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/Numbers.h"
#include "platform/Services.h"
#include "platform/ThreadPriority.h"

#include <QCoreApplication>
#include <QThread>

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace cw::CWXcvr {

namespace {

constexpr int kDefaultLagMs = 100;

KeyingEngine &engine()
{
    return CWForm::instance().Keying;
}

// A box's 16-bit number; nullopt when it holds none.
std::optional<int> int16Of(const QString &text)
{
    const platform::Result<qint16> value = platform::textToInt16(text);
    return value ? std::optional<int>(*value) : std::nullopt;
}

// Until the macro interpreter keeps its flag, no macro is executing.
bool executingMacro()
{
    return false;
}

} // namespace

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

void HandleEmptyOutputBuffer(quint32 transmission, bool fromStateStart)
{
    EmptyBufferInputs in;
    in.transmission = transmission;
    in.fromStateStart = fromStateStart;
    in.executingMacro = executingMacro();
    in.autoStop = config::cwAutoStop();
    in.characterMode = config::cwKeyboardMode() != config::CWKeyboardMode::Word;
    // Word mode's keyboard buffer is kept by the transmission's own work.
    in.txBufferEmpty = true;
    in.isTrigger = [](const QString &c) { return TransmitTrigger(c); };
    if (engine().HandleEmptyOutputBuffer(in) != EmptyBufferOutcome::AutoStop)
        return;
    if (mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded()) {
        main->cw().CWStopCmd->setEnabled(false);
        display::PSKDisplay::SetAutostopKeyboardChar(qint32(main->Keyboard->toPlainText().size()));
    }
}

void UpdateKeyingSettings()
{
    KeyingSettings settings;
    if (mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded())
        settings.wpmText = main->cw().WPM->text();
    for (qint16 i = 0; i < qint16(settings.weights.size()); ++i) {
        const std::optional<int> weight = int16Of(config::cwWeight(i));
        settings.weights[std::size_t(i)] =
            weight ? qint16(*weight) : DefaultCWWeights[std::size_t(i)];
    }
    settings.pttEnabled = config::cwCheck(config::CwCheck::PTTEnable);
    settings.lagMs = int16Of(config::cwPttOffset(1)).value_or(kDefaultLagMs);
    engine().setSettings(settings);
}

void StartLocalKeying()
{
    UpdateKeyingSettings();
    engine().start(int16Of(config::cwPttOffset(0)).value_or(0));
}

void SetPriority(qint32 priorityClass, qint16 threadPriority, qint32, qint32)
{
    constexpr int kFifoPriority = 10;
    const bool realtime = priorityClass >= 256 && threadPriority >= 15;
    CWForm &form = CWForm::instance();
    const QCoreApplication *app = QCoreApplication::instance();
    const bool onGuiThread = app && QThread::currentThread() == app->thread();
    std::unique_lock lock(form.priority.mutex);
    if (realtime) {
        if (onGuiThread)
            return;
        if (form.priority.realtime && form.priority.timerThread &&
            pthread_equal(*form.priority.timerThread, pthread_self()))
            return;
        form.priority.timerThread = pthread_self();
    } else if (!form.priority.realtime || !form.priority.timerThread) {
        return;
    }
    form.priority.realtime = realtime;
    const pthread_t thread = *form.priority.timerThread;
    const bool granted =
        platform::threadScheduler().setRealtime(thread, realtime ? kFifoPriority : 0);
    lock.unlock();
    static std::atomic<bool> refusalLogged{false};
    if (!granted && !refusalLogged.exchange(true))
        form.postDebugLine(QStringLiteral("SetPriorityClass failed, SetThreadPriority failed"));
}

void ShowSpeedCode(const QString &wpm)
{
    if (mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded())
        main->cw().WPM->setText(wpm);
}

bool Key(bool down)
{
    detail::journal("Key", {down ? QStringLiteral("True") : QStringLiteral("False")});
    return true;
}
void SetReceive()
{
    detail::journal("SetReceive");
    SetPriority(32, 0, 0, 0);
}
void SetPTT(bool on)
{
    detail::journal("SetPTT", {on ? QStringLiteral("True") : QStringLiteral("False")});
}
void Echo(const QString &text)
{
    detail::journal("Echo", {platform::CallJournal::Quote(text)});
}

} // namespace cw::CWXcvr
