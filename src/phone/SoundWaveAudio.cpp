#include "phone/SoundWaveAudio.h"

#include "platform/AudioDevices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <sndfile.h>
#include <vector>

namespace phone {

namespace {

constexpr int kRecordingRateHz = 6000;
constexpr int kRecordingChannels = 2;

// The layer converts the input straight to the recording's rate: one
// conversion, no second pass here.
platform::AudioFormat captureFormat()
{
    platform::AudioFormat format;
    format.rateHz = kRecordingRateHz;
    format.blockSamples = 128;
    // A card opened here may be shared with the PSK engine later on.
    format.deviceRateHz = platform::kSoundCardRateHz;
    return format;
}

int errorNumber(platform::AudioError error)
{
    switch (error) {
    case platform::AudioError::DeviceAbsent:
        return WaveError::InvalidDeviceName;
    case platform::AudioError::DeviceBusy:
    case platform::AudioError::NoUsableFormat:
        return WaveError::InputsUnsuitable;
    default:
        return WaveError::Hardware;
    }
}

} // namespace

SoundWaveAudio::SoundWaveAudio(platform::AudioDevices &devices)
    : m_devices(devices)
{
}

SoundWaveAudio::~SoundWaveAudio()
{
    if (!m_alias.isEmpty())
        Close(m_alias);
}

void SoundWaveAudio::setPlayer(std::function<void(const QString &)> play, std::function<void()> stop)
{
    m_play = std::move(play);
    m_stopPlay = std::move(stop);
}

int SoundWaveAudio::OpenNew(const QString &alias)
{
    if (!m_alias.isEmpty())
        return WaveError::DuplicateAlias;
    m_alias = alias;
    m_input = -1;
    m_capture.clear();
    m_captureSaved = false;
    return 0;
}

int SoundWaveAudio::Set(const QString &alias, qint16 input)
{
    if (!owns(alias))
        return WaveError::InvalidDeviceName;
    m_input = input;
    return 0;
}

int SoundWaveAudio::Record(const QString &alias)
{
    if (!owns(alias))
        return WaveError::InvalidDeviceName;
    if (m_worker.joinable())
        return 0;
    platform::AudioError error = platform::AudioError::None;
    m_stream = m_devices.openInput(m_input, captureFormat(), *m_clock, &error);
    if (!m_stream)
        return errorNumber(error);
    // Hidden beside the recordings, so that the save is a rename.
    QString path;
    for (int n = 0; path.isEmpty() || QFileInfo::exists(path); ++n)
        path = QDir(m_folder).filePath(QStringLiteral(".%1-%2-%3.wav")
                                           .arg(alias)
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(n));
    SF_INFO info{};
    info.samplerate = kRecordingRateHz;
    info.channels = kRecordingChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) {
        m_stream.reset();
        return WaveError::Hardware;
    }
    if (!m_capture.isEmpty() && !m_captureSaved)
        QFile::remove(m_capture);
    m_capture = path;
    m_captureSaved = false;
    m_frames = 0;
    m_worker = std::thread([this, file] { capture(file); });
    return 0;
}

void SoundWaveAudio::capture(void *handle)
{
    auto *file = static_cast<SNDFILE *>(handle);
    std::vector<float> block(size_t(captureFormat().blockSamples));
    std::vector<float> frames(block.size() * kRecordingChannels);
    qint64 sinceHeader = 0;
    while (m_stream->read(block) != platform::AudioRead::Interrupted) {
        for (size_t n = 0; n < block.size(); ++n)
            frames[2 * n] = frames[2 * n + 1] = block[n];
        sf_writef_float(file, frames.data(), sf_count_t(block.size()));
        m_frames += qint64(block.size());
        sinceHeader += qint64(block.size());
        if (sinceHeader >= kRecordingRateHz) {
            sf_command(file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
            sinceHeader = 0;
        }
    }
    sf_close(file);
    if (m_stream->lost() && m_log && QCoreApplication::instance()) {
        const QString line = QStringLiteral("QSOAudioModule: the recording's input went away; "
                                            "what was captured is kept");
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [log = m_log, line] { log(line); }, Qt::QueuedConnection);
    }
}

void SoundWaveAudio::endCapture()
{
    if (m_stream)
        m_stream->interrupt();
    if (m_worker.joinable())
        m_worker.join();
    m_stream.reset();
}

int SoundWaveAudio::Stop(const QString &alias)
{
    if (!owns(alias))
        return WaveError::InvalidDeviceName;
    endCapture();
    return 0;
}

int SoundWaveAudio::Save(const QString &alias, const QString &path)
{
    if (!owns(alias) || m_capture.isEmpty() || m_worker.joinable())
        return WaveError::FileNotSaved;
    if (QFileInfo(path).isDir())
        return WaveError::FileNotSaved;
    if (QFileInfo::exists(path))
        QFile::remove(path);
    bool saved = false;
    if (!m_captureSaved) {
        // Across file systems a rename fails: the copy then stands in.
        saved = QFile::rename(m_capture, path) ||
                (QFile::copy(m_capture, path) && QFile::remove(m_capture));
    } else {
        saved = QFile::copy(m_capture, path);
    }
    if (!saved)
        return WaveError::FileNotSaved;
    m_capture = path;
    m_captureSaved = true;
    return 0;
}

int SoundWaveAudio::Close(const QString &alias)
{
    if (!owns(alias))
        return WaveError::InvalidDeviceName;
    endCapture();
    if (!m_capture.isEmpty() && !m_captureSaved)
        QFile::remove(m_capture);
    m_capture.clear();
    m_captureSaved = false;
    m_alias.clear();
    return 0;
}

void SoundWaveAudio::Play(const QString &path)
{
    if (m_play)
        m_play(path);
}

void SoundWaveAudio::StopPlay()
{
    if (m_stopPlay)
        m_stopPlay();
}

} // namespace phone
