/*
 * Moves a pane between its contact states and sets the times that go with them; the two
 * conditional starts only test the state and hand over to start(), while settleTimes() fills in or
 * corrects both times.
 */
#include "logging/QsoState.h"

namespace logging {

bool QsoStates::start(qint16 pane, const QDateTime &now)
{
    Pane &p = m_panes[std::size_t(pane)];
    const bool wasStarted = p.state == 1;
    p.state = 1;
    p.start = now;
    return !wasStarted;
}

bool QsoStates::startIfNotStarted(qint16 pane, const QDateTime &now)
{
    if (m_panes[std::size_t(pane)].state != 0)
        return false;
    return start(pane, now);
}

bool QsoStates::startUnlessStarted(qint16 pane, const QDateTime &now)
{
    if (m_panes[std::size_t(pane)].state == 1)
        return false;
    return start(pane, now);
}

void QsoStates::stop(qint16 pane, const QDateTime &now)
{
    Pane &p = m_panes[std::size_t(pane)];
    p.state = 2;
    p.stop = now;
}

void QsoStates::settleTimes(qint16 pane, const QDateTime &now)
{
    Pane &p = m_panes[std::size_t(pane)];
    if (p.state == 0) {
        p.start = now;
        p.stop = now;
    }
    if (!p.start)
        p.start = p.stop ? p.stop : now;
    // A pane restarted after an ended QSO still holds the old stop: start 10:05 with stop 09:50
    // gives stop 10:05.
    if (!p.stop || *p.stop < *p.start)
        p.stop = p.start;
}

} // namespace logging
