// The main window's receive-pane procedures; those not filled yet record
// their calls until the pane work fills them.
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

namespace mainwindow {

namespace {

void recordMain(const char *procedure, const QStringList &arguments = {})
{
    platform::CallJournal::Record(QLatin1String("MorvaneMain.") + QLatin1String(procedure),
                                  arguments);
}

} // namespace

void MorvaneMain::LockPane(qint16 pane)
{
    recordMain("LockPane", {QString::number(pane)});
}
void MorvaneMain::UnlockPane(qint16 pane)
{
    recordMain("UnlockPane", {QString::number(pane)});
}

void MorvaneMain::SetAltDisplayFlag(bool value)
{
    transmit.AltDisplayFlag = value;
}

void MorvaneMain::Display_DblClick()
{
    recordMain("Display_DblClick");
}
void MorvaneMain::popClearAll_Click()
{
    recordMain("popClearAll_Click");
}
void MorvaneMain::popEqualize_Click()
{
    recordMain("popEqualize_Click");
}
void MorvaneMain::DoSingleControlClick()
{
    recordMain("DoSingleControlClick");
}

void MorvaneMain::SetAutoArchiveTimeStamp(bool flag)
{
    recordMain("SetAutoArchiveTimeStamp", {platform::CallJournal::Flag(flag)});
}

} // namespace mainwindow
