/*
 * Builds the tooltip window once, in its constructor: a frameless window that stays on top, with a
 * read-only text field as its child in the system's tooltip colours.
 */
#include "macros/MacroToolTipForm.h"

#include "mainwindow/Twips.h"

#include <QPlainTextEdit>

namespace macros {

MacroToolTipForm::MacroToolTipForm()
{
    setObjectName(QStringLiteral("MacroToolTipForm"));
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Showing the window must not activate it, or the main window would lose the keyboard while
    // the user is typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette window = palette();
    // Sets the active colour for all states, since this window normally stays inactive.
    window.setColor(QPalette::Window, window.color(QPalette::Active, QPalette::Window));
    setPalette(window);
    resize(mainwindow::toPixels(4665), mainwindow::toPixels(1290));
    Display = new QPlainTextEdit(this);
    Display->setObjectName(QStringLiteral("Display"));
    Display->setReadOnly(true);
    Display->setFocusPolicy(Qt::NoFocus);
    Display->setFrameShape(QFrame::NoFrame);
    Display->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Display->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Display->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette tip = Display->palette();
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
    Display->setPalette(tip);
    Display->move(0, 0);
}

} // namespace macros
