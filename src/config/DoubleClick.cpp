/*
 * Hangs an event filter on the widget that calls the handler first and then swallows or passes on
 * the double-click.
 */
#include "config/DoubleClick.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace config {

namespace {

class DoubleClickFilter final : public QObject
{
public:
    DoubleClickFilter(QWidget *widget, std::function<void()> handler, DoubleClickEvent event)
        : QObject(widget)
        , m_handler(std::move(handler))
        , m_consume(event == DoubleClickEvent::Consumed)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        m_handler();
        return m_consume;
    }

private:
    std::function<void()> m_handler;
    bool m_consume;
};

} // namespace

void onDoubleClick(QWidget *widget, std::function<void()> handler, DoubleClickEvent event)
{
    // The widget is the filter's parent and deletes it, so the handler and whatever it captures
    // must stay usable as long as the widget lives.
    new DoubleClickFilter(widget, std::move(handler), event);
}

} // namespace config
