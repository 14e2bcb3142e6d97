#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace config {

// The Phone tab's player of voice messages: a wave file, read whole, played
// on an output sound device; Done when it has finished.
class MultiMedia : public QObject
{
    Q_OBJECT

public:
    // Hands the samples (mono, at rateHz) to the output device; calls
    // finished, on the GUI thread, once they have played. False when the
    // device cannot be opened.
    using Output = std::function<bool(std::vector<float> samples, double rateHz, int device,
                                      std::function<void()> finished)>;

    explicit MultiMedia(QObject *parent = nullptr);

    // Plays the file on device (-1 the default device); false, with nothing
    // playing, when the file cannot be read or the device opened.
    bool Play(const QString &path, int device);
    bool Playing() const { return m_playing; }
    // The output the player uses; tests install one that plays nothing and
    // finish the playing themselves.
    void setOutput(Output output) { m_output = std::move(output); }
    // What the output calls when the samples have played.
    void finish();

signals:
    void Done();

private:
    Output m_output;
    bool m_playing = false;
};

} // namespace config
