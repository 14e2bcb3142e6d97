/*
 * Turns a stored colour number into a QColor, reading the palette afresh on each call.
 */
#include "macros/MacroColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <limits>

namespace macros {

QColor macroColor(qint32 value)
{
    if (value < 0) {
        const QPalette palette = QGuiApplication::palette();
        // The subtraction leaves a small index: -2147483633 gives 15, which takes the default
        // branch.
        switch (value - std::numeric_limits<qint32>::min()) {
        case 5: return palette.color(QPalette::Base);
        case 8: return palette.color(QPalette::Text);
        case 18: return palette.color(QPalette::ButtonText);
        default: return palette.color(QPalette::Button);
        }
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace macros
