#pragma once

#include <QColor>

namespace macros {

// The button face, a system colour, as the store keeps it.
inline constexpr qint32 kButtonFaceColor = qint32(0x8000000F - 0x100000000LL);

// A stored macro colour as shown: 0x00BBGGRR, or a system colour (negative)
// taken from the application's palette.
QColor macroColor(qint32 value);

} // namespace macros
