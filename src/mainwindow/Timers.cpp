/*
 * Names and configures five QTimers in one widget and passes each timeout to the module that does
 * the work. The constructor starts none of them: Form_Load starts the server retry, and the others
 * wait for their users, as TransmitPane::F10Timer_Timer does with SendkeyTimer. Those four
 * handlers stop their timer first and then call the owner, so one start gives one call.
 */
#include "mainwindow/Timers.h"

#include "mainwindow/MorvaneMain.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

namespace mainwindow {

Timers::Timers()
{
    setObjectName(QStringLiteral("Timers"));
    setWindowTitle(QStringLiteral("Timers"));
    struct Design
    {
        QTimer *timer;
        const char *name;
        int intervalMs;
    };
    // An interval of 0 fires as soon as the event loop has handled what is pending, so that work
    // is put off until the current handler returns.
    const Design timers[] = {
        {&UDFSettingsDDETimer, "UDFSettingsDDETimer", 0},
        {&QSOLabelTimer, "QSOLabelTimer", 250},
        {&SendkeyTimer, "SendkeyTimer", 1000},
        {&RestoreMMTTYSwitchTimer, "RestoreMMTTYSwitchTimer", 1},
        {&ServerRetryTimer, "ServerRetryTimer", suitelinks::PSKDDEClient::kRetryIntervalMs},
    };
    for (const Design &d : timers) {
        d.timer->setObjectName(QString::fromLatin1(d.name));
        d.timer->setInterval(d.intervalMs);
    }
    connect(&UDFSettingsDDETimer, &QTimer::timeout, this, &Timers::UDFSettingsDDETimer_Timer);
    connect(&QSOLabelTimer, &QTimer::timeout, this, &Timers::QSOLabelTimer_Timer);
    connect(&SendkeyTimer, &QTimer::timeout, this, &Timers::SendkeyTimer_Timer);
    connect(&RestoreMMTTYSwitchTimer, &QTimer::timeout, this,
            &Timers::RestoreMMTTYSwitchTimer_Timer);
    connect(&ServerRetryTimer, &QTimer::timeout, this, &Timers::ServerRetryTimer_Timer);
}

void Timers::Form_Load()
{
    ServerRetryTimer.start();
}

void Timers::UDFSettingsDDETimer_Timer()
{
    // A QTimer repeats by default; left running at interval 0 it would fire on every pass of the
    // event loop.
    UDFSettingsDDETimer.stop();
    suitelinks::DDEServerModule::HandleUDFSettingsTimer();
}

void Timers::QSOLabelTimer_Timer()
{
    QSOLabelTimer.stop();
    MorvaneMain::instance().qsoInfo().HandleQSOLabelTimer();
}

void Timers::SendkeyTimer_Timer()
{
    SendkeyTimer.stop();
    MorvaneMain::instance().HandleSendkeyTimer();
}

void Timers::RestoreMMTTYSwitchTimer_Timer()
{
    RestoreMMTTYSwitchTimer.stop();
    rtty::MMTTYModule::RestoreSwitchBits();
}

// RetryDeadServers disables the timer itself and re-arms it for a server
// that fails again.
void Timers::ServerRetryTimer_Timer()
{
    suitelinks::PSKDDEClient::RetryDeadServers();
}

} // namespace mainwindow
