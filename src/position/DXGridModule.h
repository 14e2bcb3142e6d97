#pragma once

#include <QString>

namespace position {

// Maidenhead grid squares as the QSO fields show them.
namespace DXGridModule {

// Blanks trimmed; the first four characters upper case and any further ones
// lower case ("fn31PV" gives "FN31pv").
QString formatgrid(const QString &grid);

} // namespace DXGridModule
} // namespace position
