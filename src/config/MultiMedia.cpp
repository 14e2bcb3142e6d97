#include "config/MultiMedia.h"

#include "platform/AudioDevices.h"
#include "platform/Resampler.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "pskengine/EngineCalls.h"

#include <QMetaObject>
#include <atomic>
#include <thread>

namespace config {

// One message on a real output: the duplex's held loopback input paces the
// writes at the engine's rate, as the PSK engine's own worker is paced.
struct MultiMedia::Playback
{
    platform::MonotonicSampleClock clock;
    std::unique_ptr<platform::AudioDuplex> duplex;
    std::atomic<bool> stop{false};
    std::thread worker;

    ~Playback()
    {
        stop = true;
        if (duplex)
            duplex->interrupt();
        clock.interrupt();
        if (worker.joinable())
            worker.join();
    }
};

MultiMedia::MultiMedia(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("MultiMedia"));
    m_output = [this](std::vector<float> samples, double rateHz, int device,
                      std::function<void()> finished) {
        platform::AudioDevices &devices = pskengine::processDevices();
        if (m_loopbackDevices != &devices) {
            m_loopbackDevices = &devices;
            m_loopbackInput = devices.addVirtualDevice(platform::kLoopbackName).input;
        }
        const platform::AudioFormat format;
        auto playback = std::make_unique<Playback>();
        platform::AudioError error = platform::AudioError::None;
        playback->duplex = devices.openDuplex(m_loopbackInput, device, format, playback->clock, &error);
        if (!playback->duplex)
            return false;
        playback->duplex->holdInput(true);
        std::vector<float> converted;
        platform::Resampler(rateHz, format.rateHz).process(samples, converted);
        Playback *p = playback.get();
        p->worker = std::thread([p, format, converted = std::move(converted),
                                 finished = std::move(finished)] {
            std::vector<float> block(std::size_t(format.blockSamples));
            for (std::size_t at = 0; at < converted.size() && !p->stop; at += block.size()) {
                if (p->duplex->read(block) == platform::AudioRead::Interrupted)
                    return;
                const std::size_t n = std::min(block.size(), converted.size() - at);
                std::fill(block.begin(), block.end(), 0.0f);
                std::copy_n(converted.begin() + qsizetype(at), n, block.begin());
                p->duplex->write(block);
            }
            while (!p->stop && p->duplex->playedSamples() < qint64(converted.size())) {
                if (p->duplex->read(block) == platform::AudioRead::Interrupted)
                    return;
            }
            if (!p->stop)
                finished();
        });
        m_playback = std::move(playback);
        return true;
    };
}

MultiMedia::~MultiMedia() = default;

bool MultiMedia::Play(const QString &path, int device)
{
    if (m_playing || !m_output)
        return false;
    double rateHz = 0;
    QString error;
    std::vector<float> samples = platform::readWavMono(path, &rateHz, &error);
    if (!error.isEmpty())
        return false;
    m_playing = true;
    // The output may call back from its own thread: Done comes on ours.
    const bool started = m_output(std::move(samples), rateHz, device, [this] {
        QMetaObject::invokeMethod(this, &MultiMedia::finish, Qt::QueuedConnection);
    });
    if (!started)
        m_playing = false;
    return started;
}

void MultiMedia::Stop()
{
    m_playback.reset();
    m_playing = false;
}

void MultiMedia::finish()
{
    if (!m_playing)
        return;
    m_playback.reset();
    m_playing = false;
    emit Done();
}

} // namespace config
