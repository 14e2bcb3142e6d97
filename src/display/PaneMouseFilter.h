#pragma once

#include "common/SharedTypes.h"

#include <QObject>
#include <QPoint>
#include <array>

class QMouseEvent;
class QWidget;

namespace display {

class ReceivePanes;

// Gives the receive panes' and ID boxes' handlers the order they rely on: a
// press; its release, then a click for the buttons that click; a double
// click reports only itself (never a second press, which would hold the
// pane again) and its release no click. The panes keep their own selection
// by dragging; the right and middle buttons and the context menu are ours.
class PaneMouseFilter : public QObject
{
public:
    // Watches the panes and their ID boxes; owned by the window they are on.
    PaneMouseFilter(ReceivePanes &panes, QObject *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Press
    {
        qint16 button = 0; // 1 left, 2 right, 4 middle
        qint16 shift = 0;  // 1 Shift, 2 Ctrl, 4 Alt
        QPoint at;         // pixels in the pane or ID box
    };
    static Press pressOf(const QMouseEvent &mouse, QWidget &from, QWidget &control);
    bool paneEvent(qint16 pane, QWidget &viewport, QEvent *event);
    bool idBoxEvent(qint16 pane, QEvent *event);

    ReceivePanes &m_panes;
    std::array<QWidget *, common::kReceivePaneCount> m_viewports{};
    // The button whose press a release completes into a click; 0 none.
    std::array<qint16, common::kReceivePaneCount> m_clickingPane{};
    std::array<qint16, common::kReceivePaneCount> m_clickingIdBox{};
    bool m_forwarding = false; // a release on its way to the pane itself
};

} // namespace display
