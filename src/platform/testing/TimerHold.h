#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSet>
#include <QTimer>

namespace platform::testing {

// Holds every QTimer of the main thread while it lives: their timeouts never
// arrive, so a test ticks a timer by calling its handler, and a busy machine
// cannot add a tick of the wall clock between two of the test's. A held timer
// stays active, as a real one does until it fires. release() lets one timer
// run on the wall clock again, for a test that waits for what it does;
// releaseAll() lets them all run but those held by name with hold().
// Timers of plain objects (the test's own waits, Qt's widgets) still run.
class TimerHold final : public QObject
{
public:
    TimerHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerHold() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }
    TimerHold(const TimerHold &) = delete;
    TimerHold &operator=(const TimerHold &) = delete;

    void release(const QTimer &timer)
    {
        m_held.remove(&timer);
        m_released.insert(&timer);
    }
    void hold(const QTimer &timer)
    {
        m_released.remove(&timer);
        m_held.insert(&timer);
    }
    void releaseAll() { m_all = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        const QTimer *timer = qobject_cast<const QTimer *>(watched);
        if (!timer)
            return false;
        return m_held.contains(timer) || (!m_all && !m_released.contains(timer));
    }

private:
    QSet<const QTimer *> m_released;
    QSet<const QTimer *> m_held;
    bool m_all = false;
};

} // namespace platform::testing
