#include "platform/WaveInSources.h"
#include "platform/PortAudioStart.h"

#include "platform/Resampler.h"
#include "platform/SampleRates.h"
#include "platform/SpscRing.h"
#include "platform/WavFile.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kChunkFrames = 4096;

SNDFILE *sndfile(void *file)
{
    return static_cast<SNDFILE *>(file);
}

std::int16_t toPcm16(float v)
{
    return static_cast<std::int16_t>(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
}

// A virtual input: its file (or silence) as far as its fault lets it go.
class VirtualSource final : public WaveInSource
{
public:
    VirtualSource(FileInputState *file, int channels, int stallAfterBuffers,
                  LoopbackLine *loopback, int rateHz)
        : m_file(file)
        , m_loopback(loopback)
        , m_channels(channels)
        , m_rateHz(rateHz)
        , m_stallAfter(stallAfterBuffers)
    {}
    bool paced() const override { return true; }
    bool read(std::int16_t *out, int frames, const std::atomic<bool> &) override
    {
        if (m_file)
            m_file->read(out, frames);
        else if (m_loopback)
            m_loopback->read(out, frames, m_channels, m_rateHz);
        else
            std::fill(out, out + std::size_t(frames) * m_channels, std::int16_t(0));
        return true;
    }
    bool stalled() const override { return m_stallAfter >= 0 && m_delivered >= m_stallAfter; }
    void countBuffer() override { ++m_delivered; }

private:
    FileInputState *m_file;
    LoopbackLine *m_loopback;
    int m_channels;
    int m_rateHz;
    int m_stallAfter;
    int m_delivered = 0;
};

// A sound card's capture stream; its callback and read() meet in a ring.
class SoundCardSource final : public WaveInSource
{
public:
    SoundCardSource(int channels)
        : m_channels(channels)
        , m_ring(std::size_t(kSoundCardRateHz) * 2 * 2)
    {
    }
    ~SoundCardSource() override
    {
        if (m_stream) {
            Pa_StopStream(m_stream);
            Pa_CloseStream(m_stream);
        }
        if (m_initialized)
            Pa_Terminate();
    }

    int open(const QString &deviceName, int rateHz)
    {
        m_initialized = startPortAudio() == paNoError;
        if (!m_initialized)
            return WaveErr::NoDriver;
        const PaHostApiIndex alsa = Pa_HostApiTypeIdToHostApiIndex(paALSA);
        PaDeviceIndex device = paNoDevice;
        for (PaDeviceIndex d = 0; d < Pa_GetDeviceCount(); ++d) {
            const PaDeviceInfo *info = Pa_GetDeviceInfo(d);
            if (info && info->hostApi == alsa && info->maxInputChannels > 0
                && QString::fromUtf8(info->name) == deviceName) {
                device = d;
                break;
            }
        }
        if (device == paNoDevice)
            return WaveErr::BadDeviceId;
        const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
        if (info->maxInputChannels < m_channels)
            return WaveErr::BadFormat;
        PaStreamParameters parameters{};
        parameters.device = device;
        parameters.channelCount = m_channels;
        parameters.sampleFormat = paInt16;
        parameters.suggestedLatency = info->defaultLowInputLatency;
        const PaError result = Pa_OpenStream(&m_stream, &parameters, nullptr, rateHz,
                                             paFramesPerBufferUnspecified, paNoFlag,
                                             &SoundCardSource::callback, this);
        if (result == paNoError)
            return WaveErr::NoError;
        m_stream = nullptr;
        if (result == paInvalidSampleRate || result == paSampleFormatNotSupported
            || result == paInvalidChannelCount)
            return WaveErr::BadFormat;
        if (result == paDeviceUnavailable)
            return WaveErr::Allocated;
        return WaveErr::Error;
    }

    bool paced() const override { return false; }
    void start() override
    {
        m_ring.discard();
        if (m_stream)
            Pa_StartStream(m_stream);
    }
    void stop() override
    {
        if (m_stream)
            Pa_StopStream(m_stream);
    }
    bool read(std::int16_t *out, int frames, const std::atomic<bool> &cancel) override
    {
        std::size_t got = 0;
        const std::size_t wanted = std::size_t(frames) * m_channels;
        while (got < wanted) {
            const std::uint32_t seen = m_signal.load();
            got += m_ring.read(std::span<std::int16_t>(out + got, wanted - got));
            if (got == wanted)
                break;
            if (cancel.load())
                return false;
            m_signal.wait(seen);
        }
        return true;
    }
    void wake() override
    {
        m_signal.fetch_add(1);
        m_signal.notify_all();
    }

private:
    static int callback(const void *input, void *, unsigned long frames,
                        const PaStreamCallbackTimeInfo *, PaStreamCallbackFlags, void *self)
    {
        auto *source = static_cast<SoundCardSource *>(self);
        if (input)
            source->m_ring.write(std::span<const std::int16_t>(
                static_cast<const std::int16_t *>(input), frames * source->m_channels));
        source->wake();
        return paContinue;
    }

    int m_channels;
    bool m_initialized = false;
    PaStream *m_stream = nullptr;
    SpscRing<std::int16_t> m_ring;
    std::atomic<std::uint32_t> m_signal{0};
};

} // namespace

FileInputState::~FileInputState()
{
    if (m_file)
        sf_close(sndfile(m_file));
}

int FileInputState::prepare(int rateHz, int channels)
{
    std::lock_guard lock(m_mutex);
    if (!m_file && !m_fileDone) {
        SF_INFO info{};
        m_file = sf_open(QFile::encodeName(m_path).constData(), SFM_READ, &info);
        if (!m_file)
            return QFile::exists(m_path) ? WaveErr::BadFormat : WaveErr::BadDeviceId;
        if (info.channels < 1 || !fileRateProblem(info.samplerate).isEmpty()) {
            sf_close(sndfile(m_file));
            m_file = nullptr;
            return WaveErr::BadFormat;
        }
        m_fileChannels = info.channels;
        m_fileRateHz = info.samplerate;
    }
    if (!Resampler::supportsRates(m_fileRateHz, rateHz))
        return WaveErr::BadFormat;
    if (rateHz != m_rateHz || channels != m_channels) {
        m_rateHz = rateHz;
        m_channels = channels;
        m_resamplers.clear();
        m_pending.assign(std::size_t(channels), {});
        m_pendingAt = 0;
        if (std::abs(m_fileRateHz - rateHz) > 0.5)
            for (int c = 0; c < channels; ++c)
                m_resamplers.push_back(std::make_unique<Resampler>(m_fileRateHz, rateHz));
    }
    return WaveErr::NoError;
}

void FileInputState::read(std::int16_t *out, int frames)
{
    std::lock_guard lock(m_mutex);
    if (m_resamplers.empty()) {
        // Same rate: the file's own samples, channels mapped, then silence.
        m_chunk.resize(std::size_t(frames) * m_fileChannels);
        sf_count_t got = 0;
        if (m_file && !m_fileDone)
            got = sf_readf_short(sndfile(m_file), m_chunk.data(), frames);
        if (got < frames) {
            m_fileDone = true;
            m_ended = true;
        }
        for (int f = 0; f < frames; ++f) {
            const std::int16_t *in = m_chunk.data() + std::size_t(f) * m_fileChannels;
            std::int16_t *o = out + std::size_t(f) * m_channels;
            if (f >= got) {
                std::fill(o, o + m_channels, std::int16_t(0));
            } else if (m_channels == 1) {
                int sum = 0;
                for (int c = 0; c < m_fileChannels; ++c)
                    sum += in[c];
                o[0] = static_cast<std::int16_t>(sum / m_fileChannels);
            } else {
                o[0] = in[0];
                o[1] = m_fileChannels > 1 ? in[1] : in[0];
            }
        }
        return;
    }
    readConverted(out, frames);
}

void FileInputState::refill(int framesWanted)
{
    std::vector<float> chunk(std::size_t(kChunkFrames) * m_fileChannels);
    std::vector<float> channel(kChunkFrames);
    while (!m_fileDone && m_pending[0].size() - m_pendingAt < std::size_t(framesWanted)) {
        sf_count_t got = m_file ? sf_readf_float(sndfile(m_file), chunk.data(), kChunkFrames) : 0;
        std::size_t count = std::size_t(got);
        if (got <= 0) {
            // Flush the converters with silence so the file's last samples come out.
            m_fileDone = true;
            count = std::size_t(m_resamplers[0]->latencyInputSamples()) * 2 + 1;
            chunk.assign(count * m_fileChannels, 0.0f);
            channel.resize(count);
        }
        for (int c = 0; c < m_channels; ++c) {
            for (std::size_t f = 0; f < count; ++f) {
                const float *in = chunk.data() + f * m_fileChannels;
                if (m_channels == 1) {
                    float sum = 0.0f;
                    for (int k = 0; k < m_fileChannels; ++k)
                        sum += in[k];
                    channel[f] = sum / m_fileChannels;
                } else {
                    channel[f] = in[std::min(c, m_fileChannels - 1)];
                }
            }
            m_resamplers[std::size_t(c)]->process(std::span<const float>(channel.data(), count),
                                                  m_pending[std::size_t(c)]);
        }
    }
}

void FileInputState::readConverted(std::int16_t *out, int frames)
{
    refill(frames);
    const std::size_t available = m_pending[0].size() - m_pendingAt;
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < m_channels; ++c) {
            const bool have = std::size_t(f) < available;
            out[std::size_t(f) * m_channels + c]
                = have ? toPcm16(m_pending[std::size_t(c)][m_pendingAt + f]) : 0;
        }
    }
    m_pendingAt += std::min<std::size_t>(available, std::size_t(frames));
    if (m_fileDone && m_pendingAt >= m_pending[0].size())
        m_ended = true;
    if (m_pendingAt > std::size_t(1) << 16) {
        for (auto &p : m_pending)
            p.erase(p.begin(), p.begin() + std::ptrdiff_t(m_pendingAt));
        m_pendingAt = 0;
    }
}

std::unique_ptr<WaveInSource> makeVirtualSource(WaveInDevices::Virtual &device, int channels,
                                                int stallAfterBuffers, LoopbackLine *loopback,
                                                int rateHz)
{
    return std::make_unique<VirtualSource>(device.file.get(), channels, stallAfterBuffers,
                                           device.file ? nullptr : loopback, rateHz);
}

void LoopbackLine::feed(std::span<const float> samples, double rateHz)
{
    std::lock_guard lock(m_mutex);
    if (rateHz != m_feedRateHz) {
        m_fed.clear();
        m_feedRateHz = rateHz;
    }
    // Nobody listening for ten seconds: the oldest goes.
    const auto limit = std::size_t(rateHz * 10);
    m_fed.insert(m_fed.end(), samples.begin(), samples.end());
    if (m_fed.size() > limit)
        m_fed.erase(m_fed.begin(), m_fed.end() - std::ptrdiff_t(limit));
}

void LoopbackLine::read(std::int16_t *out, int frames, int channels, int rateHz)
{
    std::lock_guard lock(m_mutex);
    if (m_feedRateHz > 0.0 && !m_fed.empty()) {
        if (!m_converter || m_converterInHz != m_feedRateHz || m_converterOutHz != rateHz) {
            m_converter = std::make_unique<Resampler>(m_feedRateHz, rateHz);
            m_converterInHz = m_feedRateHz;
            m_converterOutHz = rateHz;
        }
        m_converter->process(m_fed, m_ready);
        m_fed.clear();
    }
    const std::size_t available = m_ready.size() - m_readyAt;
    if (!m_started && available >= std::size_t(frames) * 2)
        m_started = true;
    std::size_t given = 0;
    if (m_started) {
        given = std::min<std::size_t>(available, std::size_t(frames));
        if (given < std::size_t(frames))
            m_started = false; // the player stopped: what is left, then silence
    }
    for (int f = 0; f < frames; ++f) {
        const std::int16_t v = std::size_t(f) < given ? toPcm16(m_ready[m_readyAt + f]) : 0;
        for (int c = 0; c < channels; ++c)
            out[std::size_t(f) * channels + c] = v;
    }
    m_readyAt += given;
    if (m_readyAt > (std::size_t(1) << 16) || m_readyAt == m_ready.size()) {
        m_ready.erase(m_ready.begin(), m_ready.begin() + std::ptrdiff_t(m_readyAt));
        m_readyAt = 0;
    }
}

std::unique_ptr<WaveInSource> makeSoundCardSource(const QString &deviceName, int rateHz,
                                                  int channels, int *error)
{
    auto source = std::make_unique<SoundCardSource>(channels);
    *error = source->open(deviceName, rateHz);
    if (*error != WaveErr::NoError)
        return nullptr;
    return source;
}

} // namespace platform
