// The main window's share of the pane archive: the periodic time stamp.
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"

namespace display {

namespace {

// Ticks of the 60 s timer per stamp: one stamp every five minutes.
constexpr qint16 kTicksPerStamp = 5;

} // namespace

// A fresh count either way, so that the first stamp comes a full five
// minutes after the box was ticked.
void ReceivePanes::SetAutoArchiveTimeStamp(bool flag)
{
    common::trapErrors(QStringLiteral("MorvaneMain.SetAutoArchiveTimeStamp"), [this, flag] {
        ArchiveTickCount = 0;
        AutoArchiveTimestampTimer.stop();
        if (flag)
            AutoArchiveTimestampTimer.start();
    });
}

// Runs whether or not archiving is enabled: Archive drops the stamps while
// it is not.
void ReceivePanes::AutoArchiveTimestampTimer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.AutoArchiveTimestampTimer_Timer"), [this] {
        if (++ArchiveTickCount < kTicksPerStamp)
            return;
        ArchiveTickCount = 0;
        for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane) {
            if (PSKDisplay::PaneEnabled(pane))
                PSKDisplay::Archive(pane, QString(), true);
        }
    });
}

} // namespace display
