/*
 * Keeps an off-screen image as large as the widget, on which callers paint filled boxes in a
 * coordinate scale of their own, and copies it to the screen when the widget is painted. Drawing
 * calls fit the image to the widget first, then change it and ask for a repaint, so drawn boxes
 * last until covered or cleared. A change of size keeps the top-left part that still fits and
 * leaves new area black.
 */
#include "psk/PictureBox.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace psk {

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
    , m_picture(1, 1, QImage::Format_RGB32)
{
    m_picture.fill(Qt::black);
}

void PictureBox::setScale(double width, double height)
{
    // Zero or a negative size keeps the old value, since toPixelX() and toPixelY() divide by it.
    if (width > 0.0)
        m_scaleWidth = width;
    if (height > 0.0)
        m_scaleHeight = height;
}

int PictureBox::toPixelX(double x) const
{
    // Floor, not a plain cast, so that -0.5 becomes -1 and not 0.
    return int(std::floor(x * m_picture.width() / m_scaleWidth));
}

int PictureBox::toPixelY(double y) const
{
    return int(std::floor(y * m_picture.height() / m_scaleHeight));
}

void PictureBox::fillBox(double x1, double y1, double x2, double y2, const QColor &colour)
{
    fitPicture();
    // The far corner is included: its unit ends where the next one begins.
    const int left = std::max(0, toPixelX(std::min(x1, x2)));
    const int top = std::max(0, toPixelY(std::min(y1, y2)));
    // With 200 pixels on a scale of 100, x from 10 to 12 gives left 20 and right 26: three units
    // of two pixels.
    const int right = std::min(m_picture.width(), toPixelX(std::max(x1, x2) + 1.0));
    const int bottom = std::min(m_picture.height(), toPixelY(std::max(y1, y2) + 1.0));
    if (left >= right || top >= bottom)
        return;
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(left, top, right - left, bottom - top), colour);
    update();
}

void PictureBox::clearPicture(const QColor &colour)
{
    fitPicture();
    m_picture.fill(colour);
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void PictureBox::resizeEvent(QResizeEvent *)
{
    fitPicture();
}

// A hidden widget gets no resize event, so drawing fits the picture first.
void PictureBox::fitPicture()
{
    const QSize wanted(std::max(1, width()), std::max(1, height()));
    if (m_picture.size() == wanted)
        return;
    QImage resized(wanted, QImage::Format_RGB32);
    resized.fill(Qt::black);
    QPainter painter(&resized);
    painter.drawImage(0, 0, m_picture);
    painter.end();
    m_picture = resized;
}

} // namespace psk
