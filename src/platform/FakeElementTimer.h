#pragma once

#include "platform/ElementTimer.h"

#include <QList>

namespace platform {

// Records each arming and ticks only when the test says, on the test's thread.
class FakeElementTimer final : public ElementTimer
{
public:
    struct Arming
    {
        int intervalMs;
        qint64 atMs; // the reading of the clock the test passes to fire()
    };
    QList<Arming> armings;
    bool isAvailable = true;
    QString failText = QStringLiteral("Too many open files");

    bool available() const override { return isAvailable; }
    QString errorText() const override { return isAvailable ? QString() : failText; }
    void setInterval(int milliseconds) override
    {
        m_intervalMs = milliseconds;
        if (m_enabled) {
            armings.append({m_intervalMs, m_nowMs});
            m_deadlineNs = -1;
            m_deadlinePending = false;
        }
    }
    int interval() const override { return m_intervalMs; }
    void setEnabled(bool enabled) override
    {
        m_enabled = enabled && isAvailable;
        m_deadlineNs = -1;
        m_deadlinePending = false;
        if (m_enabled)
            armings.append({m_intervalMs, m_nowMs});
    }
    bool enabled() const override { return m_enabled; }
    void setNextDeadlineNs(qint64 ns) override
    {
        if (!m_enabled)
            return;
        m_deadlineNs = ns;
        m_deadlinePending = true;
    }
    void setTickHandler(Tick tick) override { m_tick = std::move(tick); }

    // The test's time, in ms, against which armings are stamped.
    void setNowMs(qint64 ms) { m_nowMs = ms; }
    // One tick, when enabled.
    void fire()
    {
        m_deadlinePending = false;
        if (m_enabled && m_tick)
            m_tick();
    }
    // When the timer, left alone from nowNs on, ticks next: a deadline set
    // and not yet fired (at once when it has passed), else the first tick
    // strictly after nowNs on the grid of that deadline or of the last arming.
    qint64 nextDeadlineNs(qint64 nowNs) const
    {
        if (m_deadlineNs >= 0) {
            if (m_deadlinePending)
                return std::max(m_deadlineNs, nowNs);
            const qint64 period = qint64(std::max(m_intervalMs, 1)) * 1'000'000;
            if (nowNs < m_deadlineNs)
                return m_deadlineNs;
            return m_deadlineNs + ((nowNs - m_deadlineNs) / period + 1) * period;
        }
        const Arming &a = armings.last();
        const qint64 period = qint64(std::max(a.intervalMs, 1)) * 1'000'000;
        const qint64 atNs = a.atMs * 1'000'000;
        const qint64 k = (nowNs - atNs) / period + 1;
        return atNs + std::max<qint64>(k, 1) * period;
    }
    // The same in whole ms, a deadline between two counting at the later.
    qint64 nextDeadlineMs(qint64 nowMs) const
    {
        return (nextDeadlineNs(nowMs * 1'000'000) + 999'999) / 1'000'000;
    }
    qint64 deadlineNs() const { return m_deadlineNs; }

private:
    Tick m_tick;
    int m_intervalMs = 5;
    bool m_enabled = false;
    qint64 m_nowMs = 0;
    qint64 m_deadlineNs = -1;
    bool m_deadlinePending = false;
};

} // namespace platform
