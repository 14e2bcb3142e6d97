#pragma once

#include <QFont>
#include <QString>

namespace display {

// The face stored by default, which stands for the system's general font.
inline constexpr const char *kDefaultFaceName = "MS Sans Serif";
// The small face the macro buttons store by default; it too stands for the
// system's general font.
inline constexpr const char *kSmallFaceName = "Small Fonts";

// Whether a stored face can be shown: listed by the font database, ignoring
// case, or one of the two stored faces above.
bool fontPresent(const QString &face);
// The font with the stored face's name. The default face shows as the
// system's general font while the font keeps the name, so that the name is
// saved again as it was. The same holds for the small face.
QFont withStoredFace(QFont font, const QString &face);

// A stored font applied to a widget. A missing face is logged with the
// prefix given, then Qt substitutes it while the font keeps the stored name,
// so that the name is saved again as it was.
struct StoredFont
{
    QString name;
    double sizePoints = 10;
    bool bold = false;
    bool italic = false;
};
struct MissingFontLines
{
    const char *name; // "Missing font: "
    const char *size; // "Missing font size: "
};
QFont applyStoredFont(QFont font, const StoredFont &stored, const MissingFontLines &lines);

} // namespace display
