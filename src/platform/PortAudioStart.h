#pragma once

#include <portaudio.h>

namespace platform {

// Pa_Initialize with the sound libraries' own diagnostics kept off stderr.
// PortAudio opens every ALSA plugin and tries a JACK server while it lists
// the devices; each of those prints its failures, and a machine without a
// card or a JACK server prints dozens of them at every start. Failures of
// ours are reported through PortAudio's error codes instead.
PaError startPortAudio();

} // namespace platform
