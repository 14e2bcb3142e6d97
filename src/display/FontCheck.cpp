/*
 * Puts a stored face, size and style on a copy of the caller's font, logging a face or size that
 * can't be used. The two default faces count as present without a look at the font database. A
 * missing face doesn't stop the rest from being applied.
 */
#include "display/FontCheck.h"

#include "common/Common.h"

#include <QFontDatabase>

namespace display {

namespace {

bool standsForGeneralFont(const QString &face)
{
    return face.compare(QLatin1String(kDefaultFaceName), Qt::CaseInsensitive) == 0
           || face.compare(QLatin1String(kSmallFaceName), Qt::CaseInsensitive) == 0;
}

} // namespace

bool fontPresent(const QString &face)
{
    if (standsForGeneralFont(face))
        return true;
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.cbegin(), families.cend(), [&](const QString &family) {
        return family.compare(face, Qt::CaseInsensitive) == 0;
    });
}

QFont withStoredFace(QFont font, const QString &face)
{
    if (standsForGeneralFont(face))
        font.setFamilies({face, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    else
        font.setFamily(face);
    return font;
}

QFont applyStoredFont(QFont font, const StoredFont &stored, const MissingFontLines &lines)
{
    if (!fontPresent(stored.name))
        common::Common::WriteLogLine(QLatin1String(lines.name) + stored.name);
    font = withStoredFace(font, stored.name);
    // QFont takes only sizes above zero, so with 0 or less the font keeps the size it came with.
    if (stored.sizePoints > 0)
        font.setPointSizeF(stored.sizePoints);
    else
        common::Common::WriteLogLine(QLatin1String(lines.size) +
                                     QString::number(stored.sizePoints));
    font.setBold(stored.bold);
    font.setItalic(stored.italic);
    return font;
}

} // namespace display
