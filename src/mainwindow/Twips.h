#pragma once

#include "platform/Numbers.h"

#include <QWidget>

namespace mainwindow {

// Lengths of the main window are twips, 15 to a pixel; they become pixels
// only here, at the widget's edge, rounded half to even.
constexpr qint32 kTwipsPerPixel = 15;

inline int toPixels(qint64 twips)
{
    return static_cast<int>(platform::roundHalfEven(double(twips) / kTwipsPerPixel));
}

// A place and size given in twips, in pixels.
inline QRect twipsRect(qint64 left, qint64 top, qint64 width, qint64 height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

inline qint32 toTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

inline qint32 twipsTop(const QWidget *w)
{
    return toTwips(w->y());
}

inline qint32 twipsHeight(const QWidget *w)
{
    return toTwips(w->height());
}

// A window state as the settings keep it: 0 normal, 1 minimised, 2 maximised.
inline qint16 stateNumber(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return 1;
    if (states & Qt::WindowMaximized)
        return 2;
    return 0;
}

} // namespace mainwindow
