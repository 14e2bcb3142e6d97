#pragma once

#include "common/SingleForm.h"

#include <QTimer>
#include <QWidget>

namespace mainwindow {

// The hidden window "Timers", never shown: timers of modules that have no
// window of their own. Each handler hands over to the timer's owner; the
// four one-shot timers are disabled before their owner's action runs, which
// may arm them again.
class Timers : public QWidget, public common::SingleForm<Timers>
{
public:
    QTimer UDFSettingsDDETimer;
    QTimer QSOLabelTimer;
    QTimer SendkeyTimer;
    QTimer RestoreMMTTYSwitchTimer;
    QTimer ServerRetryTimer; // runs from the window's load

    void Form_Load();

    void UDFSettingsDDETimer_Timer();
    void QSOLabelTimer_Timer();
    void SendkeyTimer_Timer();
    void RestoreMMTTYSwitchTimer_Timer();
    void ServerRetryTimer_Timer();

private:
    friend class common::SingleForm<Timers>;
    static constexpr auto kUnloadRank = common::UnloadRank::Timers;
    Timers();
};

} // namespace mainwindow
