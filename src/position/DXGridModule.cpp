#include "position/DXGridModule.h"

namespace position::DXGridModule {

QString formatgrid(const QString &grid)
{
    constexpr qsizetype kSquareLength = 4; // field and square; the rest is the subsquare
    const QString trimmed = grid.trimmed();
    return trimmed.left(kSquareLength).toUpper() + trimmed.mid(kSquareLength).toLower();
}

} // namespace position::DXGridModule
