#include "platform/PortAudioStart.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <mutex>

namespace platform {

namespace {

void dropAlsaMessage(const char *, int, const char *, int, const char *, ...) {}

void dropJackMessage(const char *) {}

// libjack comes in with PortAudio when it was built with JACK; a build
// without it leaves nothing to silence.
void silenceJack()
{
    using SetFunction = void (*)(void (*)(const char *));
    for (const char *name : {"jack_set_error_function", "jack_set_info_function"}) {
        if (auto set = reinterpret_cast<SetFunction>(dlsym(RTLD_DEFAULT, name)))
            set(&dropJackMessage);
    }
}

} // namespace

PaError startPortAudio()
{
    static std::once_flag silenced;
    // The handlers are the libraries' process-wide ones: set once, before the
    // first listing, and left in place for the openings that follow.
    std::call_once(silenced, [] {
        snd_lib_error_set_handler(&dropAlsaMessage);
        silenceJack();
    });
    return Pa_Initialize();
}

} // namespace platform
