/*
 * Keeps a picture in an image the size of the widget and copies it to the screen on paint. The
 * drawing methods first call fitPicture, then map scale units to pixels and clip to the image, so
 * the pixels drawn last until something overwrites them. The mapping reads the image's size, which
 * is why fitting has to come before toPixelX and toPixelY.
 */
#include "tuning/PictureBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tuning {

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
    , m_picture(1, 1, QImage::Format_RGB32)
{
    // Every pixel is the picture's: nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A QImage made from a size alone has undefined contents, so it is filled before anything can
    // show or read it.
    m_picture.fill(Qt::black);
}

void PictureBox::setScale(double width, double height)
{
    if (width > 0.0)
        m_scaleWidth = width;
    if (height > 0.0)
        m_scaleHeight = height;
}

int PictureBox::toPixelX(double x) const
{
    // Floor, not a plain cast: a cast would turn -0.5 into 0 and pull a point just left of the
    // picture into its first column.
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
    // With 100 units on 200 pixels, a box from 10 to 10 gives left 20 and right 22, so the single
    // unit covers pixels 20 and 21.
    const int right = std::min(m_picture.width(), toPixelX(std::max(x1, x2) + 1.0));
    const int bottom = std::min(m_picture.height(), toPixelY(std::max(y1, y2) + 1.0));
    if (left >= right || top >= bottom)
        return;
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(left, top, right - left, bottom - top), colour);
    update();
}

QImage &PictureBox::canvas()
{
    fitPicture();
    return m_picture;
}

void PictureBox::verticalLine(double x, double y1, double y2, const QColor &colour)
{
    fitPicture();
    const int px = toPixelX(x);
    if (px < 0 || px >= m_picture.width())
        return;
    const int top = std::max(0, toPixelY(y1));
    const int bottom = std::min(m_picture.height(), toPixelY(y2));
    const QRgb rgb = colour.rgb();
    // Writing QRgb values straight into the row relies on the four-byte pixels of Format_RGB32.
    for (int y = top; y < bottom; ++y)
        reinterpret_cast<QRgb *>(m_picture.scanLine(y))[px] = rgb;
    update();
}

void PictureBox::scrollDown(int width, int height)
{
    fitPicture();
    const int w = std::min(width, m_picture.width());
    // One row less than the picture, because row y is copied to y + 1 and the last copy must still
    // land inside. Row 0 keeps its old contents, and no repaint is requested here.
    const int h = std::min(height, m_picture.height() - 1);
    if (w <= 0 || h <= 0)
        return;
    const std::size_t bytes = std::size_t(w) * sizeof(QRgb);
    // Bottom up, so that no row is overwritten before it has moved.
    for (int y = h - 1; y >= 0; --y)
        std::memmove(m_picture.scanLine(y + 1), m_picture.constScanLine(y), bytes);
}

void PictureBox::clearPicture(const QColor &colour)
{
    fitPicture();
    m_picture.fill(colour);
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    // Source and target are the same rectangle because picture and widget match in size, so pixels
    // are copied without scaling.
    painter.drawImage(dirty, m_picture, dirty);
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
    // The old picture stays anchored at the top left: growth adds black at the right and bottom,
    // and what shrinking cuts off is lost.
    QImage resized(wanted, QImage::Format_RGB32);
    resized.fill(Qt::black);
    QPainter painter(&resized);
    painter.drawImage(0, 0, m_picture);
    painter.end();
    m_picture = resized;
}

} // namespace tuning
