#pragma once

#include <QDateTime>

#include <array>
#include <optional>

namespace logging {

// The contact of each receive pane (0 to 2): 0 no QSO, 1 started, 2 ended,
// with its UTC start and stop times, empty until first set and never
// cleared, only overwritten.
class QsoStates
{
public:
    static constexpr qint16 kPanes = 3;
    static bool validPane(qint16 pane) { return pane >= 0 && pane < kPanes; }

    // True when the pane had no started QSO: its reminder and "End" start now.
    bool start(qint16 pane, const QDateTime &now);
    // Starts only a pane with no QSO (state 0); true when it did.
    bool startIfNotStarted(qint16 pane, const QDateTime &now);
    // A contact under way keeps its start time: only a pane not started (no
    // QSO or one ended) starts now. True when it did.
    bool startUnlessStarted(qint16 pane, const QDateTime &now);
    void stop(qint16 pane, const QDateTime &now);
    void reset(qint16 pane) { m_panes[std::size_t(pane)].state = 0; }
    // Before a log: a pane with no QSO starts and stops now; a stop before
    // the start is raised to it.
    void settleTimes(qint16 pane, const QDateTime &now);

    qint16 state(qint16 pane) const { return m_panes[std::size_t(pane)].state; }
    std::optional<QDateTime> startTime(qint16 pane) const { return m_panes[std::size_t(pane)].start; }
    std::optional<QDateTime> stopTime(qint16 pane) const { return m_panes[std::size_t(pane)].stop; }

private:
    struct Pane
    {
        qint16 state = 0;
        std::optional<QDateTime> start;
        std::optional<QDateTime> stop;
    };
    std::array<Pane, kPanes> m_panes{};
};

} // namespace logging
