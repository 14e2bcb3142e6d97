#pragma once

#include "phone/WaveAudio.h"
#include "platform/SampleClock.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
class AudioDevices;
class AudioInput;
} // namespace platform

namespace phone {

// The recorder's commands on the sound devices. Record opens the input
// alone at 6000 Hz (the layer converts it) and a thread of its own writes
// it, the one channel in both, as unsigned 8-bit PCM into a hidden file in the audio
// folder, whose header is brought up to date every second: a program killed
// mid-recording leaves a playable file. Save moves that file to its name.
// Standing by, the input runs between recordings and its last quarter
// second is kept, so a recording starts with the moment of its command.
class SoundWaveAudio final : public WaveAudio
{
public:
    explicit SoundWaveAudio(platform::AudioDevices &devices);
    ~SoundWaveAudio() override;

    int OpenNew(const QString &alias) override;
    int Set(const QString &alias, qint16 input) override;
    int Record(const QString &alias) override;
    int Stop(const QString &alias) override;
    int Save(const QString &alias, const QString &path) override;
    int Close(const QString &alias) override;
    void StandBy(qint16 input) override;
    void Play(const QString &path) override;
    void StopPlay() override;
    void SetFolder(const QString &folder) override { m_folder = folder; }

    // Playback goes to the wave player the window layer gives.
    void setPlayer(std::function<void(const QString &)> play, std::function<void()> stop);
    // Paces a virtual input (tests); nullptr: real time.
    void setClock(platform::SampleClock *clock) { m_clock = clock ? clock : &m_realClock; }
    // Lines the capture thread has to say, delivered on the GUI thread.
    void setLogSink(std::function<void(const QString &)> sink) { m_log = std::move(sink); }

    // The hidden file being written, "" when none.
    QString capturePath() const { return m_capture; }
    // Frames written to it so far (any thread).
    qint64 capturedFrames() const { return m_frames.load(); }

private:
    bool owns(const QString &alias) const { return !m_alias.isEmpty() && alias == m_alias; }
    // The input running on `input` with its thread; an error number when
    // it cannot be opened.
    int runInput(qint16 input);
    void endCapture();
    // Between recordings: the input stands by, or is let go.
    void settle();
    void capture();
    // Under m_mutex: the samples go to the file, or into the kept moment.
    void take(const std::vector<float> &block);
    void closeFile();

    platform::AudioDevices &m_devices;
    platform::MonotonicSampleClock m_realClock;
    platform::SampleClock *m_clock = &m_realClock;
    std::function<void(const QString &)> m_play;
    std::function<void()> m_stopPlay;
    std::function<void(const QString &)> m_log;
    QString m_alias;
    qint16 m_input = -1;
    QString m_folder;
    QString m_capture;          // where the captured audio is now
    bool m_captureSaved = false; // m_capture is a saved file, not the hidden one
    std::unique_ptr<platform::AudioInput> m_stream;
    qint16 m_running = -1; // the input m_stream is open on
    qint16 m_standBy = -1;
    std::thread m_worker;
    std::atomic<bool> m_ended{false}; // the thread left: interrupted or the input lost
    std::atomic<bool> m_recorded{false}; // a recording was taken from this opening
    std::atomic<qint64> m_frames{0};
    std::mutex m_mutex;
    void *m_file = nullptr; // the open capture file while recording
    qint64 m_sinceHeader = 0;
    std::vector<float> m_kept; // the last moment before a recording, oldest first
};

} // namespace phone
