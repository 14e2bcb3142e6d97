#pragma once

// The two rates the audio ends run at. They sit here, below the subsystems,
// because the sound devices and their clocks default to them; the subsystems
// reach them through common/SharedTypes.h.

namespace platform {

// The PSK engine's rate: its 2048-point spectrum puts 1024 bins over 0-4000 Hz.
inline constexpr int kEngineRateHz = 8000;
// What a sound card is opened at, and the decoder program's input rate.
inline constexpr int kSoundCardRateHz = 48000;

} // namespace platform
