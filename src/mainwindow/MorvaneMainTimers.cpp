// The clock tick, the transmit idle timeout and the main window's timers that
// other subsystems arm.
#include "common/Common.h"
#include "common/UTC.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "position/GPSSetup.h"
#include "psk/PSKXcvr.h"
#include "rtty/RTTYXcvr.h"

#include <QCheckBox>

namespace mainwindow {

namespace {

using common::Common::DebugLog;

// A transmission that sent nothing for this long is stopped.
constexpr int kTransmitIdleMs = 15000;

} // namespace

void MorvaneMain::ClockTimer_Timer()
{
    trapErrors(QStringLiteral("MorvaneMain.ClockTimer_Timer"), [] {
        display::PSKDisplay::UpdateCaption(common::UTC::CurrentTime());
        if (config::monitorEnabled())
            psk::PSKXcvr::ScanMonitorChannels();
    });
}

void MorvaneMain::ExtendIdleTimer()
{
    trapErrors(QStringLiteral("MorvaneMain.ExtendIdleTimer"), [this] {
        TransmitIdleTimer.stop();
        // A tune carrier never times out.
        if (ModeIsPSK() && TuneCheckbox->isChecked())
            return;
        if (ModeIsRTTY() && RTTYTuneCheck->isChecked())
            return;
        if (!config::idleTxStop())
            return;
        TransmitIdleTimer.setInterval(kTransmitIdleMs);
        TransmitIdleTimer.start();
    });
}

void MorvaneMain::TransmitIdleTimer_Timer()
{
    trapErrors(QStringLiteral("MorvaneMain.TransmitIdleTimer_Timer"), [this] {
        DebugLog(QStringLiteral("MorvaneMain.TransmitIdleTimer_Timer: start"));
        TransmitIdleTimer.stop();
        // CW and Phone have nothing that idles.
        if (ModeIsPSK())
            psk::PSKXcvr::StopTransmit();
        else if (ModeIsRTTY())
            rtty::RTTYXcvr::StopTransmit(QString());
        DebugLog(QStringLiteral("MorvaneMain.TransmitIdleTimer_Timer: complete"));
    });
}

// The display's blinking starts with its own work; nothing blinks before
// the start-up has completed in any case.
void MorvaneMain::BlinkTimer_Timer() {}

// No new satellite count for 5 seconds: the count is emptied, its label stays.
void MorvaneMain::GPSsattimer_Timer()
{
    trapErrors(QStringLiteral("MorvaneMain.GPSsattimer_Timer"), [this] {
        if (position::GPSSetup *setup = position::GPSSetup::loaded())
            setup->GPSsatcount->setText(QString());
        GPSsattimer.stop();
    });
}

} // namespace mainwindow
