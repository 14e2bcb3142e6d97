#include "monitor/ListFont.h"

#include "common/Common.h"

namespace monitor {

namespace {

platform::SettingKey part(const platform::SettingKey &base, const char *name, const char *fallback)
{
    return {base.section, base.name + QLatin1String(name), QString::fromLatin1(fallback)};
}

} // namespace

QFont loadListFont(const platform::SettingKey &base)
{
    QFont font(common::Common::GetStringSetting(part(base, "Name", "Courier New")));
    const double size = common::Common::GetDoubleSetting(
        QStringLiteral("Morvane"), base.section, base.name + QLatin1String("Size"),
        QStringLiteral("8"));
    font.setPointSizeF(size > 0 ? size : 8);
    font.setBold(common::Common::GetBooleanSetting(part(base, "Bold", "False")));
    font.setItalic(common::Common::GetBooleanSetting(part(base, "Italic", "False")));
    return font;
}

bool saveListFont(const platform::SettingKey &base, const QFont &font)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    bool saved = common::Common::SaveSetting(part(base, "Name", ""), font.family());
    saved &= common::Common::SaveSetting(part(base, "Size", ""), QString::number(font.pointSizeF()));
    saved &= common::Common::SaveSetting(part(base, "Bold", ""), flag(font.bold()));
    saved &= common::Common::SaveSetting(part(base, "Italic", ""), flag(font.italic()));
    return saved;
}

} // namespace monitor
