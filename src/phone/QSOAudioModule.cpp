/*
 * Gives the rest of the program plain functions for QSO recording, all working on one recorder
 * shared by the process. The recorder is built on first use, either on an installed WaveAudio or
 * on a SoundWaveAudio made here, and calls are then forwarded to it. Operations that go through
 * trapped turn an exception into a reported error and a default result, while the simple path and
 * time accessors let it pass to the caller. Playback leaves the sound devices' own path and goes
 * through a separate MultiMedia player.
 */
#include "phone/QSOAudioModule.h"

#include "common/Common.h"
#include "config/MultiMedia.h"
#include "phone/QSOAudioRecorder.h"
#include "phone/SoundWaveAudio.h"
#include "platform/ErrorNumbers.h"
#include "pskengine/EngineCalls.h"

#include <memory>

namespace phone::QSOAudioModule {

namespace {

// Members are destroyed in reverse order, so the recorder goes before the SoundWaveAudio it works
// on; keep recorder declared after sound. The installed pointer is not owned, and whoever installs
// an object must keep it alive until it is replaced.
struct Module
{
    WaveAudio *installed = nullptr;
    std::unique_ptr<SoundWaveAudio> sound;
    std::unique_ptr<config::MultiMedia> player; // recordings play on the default output
    std::unique_ptr<QSOAudioRecorder> recorder;
};

Module &module()
{
    static Module m;
    return m;
}

// One player serves all recordings and is created at the first playback. It is closed before each
// new file, so starting a recording's playback ends the one before it.
void playOnDefaultOutput(const QString &path)
{
    Module &m = module();
    if (!m.player)
        m.player = std::make_unique<config::MultiMedia>();
    config::MultiMedia &player = *m.player;
    player.Close();
    player.setFileName(path);
    player.Open();
    QString text;
    // A non-zero result means the output could not be selected; it is logged without a message box
    // and nothing is played.
    if (const int r = player.SelectOutput(-1, &text); r != 0) {
        common::Common::DebugLog(QStringLiteral("QSOAudioModule.PlayRecording: (") +
                                 QString::number(r) + QStringLiteral("), ") + text);
        return;
    }
    player.Play();
}

// Builds the recorder on demand, so callers need no set-up call before their first use. An
// installed WaveAudio takes precedence, and the SoundWaveAudio is then not created at all.
QSOAudioRecorder &recorder()
{
    Module &m = module();
    if (!m.recorder) {
        WaveAudio *audio = m.installed;
        if (!audio) {
            m.sound = std::make_unique<SoundWaveAudio>(pskengine::processDevices());
            // The stop callback looks the player up again at each call, because none exists until
            // something has been played; stopping before that does nothing.
            m.sound->setPlayer(playOnDefaultOutput, [] {
                if (module().player)
                    module().player->Stop();
            });
            m.sound->setLogSink([](const QString &line) { common::Common::DebugLog(line); });
            audio = m.sound.get();
        }
        m.recorder = std::make_unique<QSOAudioRecorder>(*audio);
    }
    return *m.recorder;
}

std::function<void(const char *)> &lifecycleObserver()
{
    static std::function<void(const char *)> observer;
    return observer;
}

// An empty std::function throws when called, hence the test. The call is made outside trapped, so
// an exception from the observer reaches the caller of Initialize or Terminate.
void announce(const char *procedure)
{
    if (lifecycleObserver())
        lifecycleObserver()(procedure);
}

// Run-time failures are reported under the operation's name; it then
// returns its default.
template <typename T, typename Body> T trapped(const char *procedure, T fallback, Body body)
{
    try {
        return body();
    } catch (...) {
        // Whatever was thrown, the report carries the same device error number, and only the
        // procedure name tells the failures apart. T must be a type that can be returned, which is
        // why operations without a result use int and return 0.
        common::Common::ReportProgramError(platform::Err::DeviceIoError,
                                           QString::fromLatin1(procedure));
        return fallback;
    }
}

} // namespace

void installWaveAudio(WaveAudio *audio)
{
    Module &m = module();
    // The recorder holds on to the audio object it was built with, so it has to go first. The next
    // call that needs a recorder builds a fresh one, without the earlier path, last recording or
    // progress state.
    m.recorder.reset();
    m.sound.reset();
    m.installed = audio;
}

void setLifecycleObserver(std::function<void(const char *procedure)> observer)
{
    lifecycleObserver() = std::move(observer);
}

void Initialize()
{
    announce("Initialize");
    trapped("QSOAudioModule.Initialize", 0, [] {
        recorder().Initialize();
        return 0;
    });
}

void Terminate()
{
    announce("Terminate");
    trapped("QSOAudioModule.Terminate", 0, [] {
        recorder().Terminate();
        return 0;
    });
}

void StandBy(qint16 device)
{
    trapped("QSOAudioModule.StandBy", 0, [device] {
        recorder().StandBy(device);
        return 0;
    });
}

bool StartRecording(const QString &alias, qint16 device)
{
    return trapped("QSOAudioModule.StartRecording", false,
                   [&] { return recorder().StartRecording(alias, device); });
}

bool StopSaveRecording(const QString &alias, const QString &path)
{
    return trapped("QSOAudioModule.StopSaveRecording", false,
                   [&] { return recorder().StopSaveRecording(alias, path); });
}

void AbandonRecording(const QString &alias)
{
    trapped("QSOAudioModule.AbandonRecording", 0, [&] {
        recorder().AbandonRecording(alias);
        return 0;
    });
}

void PlayRecording(const QString &path)
{
    trapped("QSOAudioModule.PlayRecording", 0, [&] {
        recorder().PlayRecording(path);
        return 0;
    });
}

void StopPlayback()
{
    trapped("QSOAudioModule.StopPlayback", 0, [] {
        recorder().StopPlayback();
        return 0;
    });
}

void PlayLastQSOAudio()
{
    trapped("QSOAudioModule.PlayLastQSOAudio", 0, [] {
        recorder().PlayLastQSOAudio();
        return 0;
    });
}

bool CreateAudioFolder()
{
    return trapped("QSOAudioModule.CreateAudioFolder", false,
                   [] { return recorder().CreateAudioFolder(); });
}

// Not wrapped in trapped, so a failure here surfaces in the caller, such as the handler of the
// configuration window.
void SetQSOAudioPath(const QString &folder)
{
    recorder().SetQSOAudioPath(folder);
}

QString GetQSOAudioPath()
{
    return recorder().GetQSOAudioPath();
}

QString GetPathname(const QString &callsign, const QDateTime &begin)
{
    return trapped("QSOAudioModule.GetPathname", QString(),
                   [&] { return recorder().GetPathname(callsign, begin); });
}

QString GetLastAudioPathname()
{
    return recorder().GetLastAudioPathname();
}

void SetLastAudioPathname(const QString &path)
{
    recorder().SetLastAudioPathname(path);
}

QDateTime GetLastAudiBegin()
{
    return recorder().GetLastAudiBegin();
}

} // namespace phone::QSOAudioModule
