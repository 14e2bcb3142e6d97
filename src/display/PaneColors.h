#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace display {

// Colours as the settings store and the colour dialog keep them: 0x00BBGGRR.
inline QColor toQColor(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline qint32 colorValue(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// A widget's text colour: what a text box writes in and a label draws with.
inline void setTextColor(QWidget *widget, qint32 value)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, toQColor(value));
    palette.setColor(QPalette::WindowText, toQColor(value));
    widget->setPalette(palette);
}

inline qint32 textColor(const QWidget *widget)
{
    return colorValue(widget->palette().color(QPalette::Text));
}

// A widget's background: a text box's base, a label's or picture's window.
inline void setBackColor(QWidget *widget, qint32 value)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, toQColor(value));
    palette.setColor(QPalette::Window, toQColor(value));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

inline qint32 backColor(const QWidget *widget)
{
    return colorValue(widget->palette().color(QPalette::Base));
}

} // namespace display
