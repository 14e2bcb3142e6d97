/*
 * Stores a list's font as four text settings under one base key and reads it back. Loading is all
 * or nothing: one unusable value discards the stored font, and the fixed fallback takes its place.
 */
#include "monitor/ListFont.h"

#include "common/Common.h"
#include "platform/Numbers.h"

#include <QFontDatabase>

namespace monitor {

namespace {

const QString kFallbackName = QStringLiteral("Courier New");
constexpr double kFallbackSize = 8;

// Derives one of the four keys: the section stays, the suffix goes onto the base name, and the
// last argument is the value the key carries as its default.
platform::SettingKey part(const platform::SettingKey &base, const char *name, const char *fallback)
{
    return {base.section, base.name + QLatin1String(name), QString::fromLatin1(fallback)};
}

bool installedFamily(const QString &name)
{
    // Accepted before the family list is consulted, because a name that is merely substituted need
    // not be in that list.
    if (name.compare(kFallbackName, Qt::CaseInsensitive) == 0)
        return true;
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(), [&](const QString &family) {
        return family.compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

std::optional<QFont> usableListFont(const platform::SettingKey &base)
{
    using common::Common::GetStringSetting;
    // Trimming lets a padded name match its family and makes a blank one empty, so it is refused
    // below.
    const QString name = GetStringSetting(part(base, "Name", "Courier New")).trimmed();
    const auto size = platform::textToSingle(GetStringSetting(part(base, "Size", "8")),
                                             platform::currentSymbols());
    const auto bold = platform::textToBoolean(GetStringSetting(part(base, "Bold", "False")),
                                              platform::currentSymbols());
    const auto italic = platform::textToBoolean(GetStringSetting(part(base, "Italic", "False")),
                                                platform::currentSymbols());
    // The presence tests come before the values are read. Writing !(*size > 0) instead of *size <=
    // 0 also refuses a NaN.
    if (name.isEmpty() || !installedFamily(name) || !size || !(*size > 0) || !bold || !italic)
        return std::nullopt;
    QFont font(name);
    font.setPointSizeF(double(*size));
    font.setBold(*bold);
    font.setItalic(*italic);
    return font;
}

QFont fallbackListFont()
{
    QFont font(kFallbackName);
    font.setPointSizeF(kFallbackSize);
    return font;
}

QFont loadListFont(const platform::SettingKey &base)
{
    return usableListFont(base).value_or(fallbackListFont());
}

bool saveListFont(const platform::SettingKey &base, const QFont &font)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    bool saved = common::Common::SaveSetting(part(base, "Name", ""), font.family());
    // &= does not short-circuit, so the remaining keys are still written after a failure.
    saved &= common::Common::SaveSetting(part(base, "Size", ""), QString::number(font.pointSizeF()));
    saved &= common::Common::SaveSetting(part(base, "Bold", ""), flag(font.bold()));
    saved &= common::Common::SaveSetting(part(base, "Italic", ""), flag(font.italic()));
    return saved;
}

} // namespace monitor
