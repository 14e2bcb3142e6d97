// The main window's spotting procedure; it records its calls until the
// spotting work fills it.
#include "logging/LoggingPanel.h"

#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

namespace logging {

LoggingPanel::LoggingPanel(mainwindow::MorvaneMain &main)
    : m_main(main)
{
}

void LoggingPanel::UpdateOutgoingSpot()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.UpdateOutgoingSpot"), {});
}

} // namespace logging
