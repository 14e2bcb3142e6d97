#pragma once

#include <QString>

namespace phone {

// The names of the sound devices 0 to 15, numbered as the PSK engine numbers
// them. Names are kept whole: ALSA names are often longer than the 31
// characters of the original field, and a cut name stored in the settings
// would match no device.
namespace MixerModule {

// Reads the names into the module's table; false, with every name empty,
// when the device host failed.
bool Initialize();
// The name of device n; "" for a number with no device or before Initialize.
QString GetWaveInName(qint16 device);
QString GetWaveOutName(qint16 device);

} // namespace MixerModule
} // namespace phone
