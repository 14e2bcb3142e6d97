#pragma once

#include "platform/SettingKey.h"

#include <QFont>
#include <optional>

namespace monitor {

// A list's font from the keys `base` followed by FontName, FontSize,
// FontBold and FontItalic, or none when it cannot be applied: a size that
// is no positive number, a flag that is no Boolean, an empty name or one
// that names no installed family (case ignored). "Courier New" is always
// usable: fontconfig maps it to a metric-compatible font.
std::optional<QFont> usableListFont(const platform::SettingKey &base);
// The usable font, else Courier New 8, neither bold nor italic.
QFont loadListFont(const platform::SettingKey &base);
QFont fallbackListFont();
// Saves the font under the same four keys; false when a write failed.
bool saveListFont(const platform::SettingKey &base, const QFont &font);

} // namespace monitor
