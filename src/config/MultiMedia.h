#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class AudioDevices;
}

namespace config {

// The Phone tab's player of voice messages: a wave file, read whole, played
// on an output sound device; Done when it has finished.
class MultiMedia : public QObject
{
    Q_OBJECT

public:
    // Hands the samples (mono, at rateHz) to output device `device` and calls
    // `finished` once they have played. False when the device cannot be opened.
    using Output = std::function<bool(std::vector<float> samples, double rateHz, int device,
                                      std::function<void()> finished)>;

    explicit MultiMedia(QObject *parent = nullptr);
    ~MultiMedia() override;

    // Plays the file on device (-1 the default device); false, with nothing
    // playing, when the file cannot be read or the device opened.
    bool Play(const QString &path, int device);
    bool Playing() const { return m_playing; }
    // Ends a playing message at once; no Done follows.
    void Stop();
    // The output the player uses: the process's sound devices unless a test
    // installs one that plays nothing and calls finished itself.
    void setOutput(Output output) { m_output = std::move(output); }

signals:
    void Done();

private:
    void finish();

    struct Playback;
    std::unique_ptr<Playback> m_playback; // the device output's thread, while playing
    Output m_output;
    bool m_playing = false;
    // The loopback input added to these devices, which paces the output.
    platform::AudioDevices *m_loopbackDevices = nullptr;
    int m_loopbackInput = -1;
};

} // namespace config
