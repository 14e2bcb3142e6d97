#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace phone {

class WaveAudio;

// The recording of each QSO's audio: the process's one recorder, on the
// sound devices unless a test installs its own commands.
namespace QSOAudioModule {

// nullptr: the sound devices. A new recorder starts with each.
void installWaveAudio(WaveAudio *audio);

// Start-up and shutdown place Initialize and Terminate among the other
// modules' calls; an observer hears each ("Initialize") as it begins.
void setLifecycleObserver(std::function<void(const char *procedure)> observer);
void Initialize();
void Terminate();
// The device (-1: none) kept running between recordings, so that a
// recording starts at its command.
void StandBy(qint16 device);
// Opens the input device under the alias and starts recording the QSO;
// true on success.
bool StartRecording(const QString &alias, qint16 device);
bool StopSaveRecording(const QString &alias, const QString &path);
// An empty alias shows no message.
void AbandonRecording(const QString &alias);
void PlayRecording(const QString &path);
void StopPlayback();
void PlayLastQSOAudio();
bool CreateAudioFolder();
void SetQSOAudioPath(const QString &folder);
QString GetQSOAudioPath();
// The path of a QSO recording: the audio folder, the callsign made safe (or
// "Audio" for none), the start as yyyy-mm-dd-hh-nn-ss, ".wav".
QString GetPathname(const QString &callsign, const QDateTime &begin);
QString GetLastAudioPathname();
void SetLastAudioPathname(const QString &path);
QDateTime GetLastAudiBegin();

} // namespace QSOAudioModule
} // namespace phone
