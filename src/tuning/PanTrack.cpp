/*
 * Turns mouse events on a widget into callbacks with a button code, a shift mask and an x in the
 * track's own scale, and keeps a child slider placed in that same scale. PanTrack owns the scale;
 * PanSlider stores its Left in units and asks the track to convert to and from pixels. The
 * callbacks are optional, and an event without one is dropped.
 */
#include "tuning/PanTrack.h"

#include <QMouseEvent>
#include <cmath>

namespace tuning {

qint16 buttonCode(Qt::MouseButtons buttons)
{
    return qint16((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                  (buttons & Qt::MiddleButton ? 4 : 0));
}

qint16 shiftMask(Qt::KeyboardModifiers modifiers)
{
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0) |
                  (modifiers & Qt::ControlModifier ? 2 : 0) |
                  (modifiers & Qt::AltModifier ? 4 : 0));
}

PanTrack::PanTrack(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

double PanTrack::scaleWidth() const
{
    return m_scaleWidth > 0 ? m_scaleWidth : double(std::max(width(), 1));
}

void PanTrack::setScaleWidth(double width)
{
    // A zero width would later be a divisor in PanSlider::place, so it leaves the scale as it was.
    if (width <= 0)
        return;
    const double old = scaleWidth();
    m_scaleWidth = width;
    // The new scale must be stored first, because setLeft places the slider with it. Going from
    // 1000 to 2000 units, a Left of 250 becomes 500 and the pixel stays the same.
    for (PanSlider *slider : findChildren<PanSlider *>(Qt::FindDirectChildrenOnly)) {
        slider->setLeft(slider->left() * width / old);
    }
}

double PanTrack::toUnits(double pixels) const
{
    return pixels * scaleWidth() / std::max(width(), 1);
}

void PanTrack::mousePressEvent(QMouseEvent *event)
{
    if (mouseDown)
        mouseDown(buttonCode(event->button()), shiftMask(event->modifiers()),
                  float(toUnits(event->position().x())));
}

void PanTrack::mouseMoveEvent(QMouseEvent *event)
{
    // A move has no button of its own, so the held buttons are read; left and right together give
    // 3.
    if (mouseMove)
        mouseMove(buttonCode(event->buttons()), shiftMask(event->modifiers()),
                  float(toUnits(event->position().x())));
}

void PanTrack::mouseReleaseEvent(QMouseEvent *event)
{
    if (mouseUp)
        mouseUp(buttonCode(event->button()), shiftMask(event->modifiers()),
                float(toUnits(event->position().x())));
}

PanSlider::PanSlider(PanTrack *track)
    : QWidget(track)
    , m_track(track)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
}

void PanSlider::setLeft(double left)
{
    m_left = left;
    place();
}

double PanSlider::unitWidth() const
{
    return m_track->toUnits(width());
}

void PanSlider::place()
{
    const double pixels = m_left / m_track->scaleWidth() * std::max(m_track->width(), 1);
    move(int(std::nearbyint(pixels)), y());
}

} // namespace tuning
