/*
 * Reads sound files as a single channel of floats and writes 16-bit mono WAV files, both through
 * libsndfile. A reader's open() vets the header before keeping the handle, and read() then pulls
 * interleaved frames into a scratch buffer and reduces each to one sample. A writer needs a
 * successful create() before write(). Each object owns its handle, releasing it on close, on
 * reopening and on destruction, and the whole-file helpers are loops or chains over these two
 * classes.
 */
#include "platform/WavFile.h"

#include <QFile>
#include <cerrno>
#include <sndfile.h>

namespace platform {

namespace {

SNDFILE *handle(void *file)
{
    return static_cast<SNDFILE *>(file);
}

} // namespace

QString fileRateProblem(double rateHz)
{
    // Both limits are allowed: 1000 passes, 999 gives the text. A NaN fails both comparisons and
    // so is reported as well.
    if (rateHz >= kLowestFileRateHz && rateHz <= kHighestFileRateHz)
        return {};
    return QStringLiteral("sample rate %1 Hz is outside %2 to %3 Hz")
        .arg(rateHz, 0, 'f', 0)
        .arg(kLowestFileRateHz)
        .arg(kHighestFileRateHz);
}

WavReader::~WavReader()
{
    close();
}

bool WavReader::open(const QString &path, bool *missing)
{
    // The old file goes first, so a failed open leaves the reader closed; rateHz() and frames()
    // then still hold the values of the last file that opened.
    close();
    const bool absent = !QFile::exists(path);
    if (missing)
        *missing = absent;
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        m_error = absent ? QStringLiteral("no such file")
                         : QStringLiteral("not a sound file (%1)")
                               .arg(QString::fromUtf8(sf_strerror(nullptr)));
        return false;
    }
    // Rejecting a file without channels here keeps the averaging in read() from dividing by zero.
    // On success this also clears the error of an earlier attempt.
    m_error = info.channels < 1 ? QStringLiteral("no channels") : fileRateProblem(info.samplerate);
    if (!m_error.isEmpty()) {
        sf_close(file);
        return false;
    }
    m_file = file;
    m_rateHz = info.samplerate;
    m_channels = info.channels;
    m_frames = info.frames;
    return true;
}

size_t WavReader::read(std::span<float> samples)
{
    if (!m_file || samples.empty())
        return 0;
    // samples.size() counts frames, so the scratch buffer needs that many samples for each
    // channel.
    m_interleaved.resize(samples.size() * static_cast<size_t>(m_channels));
    const sf_count_t got = sf_readf_float(handle(m_file), m_interleaved.data(),
                                          static_cast<sf_count_t>(samples.size()));
    if (got <= 0)
        return 0;
    // The index of the one channel to copy, or -1 to average them all. For Right in a stereo file
    // it is 1, so frame 3 comes from m_interleaved[3 * 2 + 1], element 7.
    const int only = m_channels < 2 || m_channel == InputChannel::Mono ? -1
                     : m_channel == InputChannel::Left                 ? 0
                                                                       : 1;
    for (sf_count_t i = 0; i < got; ++i) {
        if (only >= 0) {
            samples[static_cast<size_t>(i)] = m_interleaved[static_cast<size_t>(i * m_channels + only)];
            continue;
        }
        float sum = 0.0f;
        for (int c = 0; c < m_channels; ++c)
            sum += m_interleaved[static_cast<size_t>(i * m_channels + c)];
        samples[static_cast<size_t>(i)] = sum / static_cast<float>(m_channels);
    }
    return static_cast<size_t>(got);
}

void WavReader::close()
{
    if (m_file)
        sf_close(handle(m_file));
    m_file = nullptr;
}

WavWriter::~WavWriter()
{
    close();
}

bool WavWriter::create(const QString &path, int rateHz)
{
    close();
    SF_INFO info{};
    info.samplerate = rateHz;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Saturate instead of wrapping round when a sample reaches full scale.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    m_file = file;
    return true;
}

bool WavWriter::write(std::span<const float> samples)
{
    if (!m_file)
        return false;
    const sf_count_t count = static_cast<sf_count_t>(samples.size());
    // A partial write, such as on a full disk, counts as failure.
    return sf_writef_float(handle(m_file), samples.data(), count) == count;
}

void WavWriter::close()
{
    if (m_file)
        sf_close(handle(m_file));
    m_file = nullptr;
}

std::vector<float> readWavMono(const QString &path, double *rateHz, QString *error)
{
    WavReader reader;
    std::vector<float> samples;
    const bool opened = reader.open(path);
    if (error)
        *error = reader.errorText();
    if (!opened)
        return samples;
    if (rateHz)
        *rateHz = reader.rateHz();
    std::vector<float> chunk(8192);
    // A read of 0 frames ends the loop. A file of 20000 frames arrives as 8192, 8192 and 3616, and
    // just the part filled is appended.
    while (const size_t got = reader.read(chunk))
        samples.insert(samples.end(), chunk.begin(),
                       chunk.begin() + static_cast<std::ptrdiff_t>(got));
    return samples;
}

bool writeWavMono(const QString &path, int rateHz, std::span<const float> samples)
{
    WavWriter writer;
    return writer.create(path, rateHz) && writer.write(samples);
}

} // namespace platform
