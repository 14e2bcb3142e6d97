#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace platform::testing {

// Lets the event loop run, as it would for an operator, until `done` holds or
// the limit passes; the limit only ends a broken run. It sleeps between
// events, so a benchmark's CPU figures measure the program, not the wait.
inline bool waitFor(const std::function<bool()> &done, int limitMs = 30000)
{
    const QDeadlineTimer limit(limitMs);
    // Wakes the loop to look again at a condition no event announces.
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace platform::testing
