#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;

namespace platform {

// While it lives, user input waits: the window system's input stays queued
// (dispatchPendingExceptInput), and input events posted to the application
// meanwhile, such as synthesized key strokes, are held and posted again, in
// order, when it ends. For waits on a partner that must not let the operator
// act twice.
class InputHold final : public QObject
{
public:
    InputHold();
    ~InputHold() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> m_held;
};

// Runs the pending events once, leaving the window system's input queued.
void dispatchPendingExceptInput();

} // namespace platform
