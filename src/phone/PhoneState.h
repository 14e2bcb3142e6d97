#pragma once

#include "phone/PhoneLogic.h"

#include <QString>

#include <functional>

namespace phone {

// The Phone module's one state, shared by the transceiver, the voice
// messages and PTT.
struct PhoneState
{
    bool Transmitting = false;
    bool StopPending = false;
    bool SuppressNextModeCommand = false;
    bool InitializingSettings = false;
    qint32 PhoneSoundcard = -1;
    QString PhoneSoundcardName;
    AnnounceRing AnnounceQueue;
    bool AnnounceQueueEmpty = true;
    bool AnnouncementPlaying = false;
    qint16 PTTPort = 0;
    // Hears Initialize, Enable, Disable and Terminate as each begins.
    std::function<void(const char *procedure)> lifecycleObserver;
};

PhoneState &phoneState();

inline void announceStep(const char *procedure)
{
    if (phoneState().lifecycleObserver)
        phoneState().lifecycleObserver(procedure);
}

} // namespace phone
