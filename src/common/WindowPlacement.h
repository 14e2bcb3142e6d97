#pragma once

#include <QRect>
#include <QtGlobal>

class QWidget;

namespace common::Common {

// Window places are kept in twips, 15 to a pixel. The screen is the primary
// monitor; with the dual-monitor option off a saved place is pulled back onto it.

constexpr qint32 kTwipsPerPixel = 15;

qint32 ReasonableLeft(qint32 left);
qint32 ReasonableTop(qint32 top);
qint32 ReasonableWidth(qint32 width);
qint32 ReasonableHeight(qint32 height);

// The window with the window manager's frame, as the manager last reported
// it. QWidget::frameGeometry() learns of a frame only when the window moves,
// and a window framed where it stands never does.
QRect outerGeometry(const QWidget *window);

// Places and sizes the window from section Windows, keys of its object name
// followed by Left, Top, Width, Height and WindowState. Left and top are the
// frame's corner, width and height the size inside the frame.
void RestoreWindowPosition(QWidget *window);
// Saves the window's state and the place it has in the normal state.
void SaveWindowPosition(QWidget *window);

} // namespace common::Common
