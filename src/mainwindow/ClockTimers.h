#pragma once

#include <QTimer>

namespace mainwindow {

class MorvaneMain;

// The clock tick, the caption's blink, the transmit idle timeout and the
// GPS satellite count's expiry.
class ClockTimers
{
public:
    explicit ClockTimers(MorvaneMain &main);

    void connectSignals();

    void ClockTimer_Timer();
    void BlinkTimer_Timer();
    // Restarts the idle timeout of a transmission that just sent something.
    void ExtendIdleTimer();
    void TransmitIdleTimer_Timer();
    void GPSsattimer_Timer();

    QTimer ClockTimer;
    QTimer BlinkTimer;
    QTimer TransmitIdleTimer;
    QTimer GPSsattimer;

private:
    MorvaneMain &m_main;
};

} // namespace mainwindow
