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
        if (m_enabled)
            armings.append({m_intervalMs, m_nowMs});
    }
    int interval() const override { return m_intervalMs; }
    void setEnabled(bool enabled) override
    {
        m_enabled = enabled && isAvailable;
        if (m_enabled)
            armings.append({m_intervalMs, m_nowMs});
    }
    bool enabled() const override { return m_enabled; }
    void setTickHandler(Tick tick) override { m_tick = std::move(tick); }

    // The test's time, in ms, against which armings are stamped.
    void setNowMs(qint64 ms) { m_nowMs = ms; }
    // One tick, when enabled.
    void fire()
    {
        if (m_enabled && m_tick)
            m_tick();
    }
    // The next deadline after the last arming strictly after afterMs.
    qint64 nextDeadlineMs(qint64 afterMs) const
    {
        const Arming &a = armings.last();
        const qint64 period = std::max(a.intervalMs, 1);
        const qint64 k = (afterMs - a.atMs) / period + 1;
        return a.atMs + std::max<qint64>(k, 1) * period;
    }

private:
    Tick m_tick;
    int m_intervalMs = 5;
    bool m_enabled = false;
    qint64 m_nowMs = 0;
};

} // namespace platform
