#pragma once

#include <QWidget>

#include <functional>

namespace tuning {

// The tuning display's mouse codes: buttons 1 left, 2 right, 4 middle;
// the shift mask 1 Shift, 2 Ctrl, 4 Alt.
qint16 buttonCode(Qt::MouseButtons buttons);
qint16 shiftMask(Qt::KeyboardModifiers modifiers);

// The tuning display's pan track: a horizontal scale of its own, in which
// the slider's Left and the mouse positions are read (Hz of pan).
class PanTrack : public QWidget
{
public:
    explicit PanTrack(QWidget *parent = nullptr);

    // Its pixel width until a scale is set.
    double scaleWidth() const;
    // The slider keeps its place on the track, so its Left changes in proportion.
    void setScaleWidth(double width);
    double toUnits(double pixels) const;

    // Button (1 left, 2 right, 4 middle), shift mask (1 Shift, 2 Ctrl, 4 Alt), x in units.
    std::function<void(qint16, qint16, float)> mouseDown, mouseMove, mouseUp;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double m_scaleWidth = 0; // 0: pixels
};

// The slider inside the track; the mouse passes through it to the track.
class PanSlider : public QWidget
{
public:
    explicit PanSlider(PanTrack *track);

    // In the track's units.
    double left() const { return m_left; }
    void setLeft(double left);
    double unitWidth() const;
    // Places the widget for Left; the track calls it when its scale or size changes.
    void place();

private:
    PanTrack *m_track;
    double m_left = 0;
};

} // namespace tuning
