#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace platform::testing {

// Lets the event loop run, as it would for an operator, until `done` holds or
// the limit passes; the limit only ends a broken run.
inline bool waitFor(const std::function<bool()> &done, int limitMs = 30000)
{
    const QDeadlineTimer limit(limitMs);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

} // namespace platform::testing
