#pragma once

#include "platform/SettingKey.h"

#include <QFont>

namespace monitor {

// A list's font from the keys `base` followed by FontName, FontSize,
// FontBold and FontItalic ("Courier New", 8, not bold, not italic).
QFont loadListFont(const platform::SettingKey &base);
// Saves the font under the same four keys; false when a write failed.
bool saveListFont(const platform::SettingKey &base, const QFont &font);

} // namespace monitor
