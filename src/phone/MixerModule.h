#pragma once

#include <QString>
#include <array>

namespace phone {

// The names of the sound devices 0 to 15, numbered as the PSK engine numbers
// them. Names are kept whole: ALSA names are often longer than the 31
// characters of the original field, and a cut name stored in the settings
// would match no device.
namespace MixerModule {

// Called as the configuration window loads: false when the device host
// fails. The mixer names stay empty: Linux has no mixer devices apart from
// the sound devices, and nothing reads them.
bool Initialize();
const std::array<QString, 16> &MixerNames();
// The name of device n, asked of the sound devices at each call, so that a
// card plugged in is seen; "" for a number with no device. Device -1, the
// default device, is named as the sound-card lists show it.
QString GetWaveInName(qint16 device);
QString GetWaveOutName(qint16 device);

// --- Sound devices found again by name -----------------------------------------
inline constexpr char kDefaultDeviceName[] = "Windows Default Soundcard";
inline constexpr qint16 kNoSuchDevice = -2;
// The first device 0-15 whose name equals `name` ignoring case; -1 when none
// does and the name is the default device's; else kNoSuchDevice.
qint16 GetInputSoundcardNumber(const QString &name);
qint16 GetOutputSoundcardNumber(const QString &name);

} // namespace MixerModule
} // namespace phone
