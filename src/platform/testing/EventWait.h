#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>

#include <functional>

namespace platform::testing {

// The bound of a wait for an event: only a hang reaches it, however busy the
// machine is.
constexpr int kEventLimitMs = 60000;

// Lets the event loop run, as it would for an operator, until `done` holds or
// the limit passes; the limit only ends a broken run. It sleeps between
// events, so a benchmark's CPU figures measure the program, not the wait.
inline bool waitFor(const std::function<bool()> &done, int limitMs = kEventLimitMs)
{
    const QDeadlineTimer limit(limitMs);
    // Wakes the loop to look again at a condition no event announces. A plain
    // object's timer, not a QTimer: a TimerHold (TimerHold.h) lets it run.
    QObject wake;
    wake.startTimer(5);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace platform::testing
