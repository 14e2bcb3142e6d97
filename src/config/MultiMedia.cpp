#include "config/MultiMedia.h"

#include "common/Common.h"
#include "platform/AudioDevices.h"
#include "platform/Resampler.h"
#include "platform/SampleRates.h"
#include "platform/WavFile.h"
#include "pskengine/EngineCalls.h"

#include <QMetaObject>
#include <cmath>
#include <vector>

namespace config {

namespace {

// Messages play at the sound card's own rate, so that a real card needs no
// second conversion and a "file:" device records them as heard.
platform::AudioFormat playFormat()
{
    platform::AudioFormat format;
    format.rateHz = platform::kSoundCardRateHz;
    format.blockSamples = 1024;
    return format;
}

} // namespace

int MultiMedia::errorNumber(platform::AudioError error)
{
    switch (error) {
    case platform::AudioError::None:
        return 0;
    case platform::AudioError::DeviceAbsent:
        return kDeviceAbsent;
    case platform::AudioError::DeviceBusy:
        return kDeviceBusy;
    case platform::AudioError::NoUsableFormat:
        return kNoUsableFormat;
    case platform::AudioError::OutOfMemory:
    case platform::AudioError::Other:
        break;
    }
    return kDeviceFailed;
}

MultiMedia::MultiMedia(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("MultiMedia"));
}

MultiMedia::~MultiMedia()
{
    Stop();
}

void MultiMedia::setClock(platform::SampleClock *clock)
{
    Stop();
    m_clock = clock ? clock : &m_realClock;
}

void MultiMedia::joinWorker()
{
    if (!m_worker.joinable())
        return;
    m_stop = true;
    if (m_device)
        m_device->interrupt();
    m_worker.join();
}

void MultiMedia::closeDevice()
{
    joinWorker();
    m_device.reset();
    m_deviceNumber = -2;
    m_deviceWritten = 0;
}

void MultiMedia::Close()
{
    if (m_playing)
        Stop();
    m_opened.clear();
}

void MultiMedia::Stop()
{
    ++m_generation; // a Done already on its way is dropped
    m_playing = false;
    closeDevice();
}

int MultiMedia::SelectOutput(int device, QString *text)
{
    if (text)
        text->clear();
    if (m_output.select) {
        m_deviceNumber = device;
        return m_output.select(device, text);
    }
    // A device that went away is opened afresh, and found absent.
    if (m_device && m_deviceNumber == device && !m_device->lost())
        return 0;
    closeDevice();
    platform::AudioError error = platform::AudioError::None;
    m_device = pskengine::processDevices().openOutput(device, playFormat(), *m_clock, &error);
    if (!m_device) {
        if (text)
            *text = platform::audioErrorText(error);
        return errorNumber(error);
    }
    m_deviceNumber = device;
    return 0;
}

void MultiMedia::Play()
{
    if (m_playing)
        return;
    const QString path = m_opened;
    const quint64 generation = ++m_generation;
    m_playing = true;
    // The output may call back from its own thread: Done comes on ours.
    auto finished = [this, generation](const QString &why) {
        QMetaObject::invokeMethod(
            this, [this, generation, why] { finish(generation, why); }, Qt::QueuedConnection);
    };
    if (m_output.play) {
        m_output.play(path, [finished] { finished(QString()); });
        return;
    }
    if (!m_device) {
        finished(QStringLiteral("no output selected"));
        return;
    }
    joinWorker();
    m_stop = false;
    m_worker = std::thread([this, path, finished] {
        QString why;
        playOnDevice(path, &why);
        if (!m_stop)
            finished(why);
    });
}

// The worker: the whole file, converted, then the wait for the device to
// have played it. `why` says why it ended early.
void MultiMedia::playOnDevice(const QString &path, QString *why)
{
    platform::WavReader reader;
    if (!reader.open(path)) {
        *why = QStringLiteral("cannot read ") + path + QStringLiteral(": ") + reader.errorText();
        return;
    }
    const platform::AudioFormat format = playFormat();
    platform::Resampler resampler(reader.rateHz(), format.rateHz);
    // The filter's tail is cut: a message lasts what its file lasts.
    const qint64 total = std::llround(double(reader.frames()) * format.rateHz / reader.rateHz());
    // A real card plays silence between messages: this one ends after it.
    const qint64 base = std::max(m_deviceWritten, m_device->playedSamples());
    qint64 written = 0;
    std::vector<float> chunk(4096);
    std::vector<float> converted;
    bool drained = false;
    while (written < total && !m_stop) {
        converted.clear();
        const size_t got = drained ? 0 : reader.read(chunk);
        if (got == 0) {
            drained = true;
            chunk.assign(size_t(resampler.latencyInputSamples()) + 1, 0.0f);
            resampler.process(chunk, converted);
        } else {
            resampler.process(std::span<const float>(chunk.data(), got), converted);
        }
        if (drained && converted.empty())
            break;
        std::span<const float> rest(converted);
        rest = rest.first(size_t(std::min<qint64>(qint64(rest.size()), total - written)));
        while (!rest.empty()) {
            const auto n = std::min<size_t>(rest.size(), size_t(format.blockSamples));
            if (!m_device->write(rest.first(n))) {
                if (m_device->lost())
                    *why = QStringLiteral("the sound device went away while playing ") + path;
                m_deviceWritten = base + written;
                return;
            }
            written += qint64(n);
            rest = rest.subspan(n);
        }
    }
    m_deviceWritten = base + written;
    if (!m_device->waitPlayed(m_deviceWritten) && m_device->lost())
        *why = QStringLiteral("the sound device went away while playing ") + path;
}

void MultiMedia::finish(quint64 generation, const QString &why)
{
    if (!m_playing || generation != m_generation)
        return;
    if (m_worker.joinable())
        m_worker.join(); // it has posted its last word and ends
    if (!why.isEmpty())
        common::Common::DebugLog(QStringLiteral("MultiMedia: ") + why);
    m_playing = false;
    emit Done();
    // Nothing followed at once: the card is free for other programs again.
    if (!m_playing)
        closeDevice();
}

} // namespace config
