#pragma once

#include "common/Transceiver.h"
#include "phone/QSOAudioModule.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace phone {

// The Phone transceiver. Until its own work fills it, every operation
// records its call in the call journal and returns its default.
namespace PhoneXcvr {

// Start-up, the mode switches and shutdown place Initialize, Enable, Disable
// and Terminate among the other modules' calls; an observer hears each
// ("Enable") as it begins.
void setLifecycleObserver(std::function<void(const char *procedure)> observer);
void Initialize();
void Enable();
void Disable();
void Terminate();

void StartTransmit();
void StopTransmit();
void AbortTransmit();
bool PhoneTransmitting();
bool PTTPortAvailable();
// Whether the PTT port can be had: opened without messages, then closed.
// Tests of the mode switch may fix the answer; nullopt probes the port.
void SetPTTPortAvailable(std::optional<bool> available);

void SetPhoneControlVisibility(bool visible);

// --- Voice messages: a ring of wave files played one after another on the
// Phone card; a stop waits for the last.
void InitializeAnnounceQueue();
// A file of the wave-file folder; a missing one is shown, not queued.
void EnqueueAnnouncement(const QString &name);
// Spells the text with the letter, digit, "slash" and "space" files.
void Announce(const QString &text, bool phonetic);
void DequeueAnnouncement();
// Keys or releases the transmitter by the PTT tab's method.
void SetPTT(bool on);
// Sets the phone transceiver mode from the transceiver's reported mode.
void UpdateXCVRPhoneMode();
// Shows the transceiver's frequencies shifted by the phone offset.
void UpdateReceiveFrequency();

// The operations above as the common transceiver interface; Phone has no
// text to send, so clearing and sending characters do nothing.
common::Transceiver &transceiver();


// The configuration window's PTT, Soundcard and Phone tabs.
void UpdatePTTMode(qint16 mode);
void UpdatePTTPort(qint16 port);
void SetSoundCard(qint16 device, const QString &name);
// Chooses the card by its saved name, else by its saved number.
void InitializeSoundCard();
// The voice messages' output device; -1 for none.
qint32 PhoneSoundcard();
void SaveSoundcardParameter();
void SavePhoneOffset();
void NewXcvrMode();
void SavePhonePTTEnable();
// A voice message has finished playing.
void HandleMultimediaDone();

// --- What the suite links' spot directives reach ---------------------------------
// Moves to a phone spot: mode "USB", "LSB", "AM" or "FM"; kHz texts.
void SetFreqMode(const QString &mode, const QString &frequency, const QString &qsx);

} // namespace PhoneXcvr

} // namespace phone
