#include "platform/InputHold.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform {

InputHold::InputHold()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

InputHold::~InputHold()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    for (Held &held : m_held) {
        if (held.receiver)
            QCoreApplication::postEvent(held.receiver, held.event.release());
    }
}

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    // Only widgets' and windows' own input: the application object and the
    // event loop's internals pass.
    if (!event->isInputEvent() || (!watched->isWidgetType() && !watched->isWindowType()))
        return false;
    m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

void dispatchPendingExceptInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace platform
