#pragma once

#include <QtGlobal>

namespace tuning {

// The spectrum trace's colour (0x00BBGGRR) on the tuning display and the
// scopes, the same for every mode; white until the settings set it.
qint32 spectrumDisplayColor();
void setSpectrumDisplayColor(qint32 color);

} // namespace tuning
