// The main window's QSO info procedures; they record their calls until the
// QSO info panel fills them.
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

namespace mainwindow {

void MorvaneMain::HandleQSOLabelTimer()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.HandleQSOLabelTimer"), {});
}

void MorvaneMain::ClearQSOInfoCmd_Click()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.ClearQSOInfoCmd_Click"), {});
}

void MorvaneMain::ProcessCallsignEnter(bool clearQSOInfo)
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.ProcessCallsignEnter"),
                                  {platform::CallJournal::Flag(clearQSOInfo)});
}

} // namespace mainwindow
