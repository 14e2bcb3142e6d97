#pragma once

#include "phone/PhoneLogic.h"

#include <QString>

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
};

PhoneState &phoneState();

} // namespace phone
