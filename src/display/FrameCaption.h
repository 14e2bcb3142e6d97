#pragma once

#include <QColor>
#include <QGroupBox>
#include <QVariant>

namespace display {

// A frame's caption colour. The caption alone is coloured (a palette would
// colour the frame's children too); the colour is kept on the frame so that
// it can be read back.
inline void setFrameCaptionColour(QGroupBox *frame, const QColor &colour)
{
    if (frame->property("captionColour").value<QColor>() == colour)
        return;
    frame->setProperty("captionColour", colour);
    frame->setStyleSheet(QStringLiteral("QGroupBox::title { color: %1; }").arg(colour.name()));
}

// Black until a colour was set.
inline QColor frameCaptionColour(const QGroupBox *frame)
{
    const QVariant colour = frame->property("captionColour");
    return colour.isValid() ? colour.value<QColor>() : QColor(0, 0, 0);
}

} // namespace display
