#pragma once

#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "logging/PSKMinilog.h"
#include "platform/FakeShell.h"
#include "platform/Shell.h"
#include "psk/PskFixture.h"

#include <QMouseEvent>
#include <QTextCursor>
#include <QTextEdit>

// The main window started and shown, the mouse driven as the window system
// drives it: real mouse events through the panes' and ID boxes' filter. The
// blink timer stands still unless a test ticks it, and the shell only records.
class PaneTest : public PskTest
{
protected:
    void SetUp() override
    {
        PskTest::SetUp();
        platform::installShell(&shell);
    }

    void TearDown() override
    {
        logging::PSKMinilog::ClearFieldErrors();
        platform::installShell(nullptr);
        PskTest::TearDown();
    }

    mainwindow::MorvaneMain &startPanes(const char *mode)
    {
        mainwindow::MorvaneMain &main = startIn(mode);
        main.show();
        main.clock.BlinkTimer.stop();
        platform::CallJournal::Clear();
        return main;
    }

    static QWidget *viewport(qint16 pane)
    {
        return mainwindow::MorvaneMain::instance().panes().Display[std::size_t(pane)]->viewport();
    }

    static void send(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                     Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held,
                          modifiers);
        QCoreApplication::sendEvent(target, &event);
    }

    static void press(QWidget *target, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(target, QEvent::MouseButtonPress, at, button, button, modifiers);
    }

    static void release(QWidget *target, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(target, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
    }

    static void click(QWidget *target, QPoint at = {4, 4}, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(target, at, button, modifiers);
        release(target, at, button, modifiers);
    }

    // As the window system reports it: no second press.
    static void doubleClick(QWidget *target, QPoint at = {4, 4},
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        click(target, at, Qt::LeftButton, modifiers);
        send(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        release(target, at, Qt::LeftButton, modifiers);
    }

    // Where the pane's text cursor position lies in its viewport.
    static QPoint pointOf(qint16 pane, int position)
    {
        QTextEdit &edit = *mainwindow::MorvaneMain::instance().panes().Display[std::size_t(pane)];
        QTextCursor cursor(edit.document());
        cursor.setPosition(position);
        const QRect caret = edit.cursorRect(cursor);
        return {caret.left(), caret.center().y()};
    }

    // Selects the pane's text from one position to another with the left
    // button held and the modifiers held from the press on.
    static void drag(qint16 pane, int from, int to, Qt::KeyboardModifiers modifiers)
    {
        QWidget *target = viewport(pane);
        press(target, pointOf(pane, from), Qt::LeftButton, modifiers);
        send(target, QEvent::MouseMove, pointOf(pane, to), Qt::NoButton, Qt::LeftButton, modifiers);
        release(target, pointOf(pane, to), Qt::LeftButton, modifiers);
    }

    // Held: locked and suspended.
    static bool held(qint16 pane)
    {
        const mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        return main.panes().held(pane, display::PaneOwner::Psk) &&
               display::PSKDisplay::PaneSuspended(pane);
    }

    platform::FakeShell shell;
};
