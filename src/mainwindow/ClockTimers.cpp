#include "mainwindow/ClockTimers.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/UTC.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MorvaneMain.h"
#include "position/GPSSetup.h"
#include "psk/PSKXcvr.h"
#include "rtty/RTTYXcvr.h"
#include "psk/PskPanel.h"
#include "rtty/RttyPanel.h"

#include <QCheckBox>
#include <QLabel>

namespace mainwindow {

namespace {

using common::Common::DebugLog;

// A transmission that sent nothing for this long is stopped.
constexpr int kTransmitIdleMs = 15000;

} // namespace

// Intervals as the window was designed; of these only the blink runs from
// the start.
ClockTimers::ClockTimers(MorvaneMain &main)
    : m_main(main)
{
    ClockTimer.setObjectName(QStringLiteral("ClockTimer"));
    ClockTimer.setInterval(1000);
    BlinkTimer.setObjectName(QStringLiteral("BlinkTimer"));
    BlinkTimer.setInterval(250);
    TransmitIdleTimer.setObjectName(QStringLiteral("TransmitIdleTimer"));
    TransmitIdleTimer.setInterval(1000);
    GPSsattimer.setObjectName(QStringLiteral("GPSsattimer"));
    GPSsattimer.setInterval(1000);
    BlinkTimer.start();
}

void ClockTimers::connectSignals()
{
    QObject::connect(&ClockTimer, &QTimer::timeout, &m_main, [this] { ClockTimer_Timer(); });
    QObject::connect(&BlinkTimer, &QTimer::timeout, &m_main, [this] { BlinkTimer_Timer(); });
    QObject::connect(&TransmitIdleTimer, &QTimer::timeout, &m_main,
                     [this] { TransmitIdleTimer_Timer(); });
    QObject::connect(&GPSsattimer, &QTimer::timeout, &m_main, [this] { GPSsattimer_Timer(); });
}

void ClockTimers::ClockTimer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.ClockTimer_Timer"), [] {
        display::PSKDisplay::UpdateCaption(common::UTC::CurrentTime());
        if (config::monitorEnabled())
            psk::PSKXcvr::ScanMonitorChannels();
    });
}

void ClockTimers::ExtendIdleTimer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.ExtendIdleTimer"), [this] {
        TransmitIdleTimer.stop();
        // A tune carrier never times out.
        if (m_main.ModeIsPSK() && m_main.psk().tuneOn())
            return;
        if (m_main.ModeIsRTTY() && m_main.rtty().tuneOn())
            return;
        if (!config::idleTxStop())
            return;
        TransmitIdleTimer.setInterval(kTransmitIdleMs);
        TransmitIdleTimer.start();
    });
}

void ClockTimers::TransmitIdleTimer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.TransmitIdleTimer_Timer"), [this] {
        DebugLog(QStringLiteral("MorvaneMain.TransmitIdleTimer_Timer: start"));
        TransmitIdleTimer.stop();
        // CW and Phone have nothing that idles.
        if (m_main.ModeIsPSK())
            psk::PSKXcvr::StopTransmit();
        else if (m_main.ModeIsRTTY())
            rtty::RTTYXcvr::StopTransmit(QString());
        DebugLog(QStringLiteral("MorvaneMain.TransmitIdleTimer_Timer: complete"));
    });
}

// The receive panes' ID boxes and the QSO labels in error blink.
void ClockTimers::BlinkTimer_Timer()
{
    m_main.panes().BlinkTimer_Timer();
}

// No new satellite count for 5 seconds: the count is emptied, its label stays.
void ClockTimers::GPSsattimer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.GPSsattimer_Timer"), [this] {
        if (position::GPSSetup *setup = position::GPSSetup::loaded())
            setup->GPSsatcount->setText(QString());
        GPSsattimer.stop();
    });
}

} // namespace mainwindow
