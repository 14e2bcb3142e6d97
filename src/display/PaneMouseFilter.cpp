/*
 * Turns raw Qt mouse events on the pane viewports and ID boxes into the ReceivePanes handler
 * calls, with buttons as numbers and positions in pixels of the control. eventFilter finds the
 * widget's index and passes the event to paneEvent or idBoxEvent. Each keeps the pressed button
 * per pane, so that a release counts as a click only when it matches. Returning true stops the
 * event there; false lets the widget handle it too.
 */
#include "display/PaneMouseFilter.h"

#include "display/ReceivePanes.h"
#include "platform/KeyAdapter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTextEdit>

namespace display {

namespace {

constexpr qint16 kLeftButton = 1;
constexpr qint16 kMiddleButton = 4;

qint16 buttonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return kLeftButton;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return kMiddleButton;
    default:
        return 0;
    }
}

} // namespace

PaneMouseFilter::PaneMouseFilter(ReceivePanes &panes, QObject *window)
    : QObject(window)
    , m_panes(panes)
{
    // Display and PanelID must already be filled, as their pointers are used here. A text edit's
    // mouse events arrive at its viewport, so that is what gets watched.
    for (std::size_t n = 0; n < m_viewports.size(); ++n) {
        m_viewports[n] = panes.Display[n]->viewport();
        m_viewports[n]->installEventFilter(this);
        panes.PanelID[n]->installEventFilter(this);
    }
}

bool PaneMouseFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Only the mouse: other events also come while the window is torn down.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        break;
    default:
        return false;
    }
    for (qint16 i = 0; i < common::kReceivePaneCount; ++i) {
        const std::size_t n = std::size_t(i);
        if (watched == m_viewports[n])
            return paneEvent(i, *m_viewports[n], event);
        if (watched == m_panes.PanelID[n])
            return idBoxEvent(i, event);
    }
    return false;
}

// A viewport point is shifted by the viewport's offset inside the pane: with an offset of 1 pixel,
// (4, 4) becomes (5, 5). An ID box maps to itself unchanged.
PaneMouseFilter::Press PaneMouseFilter::pressOf(const QMouseEvent &mouse, QWidget &from,
                                                QWidget &control)
{
    return {buttonNumber(mouse.button()), platform::KeyAdapter::shiftOf(mouse.modifiers()),
            from.mapTo(&control, mouse.position().toPoint())};
}

bool PaneMouseFilter::paneEvent(qint16 i, QWidget &viewport, QEvent *event)
{
    const std::size_t n = std::size_t(i);
    QTextEdit &pane = *m_panes.Display[n];
    switch (event->type()) {
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress: {
        const Press p = pressOf(static_cast<QMouseEvent &>(*event), viewport, pane);
        // A later press replaces the earlier one: left then right leaves 2, so releasing the left
        // button first makes no click and resets this to 0.
        m_clickingPane[n] = p.button;
        m_panes.Display_MouseDown(i, p.button, p.shift, p.at.x(), p.at.y());
        return p.button != kLeftButton; // the left button also selects
    }
    case QEvent::MouseButtonDblClick:
        // With 0 stored, the release that ends the double click (button 1) does not match and
        // makes no second click.
        m_clickingPane[n] = 0;
        m_panes.Display_DblClick(i);
        // The pane selects the word under a left double click.
        return buttonNumber(static_cast<QMouseEvent &>(*event).button()) != kLeftButton;
    case QEvent::MouseButtonRelease: {
        // The release sent below comes back through this filter; letting it pass brings it to the
        // pane and prevents endless recursion.
        if (m_forwarding)
            return false;
        const Press p = pressOf(static_cast<QMouseEvent &>(*event), viewport, pane);
        // The pane ends its selection first, so that the click sees it: a
        // click inside a selection drops it.
        if (p.button == kLeftButton) {
            m_forwarding = true;
            QCoreApplication::sendEvent(&viewport, event);
            m_forwarding = false;
        }
        const bool clicks =
            p.button == m_clickingPane[n] && (p.button == kLeftButton || p.button == kMiddleButton);
        m_clickingPane[n] = 0;
        m_panes.Display_MouseUp(i, p.button, p.shift, p.at.x(), p.at.y());
        if (clicks)
            m_panes.Display_Click(i);
        // The pane already had its left release above; passing it on would deliver it twice.
        return true;
    }
    default:
        return false;
    }
}

bool PaneMouseFilter::idBoxEvent(qint16 i, QEvent *event)
{
    const std::size_t n = std::size_t(i);
    QLabel &box = *m_panes.PanelID[n];
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const Press p = pressOf(static_cast<QMouseEvent &>(*event), box, box);
        m_clickingIdBox[n] = p.button;
        m_panes.PanelID_MouseDown(i, p.button, p.shift, p.at.x(), p.at.y());
        return true;
    }
    case QEvent::MouseButtonDblClick:
        m_clickingIdBox[n] = 0;
        return true;
    case QEvent::MouseButtonRelease: {
        // Only the left button clicks an ID box.
        const qint16 button = buttonNumber(static_cast<QMouseEvent &>(*event).button());
        // Display's middle-button click has no counterpart here: a middle press stores 4, which
        // fails this test.
        const bool clicks = button == kLeftButton && m_clickingIdBox[n] == kLeftButton;
        m_clickingIdBox[n] = 0;
        if (clicks)
            m_panes.PanelID_Click(i);
        return true;
    }
    default:
        return false;
    }
}

} // namespace display
