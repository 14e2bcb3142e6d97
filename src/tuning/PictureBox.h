#pragma once

#include <QImage>
#include <QWidget>

namespace tuning {

// A drawing surface that keeps what was drawn in an image of its own size,
// without antialiasing, so that what shows can be read back pixel by pixel.
// Drawing is in scale units: the scale's width and height map onto the
// widget's pixels, so callers keep their own coordinates when it resizes.
class PictureBox : public QWidget
{
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // The scale spans the widget: width units across, height units down.
    void setScale(double width, double height);
    double scaleWidth() const { return m_scaleWidth; }
    double scaleHeight() const { return m_scaleHeight; }

    // A filled box between two corners given in scale units, both included;
    // what lies outside the picture is cut off.
    void fillBox(double x1, double y1, double x2, double y2, const QColor &colour);
    void clearPicture(const QColor &colour = Qt::black);

    const QImage &picture() const { return m_picture; }
    // The picture fitted to the widget, for drawing in pixels; the caller
    // repaints with update().
    QImage &canvas();
    // Scale units to pixels, as fillBox maps them.
    int toPixelX(double x) const;
    int toPixelY(double y) const;
    // A vertical line in scale units from y1 down to y2, y2 not included.
    void verticalLine(double x, double y1, double y2, const QColor &colour);
    // Moves the block of width x height pixels at (0, 0) down by one row;
    // what would leave the picture is cut off.
    void scrollDown(int width, int height);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPicture();

    QImage m_picture;
    double m_scaleWidth = 1.0;
    double m_scaleHeight = 1.0;
};

} // namespace tuning
