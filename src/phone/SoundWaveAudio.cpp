/*
 * Takes one alias at a time from OpenNew through Set, Record and Stop to Save and Close. A worker
 * thread reads blocks from the input and hands them to take under m_mutex, where m_file decides
 * whether they go to disk or into the short kept buffer. Record and closeFile flip that switch
 * under the same lock, so one open input can serve several recordings. When a recording ends,
 * settle either keeps the input running or ends the thread.
 */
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
    // 128 samples at 6000 Hz are about 21 ms, the step in which the worker takes the lock and the
    // file grows.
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
    // Cleared first, as the settle inside Close would otherwise keep the input running or open it
    // again. The endCapture below also covers an input standing by with no alias open.
    m_standBy = -1;
    if (!m_alias.isEmpty())
        Close(m_alias);
    endCapture();
}

void SoundWaveAudio::setPlayer(std::function<void(const QString &)> play, std::function<void()> stop)
{
    m_play = std::move(play);
    m_stopPlay = std::move(stop);
}

int SoundWaveAudio::OpenNew(const QString &alias)
{
    // Any open alias blocks a new one, whatever its name.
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
    // Only stored here: the number is first tried when Record opens the input.
    m_input = input;
    return 0;
}

int SoundWaveAudio::runInput(qint16 input)
{
    if (m_stream && m_running == input && !m_ended.load())
        return 0;
    // Also needed when the thread has already left by itself: it must be joined before m_worker is
    // assigned again, or std::thread ends the program.
    endCapture();
    platform::AudioError error = platform::AudioError::None;
    m_stream = m_devices.openInput(input, captureFormat(), *m_clock, &error);
    if (!m_stream)
        return errorNumber(error);
    m_running = input;
    // Both flags are reset before the thread starts, since capture may set m_ended at once.
    m_ended = false;
    m_recorded = false;
    m_worker = std::thread([this] { capture(); });
    return 0;
}

int SoundWaveAudio::Record(const QString &alias)
{
    if (!owns(alias))
        return WaveError::InvalidDeviceName;
    {
        // A repeated Record during a recording succeeds and leaves the running file alone.
        const std::lock_guard lock(m_mutex);
        if (m_file)
            return 0;
    }
    if (const int error = runInput(m_input))
        return error;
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
        settle();
        return WaveError::Hardware;
    }
    // The earlier unsaved capture goes only once the new file is open, so a failed Record does not
    // cost it.
    if (!m_capture.isEmpty() && !m_captureSaved)
        QFile::remove(m_capture);
    m_capture = path;
    m_captureSaved = false;
    // Held to the end, so the worker cannot write a new block before the kept samples. m_file must
    // be set before take is called, or they would go back into the buffer.
    const std::lock_guard lock(m_mutex);
    m_frames = 0;
    m_sinceHeader = 0;
    m_file = file;
    m_recorded = true;
    // The moment before the command leads the recording.
    const std::vector<float> kept = std::move(m_kept);
    m_kept.clear();
    take(kept);
    return 0;
}

void SoundWaveAudio::take(const std::vector<float> &block)
{
    if (block.empty())
        return;
    auto *file = static_cast<SNDFILE *>(m_file);
    if (!file) {
        // 6000 / 4 = 1500 samples. Twelve blocks of 128 make 1536, so the twelfth pushes out the
        // 36 oldest.
        constexpr size_t kKeptSamples = kRecordingRateHz / 4;
        m_kept.insert(m_kept.end(), block.begin(), block.end());
        if (m_kept.size() > kKeptSamples)
            m_kept.erase(m_kept.begin(), m_kept.end() - std::ptrdiff_t(kKeptSamples));
        return;
    }
    std::vector<float> frames(block.size() * kRecordingChannels);
    for (size_t n = 0; n < block.size(); ++n)
        frames[2 * n] = frames[2 * n + 1] = block[n];
    // Counted in frames, not in floats: a block of 128 fills 256 interleaved floats but is 128
    // frames.
    sf_writef_float(file, frames.data(), sf_count_t(block.size()));
    m_frames += qint64(block.size());
    m_sinceHeader += qint64(block.size());
    if (m_sinceHeader >= kRecordingRateHz) {
        sf_command(file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        m_sinceHeader = 0;
    }
}

void SoundWaveAudio::capture()
{
    std::vector<float> block(size_t(captureFormat().blockSamples));
    while (m_stream->read(block) != platform::AudioRead::Interrupted) {
        const std::lock_guard lock(m_mutex);
        take(block);
    }
    // Tells runInput that this stream is spent, so the same input is opened afresh instead of
    // being reused.
    m_ended = true;
    // A card lost while only standing by took no recording with it.
    if (m_recorded.load() && m_stream->lost() && m_log && QCoreApplication::instance()) {
        const QString line = QStringLiteral("QSOAudioModule: the recording's input went away; "
                                            "what was captured is kept");
        // The sink is copied into the queued call, which may run after this object is gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [log = m_log, line] { log(line); }, Qt::QueuedConnection);
    }
}

void SoundWaveAudio::closeFile()
{
    // The lock keeps the file from being closed in the middle of a write. Blocks that arrive
    // afterwards go to the kept buffer.
    const std::lock_guard lock(m_mutex);
    if (m_file)
        sf_close(static_cast<SNDFILE *>(m_file));
    m_file = nullptr;
}

void SoundWaveAudio::endCapture()
{
    // The order matters: interrupt gets the thread out of read, join waits for it, and only then
    // may the stream it uses go. The mutex is taken after the join because the thread may need it
    // for its last block.
    if (m_stream)
        m_stream->interrupt();
    if (m_worker.joinable())
        m_worker.join();
    m_stream.reset();
    m_running = -1;
    const std::lock_guard lock(m_mutex);
    m_kept.clear();
}

int SoundWaveAudio::Stop(const QString &alias)
{
    if (!owns(alias))
        return WaveError::InvalidDeviceName;
    closeFile();
    settle();
    return 0;
}

int SoundWaveAudio::Save(const QString &alias, const QString &path)
{
    bool recording = false;
    {
        const std::lock_guard lock(m_mutex);
        recording = m_file != nullptr;
    }
    if (!owns(alias) || m_capture.isEmpty() || recording)
        return WaveError::FileNotSaved;
    if (QFileInfo(path).isDir())
        return WaveError::FileNotSaved;
    // Neither QFile::rename nor QFile::copy replaces an existing file, so the old one has to go
    // first.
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
    // From here on m_capture names the saved file: another Save copies from it, and Close leaves
    // it in place.
    m_capture = path;
    m_captureSaved = true;
    return 0;
}

int SoundWaveAudio::Close(const QString &alias)
{
    if (!owns(alias))
        return WaveError::InvalidDeviceName;
    closeFile();
    settle();
    // After closeFile, so the file is no longer open when it is removed. Closing without a Save
    // discards the recording.
    if (!m_capture.isEmpty() && !m_captureSaved)
        QFile::remove(m_capture);
    m_capture.clear();
    m_captureSaved = false;
    m_alias.clear();
    return 0;
}

void SoundWaveAudio::StandBy(qint16 input)
{
    m_standBy = input;
    bool recording = false;
    {
        const std::lock_guard lock(m_mutex);
        recording = m_file != nullptr;
    }
    if (!recording) // else the recording's end sees to the input
        settle();
}

void SoundWaveAudio::settle()
{
    // A negative number means no standby. Otherwise runInput keeps a matching live stream, kept
    // samples included, or switches over to the input asked for.
    if (m_standBy < 0)
        endCapture();
    else if (runInput(m_standBy) != 0)
        m_standBy = -1; // not to be had now: the next recording opens it as before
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
