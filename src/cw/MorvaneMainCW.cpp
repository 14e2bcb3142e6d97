// The main window's CW speed procedures; the speed steps record their calls
// until the CW work fills them.
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

namespace mainwindow {

namespace {

void record(const char *procedure)
{
    platform::CallJournal::Record(QLatin1String("MorvaneMain.") + QLatin1String(procedure), {});
}

} // namespace

void MorvaneMain::WPMUpCmd_Click()
{
    record("WPMUpCmd_Click");
}
void MorvaneMain::WPMDownCmd_Click()
{
    record("WPMDownCmd_Click");
}
void MorvaneMain::WPMUp2()
{
    record("WPMUp2");
}
void MorvaneMain::WPMDown2()
{
    record("WPMDown2");
}

void MorvaneMain::WPMUpCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

void MorvaneMain::WPMDownCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

} // namespace mainwindow
