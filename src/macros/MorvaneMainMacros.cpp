// The main window's macro procedures; those not filled yet record their
// calls until the macro interpreter fills them.
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

namespace mainwindow {

namespace {

void record(const char *procedure, const QStringList &arguments = {})
{
    platform::CallJournal::Record(QLatin1String("MorvaneMain.") + QLatin1String(procedure),
                                  arguments);
}

} // namespace

void MorvaneMain::TerminateRepeatMacro()
{
    record("TerminateRepeatMacro");
}

void MorvaneMain::CheckRepeatMacro()
{
    record("CheckRepeatMacro");
}

void MorvaneMain::MacroCmd_Click(qint16 index)
{
    record("MacroCmd_Click", {QString::number(index)});
}

void MorvaneMain::ExecuteMacro(qint16 slot, qint16 repetitions)
{
    record("ExecuteMacro", {QString::number(slot), QString::number(repetitions)});
}

void MorvaneMain::MacroLoopTimer_Timer()
{
    MacroLoopTimer.stop();
    record("MacroLoopTimer_Timer");
}

void MorvaneMain::SetMacroFocusChange(bool flag, const QString &item)
{
    MacroFocusChange = flag;
    MacroFocusItem = item;
}

// Least form until the macro explanations' work fills it.
void MorvaneMain::ResetMacroToolTipForm() {}

} // namespace mainwindow
