#include "platform/AudioDevices.h"
#include "platform/PortAudioStart.h"
#include "platform/SpscRing.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// PortAudio's device scan makes ALSA load every plugin of its configuration
// and unload it again. One chain (a52 -> libavcodec -> librsvg -> cairo ->
// pixman) allocates in a library initializer; once the library is unmapped
// the memory is unreachable and LeakSanitizer reports it against an unknown
// module. Libraries stay loaded in sanitizer builds, so that memory stays
// reachable and a real leak keeps a named stack.
extern "C" int dlclose(void *)
{
    return 0;
}
#endif

namespace platform {

namespace {

constexpr int kMaxDevices = 16;
constexpr double kCaptureRingSeconds = 2.0; // room for the one-second backlog check
// Room for the writer's cushion and a capture's burst on top of it; a
// writer paced by its own room keeps it full only when it waits on it.
constexpr double kPlaybackRingSeconds = 2.0;
constexpr double kPlaybackPrimeSeconds = 0.128;
// The device's own buffer: what a callback thread held up on a busy
// machine may miss before the card plays a gap. The driver's "high"
// figure is tens of milliseconds through a sound server.
constexpr double kDeviceLatencySeconds = 0.2;

// One running PortAudio stream: capture gives the ring one channel (or the
// channels mixed), playback sends the ring to every channel.
class PaHostStream final : public HostStream
{
public:
    PaHostStream(bool capture, double rateHz, int channels, InputChannel channel)
        : m_capture(capture)
        , m_rateHz(rateHz)
        , m_channels(channels)
        , m_only(channels < 2 || channel == InputChannel::Mono ? -1
                 : channel == InputChannel::Left              ? 0
                                                              : 1)
        , m_ring(
              static_cast<size_t>(rateHz * (capture ? kCaptureRingSeconds : kPlaybackRingSeconds)))
        , m_scratch(8192)
    {
    }

    ~PaHostStream() override
    {
        if (m_stream) {
            Pa_AbortStream(m_stream); // returns after the last callback
            Pa_CloseStream(m_stream);
        }
    }

    PaError open(PaDeviceIndex device, const PaDeviceInfo &info)
    {
        PaStreamParameters parameters{};
        parameters.device = device;
        parameters.channelCount = m_channels;
        parameters.sampleFormat = paInt16;
        parameters.suggestedLatency = std::max(
            kDeviceLatencySeconds,
            m_capture ? info.defaultHighInputLatency : info.defaultHighOutputLatency);
        if (!m_capture) {
            const std::vector<float> silence(static_cast<size_t>(m_rateHz * kPlaybackPrimeSeconds),
                                             0.0f);
            m_ring.write(silence);
            m_primed = static_cast<qint64>(silence.size());
        }
        PaError error = Pa_OpenStream(
            &m_stream, m_capture ? &parameters : nullptr, m_capture ? nullptr : &parameters,
            m_rateHz, paFramesPerBufferUnspecified, paClipOff,
            m_capture ? &PaHostStream::captureCallback : &PaHostStream::playbackCallback, this);
        if (error != paNoError) {
            m_stream = nullptr;
            return error;
        }
        // An unplugged card stops the stream for good: its waiters must not wait on.
        Pa_SetStreamFinishedCallback(m_stream, &PaHostStream::finishedCallback);
        if (!m_capture)
            if (const PaStreamInfo *info = Pa_GetStreamInfo(m_stream))
                m_latency = static_cast<qint64>(std::max(0.0, info->outputLatency) * m_rateHz);
        error = Pa_StartStream(m_stream);
        if (error != paNoError) {
            Pa_CloseStream(m_stream);
            m_stream = nullptr;
        }
        return error;
    }

    double rateHz() const override { return m_rateHz; }
    size_t available() const override { return m_capture ? m_ring.readable() : m_ring.writable(); }
    size_t take(std::span<float> samples) override { return m_capture ? m_ring.read(samples) : 0; }
    size_t put(std::span<const float> samples) override
    {
        if (m_capture)
            return 0;
        const size_t written = m_ring.write(samples);
        m_fed.store(true);
        return written;
    }
    // Played samples of ours: the priming silence does not count, and a
    // sample counts once it has passed the stream's latency too (a sound
    // server's buffers), so that a transmitter unkeys after its last sound.
    qint64 consumed() const override
    {
        return std::max<qint64>(0, m_consumed.load() - m_primed - m_latency);
    }
    size_t queued() const override { return m_capture ? 0 : m_ring.readable(); }
    int takeOverflows() override { return m_overflows.exchange(0); }
    int takeUnderflows() override { return m_underflows.exchange(0); }
    std::atomic<quint32> &signal() override { return m_signal; }
    bool lost() const override { return m_lost.load(); }

private:
    static void finishedCallback(void *user)
    {
        auto *self = static_cast<PaHostStream *>(user);
        self->m_lost.store(true);
        self->notify();
    }

    void notify()
    {
        m_signal.fetch_add(1);
        m_signal.notify_all();
    }

    static int captureCallback(const void *input, void *, unsigned long frames,
                               const PaStreamCallbackTimeInfo *, PaStreamCallbackFlags flags,
                               void *user)
    {
        auto *self = static_cast<PaHostStream *>(user);
        if (flags & paInputOverflow)
            self->m_overflows.fetch_add(1);
        const auto *samples = static_cast<const qint16 *>(input);
        unsigned long done = 0;
        while (samples && done < frames) {
            const size_t count = std::min<size_t>(frames - done, self->m_scratch.size());
            for (size_t i = 0; i < count; ++i) {
                const qint16 *frame = samples + (done + i) * self->m_channels;
                int sum = 0;
                if (self->m_only >= 0)
                    sum = frame[self->m_only] * self->m_channels;
                else
                    for (int c = 0; c < self->m_channels; ++c)
                        sum += frame[c];
                self->m_scratch[i] = static_cast<float>(sum) / (32768.0f * self->m_channels);
            }
            if (self->m_ring.write(std::span<const float>(self->m_scratch.data(), count)) < count)
                self->m_overflows.fetch_add(1);
            done += count;
        }
        self->notify();
        return paContinue;
    }

    static int playbackCallback(const void *, void *output, unsigned long frames,
                                const PaStreamCallbackTimeInfo *, PaStreamCallbackFlags flags,
                                void *user)
    {
        auto *self = static_cast<PaHostStream *>(user);
        auto *samples = static_cast<qint16 *>(output);
        // Until the first block arrives the priming silence stays whole: a
        // capture that starts late (a sound server's does) would otherwise
        // leave the ring empty and every later block a little late.
        if (!self->m_fed.load()) {
            std::fill_n(samples, frames * static_cast<unsigned long>(self->m_channels), qint16(0));
            return paContinue;
        }
        if (flags & paOutputUnderflow)
            self->m_underflows.fetch_add(1);
        unsigned long done = 0;
        bool ranDry = false;
        while (done < frames) {
            const size_t want = std::min<size_t>(frames - done, self->m_scratch.size());
            const size_t got = self->m_ring.read(std::span<float>(self->m_scratch.data(), want));
            for (size_t i = 0; i < want; ++i) {
                const float value = i < got ? self->m_scratch[i] : 0.0f;
                const long scaled =
                    std::lround(std::clamp(value, -1.0f, 32767.0f / 32768.0f) * 32768.0f);
                for (int c = 0; c < self->m_channels; ++c)
                    samples[(done + i) * self->m_channels + c] = static_cast<qint16>(scaled);
            }
            ranDry = ranDry || got < want;
            done += want;
        }
        if (ranDry)
            self->m_underflows.fetch_add(1);
        self->m_consumed.fetch_add(static_cast<qint64>(frames));
        self->notify();
        return paContinue;
    }

    bool m_capture;
    double m_rateHz;
    int m_channels;
    int m_only; // the one channel captured, -1 all mixed
    PaStream *m_stream = nullptr;
    SpscRing<float> m_ring;
    std::vector<float> m_scratch; // used by the callback only
    qint64 m_primed = 0;
    qint64 m_latency = 0; // device samples between the callback and the output
    std::atomic<qint64> m_consumed{0};
    std::atomic<int> m_overflows{0};
    std::atomic<int> m_underflows{0};
    std::atomic<quint32> m_signal{0};
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_fed{false}; // playback: the writer has begun
};

// The kernel's list of sound cards: it changes when one is plugged in or out.
QByteArray soundCardList()
{
    QFile cards(QStringLiteral("/proc/asound/cards"));
    return cards.open(QIODevice::ReadOnly) ? cards.readAll() : QByteArray();
}

AudioError errorOf(PaError error)
{
    switch (error) {
    case paDeviceUnavailable:
        return AudioError::DeviceBusy;
    case paInvalidDevice:
        return AudioError::DeviceAbsent;
    case paInsufficientMemory:
        return AudioError::OutOfMemory;
    case paInvalidSampleRate:
    case paInvalidChannelCount:
    case paSampleFormatNotSupported:
        return AudioError::NoUsableFormat;
    case paUnanticipatedHostError: {
        const PaHostErrorInfo *info = Pa_GetLastHostErrorInfo();
        if (info && info->hostApiType == paALSA && info->errorCode == -EBUSY)
            return AudioError::DeviceBusy;
        return AudioError::Other;
    }
    default:
        return AudioError::Other;
    }
}

class PortAudioHost final : public AudioHost
{
public:
    ~PortAudioHost() override
    {
        if (m_initialized)
            Pa_Terminate();
    }

    QStringList inputNames() override { return names(m_inputs); }
    QStringList outputNames() override { return names(m_outputs); }
    int defaultInput() override { return defaultOf(true); }
    int defaultOutput() override { return defaultOf(false); }

    std::unique_ptr<HostStream> openInput(int index, double rateHz, InputChannel channel,
                                          AudioError *error) override
    {
        return open(true, index, rateHz, channel, error);
    }
    std::unique_ptr<HostStream> openOutput(int index, double rateHz, AudioError *error) override
    {
        return open(false, index, rateHz, InputChannel::Mono, error);
    }

    // PortAudio lists the devices once, at its start: it starts again when
    // the cards changed.
    void refresh() override
    {
        if (!m_tried || soundCardList() == m_cards)
            return;
        if (m_initialized)
            Pa_Terminate();
        m_tried = false;
        m_initialized = false;
        m_alsa = -1;
        m_inputs.clear();
        m_outputs.clear();
    }

private:
    bool initialize()
    {
        if (m_tried)
            return m_initialized;
        m_tried = true;
        m_cards = soundCardList();
        m_initialized = startPortAudio() == paNoError;
        if (!m_initialized)
            return false;
        m_alsa = Pa_HostApiTypeIdToHostApiIndex(paALSA);
        if (m_alsa < 0)
            return true;
        const PaDeviceIndex count = Pa_GetDeviceCount();
        for (PaDeviceIndex device = 0; device < count; ++device) {
            const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
            if (!info || info->hostApi != m_alsa)
                continue;
            if (info->maxInputChannels > 0 && m_inputs.size() < kMaxDevices)
                m_inputs.push_back(device);
            if (info->maxOutputChannels > 0 && m_outputs.size() < kMaxDevices)
                m_outputs.push_back(device);
        }
        return true;
    }

    QStringList names(const std::vector<PaDeviceIndex> &list)
    {
        QStringList result;
        if (!initialize())
            return result;
        for (const PaDeviceIndex device : list)
            result.append(QString::fromUtf8(Pa_GetDeviceInfo(device)->name));
        return result;
    }

    int defaultOf(bool capture)
    {
        if (!initialize() || m_alsa < 0)
            return -1;
        const PaHostApiInfo *api = Pa_GetHostApiInfo(m_alsa);
        if (!api)
            return -1;
        const PaDeviceIndex device = capture ? api->defaultInputDevice : api->defaultOutputDevice;
        const std::vector<PaDeviceIndex> &list = capture ? m_inputs : m_outputs;
        const auto found = std::find(list.begin(), list.end(), device);
        return found == list.end() ? -1 : static_cast<int>(found - list.begin());
    }

    // The asked rate first, then the device's own; mono first, then stereo
    // (stereo first when one side of it is asked for).
    std::unique_ptr<HostStream> open(bool capture, int index, double rateHz, InputChannel channel,
                                     AudioError *error)
    {
        const std::vector<PaDeviceIndex> &list = capture ? m_inputs : m_outputs;
        if (!initialize() || index < 0 || index >= static_cast<int>(list.size())) {
            *error = AudioError::DeviceAbsent;
            return nullptr;
        }
        const PaDeviceIndex device = list[static_cast<size_t>(index)];
        const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
        if (!info) {
            *error = AudioError::DeviceAbsent;
            return nullptr;
        }
        std::vector<double> rates{rateHz};
        if (std::abs(info->defaultSampleRate - rateHz) > 0.5 && info->defaultSampleRate > 0)
            rates.push_back(info->defaultSampleRate);
        const int maxChannels = capture ? info->maxInputChannels : info->maxOutputChannels;
        for (const double rate : rates) {
            const bool stereoFirst = channel != InputChannel::Mono && maxChannels >= 2;
            for (int k = 1; k <= std::min(2, maxChannels); ++k) {
                const int channels = stereoFirst ? 3 - k : k;
                auto stream = std::make_unique<PaHostStream>(capture, rate, channels, channel);
                const PaError result = stream->open(device, *info);
                if (result == paNoError)
                    return stream;
                const AudioError failure = errorOf(result);
                if (failure != AudioError::NoUsableFormat) {
                    *error = failure;
                    return nullptr;
                }
            }
        }
        *error = AudioError::NoUsableFormat;
        return nullptr;
    }

    bool m_tried = false;
    bool m_initialized = false;
    QByteArray m_cards;
    PaHostApiIndex m_alsa = -1;
    std::vector<PaDeviceIndex> m_inputs;
    std::vector<PaDeviceIndex> m_outputs;
};

} // namespace

std::unique_ptr<AudioHost> makePortAudioHost()
{
    return std::make_unique<PortAudioHost>();
}

} // namespace platform
