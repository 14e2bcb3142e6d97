#pragma once

#include "platform/SampleClock.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace platform {
class AudioOutput;
enum class AudioError;
} // namespace platform

namespace config {

// The Phone tab's player of voice messages. It is given its commands in the
// order a message needs them: Close, the file name, Open, SelectOutput, Play;
// and Stop. The file is read, converted and played on the player's own
// thread; Done comes on the GUI thread once the device has played the last
// sample, or at once when the file cannot be read or the device goes away,
// so that a message always ends.
class MultiMedia : public QObject
{
    Q_OBJECT

public:
    // Why an output cannot be selected, as the Phone transceiver reports it.
    static constexpr int kDeviceAbsent = 257;
    static constexpr int kDeviceBusy = 320;
    static constexpr int kNoUsableFormat = 326;
    static constexpr int kDeviceFailed = 262;
    static int errorNumber(platform::AudioError error);

    // Where messages go in place of the sound devices (tests): `select`
    // answers 0 or an error number with its text; `play` starts the file
    // and calls `finished`, from any thread, once it has played.
    struct Output
    {
        std::function<int(int device, QString *text)> select;
        std::function<void(const QString &path, std::function<void()> finished)> play;
    };

    explicit MultiMedia(QObject *parent = nullptr);
    ~MultiMedia() override;

    // Ends a playing message (no Done follows). The device stays open for
    // the next message.
    void Close();
    void setFileName(const QString &path) { m_fileName = path; }
    const QString &FileName() const { return m_fileName; }
    // Only names the file: it is read when it plays.
    void Open() { m_opened = m_fileName; }
    // Opens output device `device` of the process's sound devices (kept
    // open when it already is); 0, or an error number with the layer's text.
    int SelectOutput(int device, QString *text);
    // Starts the opened file on the selected device and returns at once.
    void Play();
    // Ends a playing message at once and closes the device; no Done follows.
    void Stop();
    bool Playing() const { return m_playing; }

    // Test seams: an output of the test's; a clock that paces virtual devices
    // (nullptr: real time).
    void setOutput(Output output) { m_output = std::move(output); }
    void setClock(platform::SampleClock *clock);

signals:
    void Done();

private:
    void finish(quint64 generation, const QString &why);
    void joinWorker();
    void closeDevice();
    void playOnDevice(const QString &path, QString *why);

    Output m_output;
    QString m_fileName;
    QString m_opened;
    bool m_playing = false;
    quint64 m_generation = 0;

    platform::MonotonicSampleClock m_realClock;
    platform::SampleClock *m_clock = &m_realClock;
    std::unique_ptr<platform::AudioOutput> m_device;
    int m_deviceNumber = -2;
    // Where the last message ends on m_device, in played samples at its rate.
    qint64 m_deviceWritten = 0;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
};

} // namespace config
