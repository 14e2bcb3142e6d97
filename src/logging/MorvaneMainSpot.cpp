// The main window's spotting procedure; it records its calls until the
// spotting work fills it.
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

namespace mainwindow {

void MorvaneMain::UpdateOutgoingSpot()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.UpdateOutgoingSpot"), {});
}

} // namespace mainwindow
