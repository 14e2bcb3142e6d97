// The main window's macro procedures; those not filled yet record their
// calls until the macro interpreter fills them.
#include "macros/MacroPanel.h"

#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

namespace macros {

namespace {

void record(const char *procedure, const QStringList &arguments = {})
{
    platform::CallJournal::Record(QLatin1String("MorvaneMain.") + QLatin1String(procedure),
                                  arguments);
}

} // namespace

MacroPanel::MacroPanel(mainwindow::MorvaneMain &main)
    : m_main(main)
{
    MacroLoopTimer.setObjectName(QStringLiteral("MacroLoopTimer"));
    MacroLoopTimer.setInterval(500);
}

void MacroPanel::connectSignals()
{
    QObject::connect(&MacroLoopTimer, &QTimer::timeout, &m_main,
                     [this] { MacroLoopTimer_Timer(); });
}

void MacroPanel::TerminateRepeatMacro()
{
    record("TerminateRepeatMacro");
}

void MacroPanel::CheckRepeatMacro()
{
    record("CheckRepeatMacro");
}

void MacroPanel::MacroCmd_Click(qint16 index)
{
    record("MacroCmd_Click", {QString::number(index)});
}

void MacroPanel::ExecuteMacro(qint16 slot, qint16 repetitions)
{
    record("ExecuteMacro", {QString::number(slot), QString::number(repetitions)});
}

void MacroPanel::MacroLoopTimer_Timer()
{
    MacroLoopTimer.stop();
    record("MacroLoopTimer_Timer");
}

void MacroPanel::SetMacroFocusChange(bool flag, const QString &item)
{
    MacroFocusChange = flag;
    MacroFocusItem = item;
}

// Least form until the macro explanations' work fills it.
void MacroPanel::ResetMacroToolTipForm() {}

} // namespace macros
