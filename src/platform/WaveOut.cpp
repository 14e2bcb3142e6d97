#include "platform/WaveOut.h"

#include "platform/AudioDevices.h"
#include "platform/Resampler.h"
#include "platform/SampleClock.h"
#include "platform/SampleRates.h"
#include "platform/WaveInClock.h"
#include "platform/WaveInSources.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

constexpr double kNsPerSecond = 1e9;
// How often a card's playing position is looked at while buffers wait.
constexpr double kCardPollMs = 5.0;

std::int16_t toPcm16Out(float v)
{
    return static_cast<std::int16_t>(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
}

// "file:<path>": everything played, as a 16-bit mono WAV at the input rate.
class FileSink final : public WaveOutSink
{
public:
    ~FileSink() override
    {
        if (!m_file)
            return;
        // The converter's last samples come out behind a little silence.
        if (m_converter) {
            const std::vector<float> tail(std::size_t(m_converter->latencyInputSamples()) * 2 + 1,
                                          0.0f);
            convertAndWrite(tail);
        }
        sf_close(m_file);
    }

    int open(const QString &path, int rateHz)
    {
        SF_INFO info{};
        info.samplerate = kSoundCardRateHz;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        m_file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        if (!m_file)
            return WaveErr::BadDeviceId;
        if (rateHz != kSoundCardRateHz)
            m_converter = std::make_unique<Resampler>(rateHz, kSoundCardRateHz);
        return WaveErr::NoError;
    }

    bool paced() const override { return true; }
    bool write(std::span<const float> samples) override
    {
        if (!m_converter) {
            writeShorts(samples);
            return true;
        }
        convertAndWrite(samples);
        return true;
    }

private:
    void convertAndWrite(std::span<const float> samples)
    {
        m_converted.clear();
        m_converter->process(samples, m_converted);
        writeShorts(m_converted);
    }
    void writeShorts(std::span<const float> samples)
    {
        m_shorts.resize(samples.size());
        std::transform(samples.begin(), samples.end(), m_shorts.begin(), toPcm16Out);
        sf_write_short(m_file, m_shorts.data(), sf_count_t(m_shorts.size()));
    }

    SNDFILE *m_file = nullptr;
    std::unique_ptr<Resampler> m_converter;
    std::vector<float> m_converted;
    std::vector<std::int16_t> m_shorts;
};

class LoopbackSink final : public WaveOutSink
{
public:
    LoopbackSink(LoopbackLine &line, int rateHz) : m_line(line), m_rateHz(rateHz) {}
    bool paced() const override { return true; }
    bool write(std::span<const float> samples) override
    {
        m_line.feed(samples, m_rateHz);
        return true;
    }

private:
    LoopbackLine &m_line;
    int m_rateHz;
};

// A sound card through the audio layer, at the card's own rate.
class CardSink final : public WaveOutSink
{
public:
    // The card's own clock paces it; the sample clock serves virtual ends only.
    AudioError open(AudioDevices &devices, int device, int rateHz)
    {
        AudioFormat format;
        format.rateHz = rateHz;
        AudioError failure = AudioError::None;
        m_output = devices.openOutput(device, format, m_clock, &failure);
        return m_output ? AudioError::None : failure;
    }
    bool paced() const override { return false; }
    bool write(std::span<const float> samples) override { return m_output->write(samples); }
    std::int64_t played() const override { return m_output->playedSamples(); }
    std::int64_t delay() const override { return m_output->delaySamples(); }
    bool lost() const override { return m_output->lost(); }

private:
    MonotonicSampleClock m_clock;
    std::unique_ptr<AudioOutput> m_output;
};

int waveErrorOf(AudioError error)
{
    switch (error) {
    case AudioError::DeviceAbsent: return WaveErr::BadDeviceId;
    case AudioError::DeviceBusy: return WaveErr::Allocated;
    case AudioError::NoUsableFormat: return WaveErr::BadFormat;
    case AudioError::OutOfMemory: return WaveErr::NoMemory;
    default: return WaveErr::Error;
    }
}

} // namespace

std::unique_ptr<WaveOutSink> WaveInDevices::makeSink(int device, int rateHz, int *error)
{
    const QStringList all = outputNames();
    if (device < -1 || device >= all.size()) {
        *error = WaveErr::BadDeviceId;
        return nullptr;
    }
    {
        std::lock_guard lock(m_mutex);
        const auto refused = m_refuseOutput.find(device);
        if (refused != m_refuseOutput.end() && refused->second != 0) {
            *error = refused->second;
            return nullptr;
        }
    }
    const QString name = device >= 0 ? all.at(device) : QString();
    *error = WaveErr::NoError;
    if (name.startsWith(kFilePrefix)) {
        auto sink = std::make_unique<FileSink>();
        *error = sink->open(name.mid(kFilePrefix.size()), rateHz);
        return *error == WaveErr::NoError ? std::move(sink) : nullptr;
    }
    if (name == kLoopbackName)
        return std::make_unique<LoopbackSink>(*m_loopback, rateHz);
    auto card = std::make_unique<CardSink>();
    const AudioError failure = card->open(m_devices, device, rateHz);
    if (failure != AudioError::None) {
        *error = waveErrorOf(failure);
        return nullptr;
    }
    return card;
}

WaveOut::WaveOut(WaveInDevices &devices)
    : m_devices(devices)
{}

WaveOut::~WaveOut()
{
    if (isOpen()) {
        reset();
        close();
    }
}

bool WaveOut::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

void WaveOut::setPlayHook(PlayHook hook)
{
    std::lock_guard lock(m_mutex);
    m_hook = std::move(hook);
}

int WaveOut::open(int device, int sampleRateHz, int channels, WaveOutCallback callback)
{
    if (isOpen())
        return WaveErr::Allocated;
    if (channels < 1 || channels > 2 || sampleRateHz <= 0
        || !Resampler::supportsRates(sampleRateHz, kSoundCardRateHz))
        return WaveErr::BadFormat;
    int error = WaveErr::NoError;
    std::unique_ptr<WaveOutSink> sink = m_devices.makeSink(device, sampleRateHz, &error);
    if (!sink)
        return error == WaveErr::NoError ? WaveErr::Error : error;
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard lock(m_mutex);
        m_sink = std::move(sink);
        m_callback = std::move(callback);
        m_channels = channels;
        m_rateHz = sampleRateHz;
        m_queue.clear();
        m_written.clear();
        m_command = Command::None;
        m_open = true;
        m_wake = false;
        m_lost = false;
    }
    ClockParticipation part(m_devices.clock());
    m_thread = std::thread([this, part = std::move(part)]() mutable {
        part.bind();
        run();
    });
    return WaveErr::NoError;
}

int WaveOut::prepareHeader(WaveOutHeader &header)
{
    if (!isOpen())
        return WaveErr::InvalidHandle;
    if (!header.data || header.bufferLength == 0)
        return WaveErr::InvalidParameter;
    header.flags |= WaveHdr::Prepared;
    return WaveErr::NoError;
}

int WaveOut::unprepareHeader(WaveOutHeader &header)
{
    if (!isOpen())
        return WaveErr::InvalidHandle;
    if (header.flags.load() & WaveHdr::InQueue)
        return WaveErr::StillPlaying;
    header.flags &= ~WaveHdr::Prepared;
    return WaveErr::NoError;
}

int WaveOut::write(WaveOutHeader &header)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return WaveErr::InvalidHandle;
        if (m_lost.load())
            return WaveErr::NoDriver;
        const std::uint32_t flags = header.flags.load();
        if (!(flags & WaveHdr::Prepared))
            return WaveErr::Unprepared;
        if (flags & WaveHdr::InQueue)
            return WaveErr::StillPlaying;
        header.flags = (flags | WaveHdr::InQueue) & ~WaveHdr::Done;
        m_queue.push_back(&header);
        m_wake = true;
    }
    m_devices.clock().interrupt();
    return WaveErr::NoError;
}

int WaveOut::reset()
{
    return command(Command::Reset);
}

int WaveOut::close()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return WaveErr::InvalidHandle;
        if (!m_queue.empty() || !m_written.empty())
            return WaveErr::StillPlaying;
    }
    const int result = command(Command::Close);
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    m_sink.reset();
    m_open = false;
    return result;
}

int WaveOut::command(Command c)
{
    std::unique_lock lock(m_mutex);
    if (!m_open)
        return WaveErr::InvalidHandle;
    m_command = c;
    m_commandDone = false;
    m_wake = true;
    lock.unlock();
    m_devices.clock().interrupt();
    lock.lock();
    m_done.wait(lock, [this] { return m_commandDone; });
    return WaveErr::NoError;
}

void WaveOut::deliver(WaveOutHeader *header)
{
    header->flags = (header->flags.load() & ~WaveHdr::InQueue) | WaveHdr::Done;
    m_callback(WaveOutMessage::Done, header);
}

void WaveOut::returnAll()
{
    std::deque<WaveOutHeader *> returned;
    {
        std::lock_guard lock(m_mutex);
        returned.swap(m_written);
        returned.insert(returned.end(), m_queue.begin(), m_queue.end());
        m_queue.clear();
    }
    for (WaveOutHeader *header : returned)
        deliver(header);
}

bool WaveOut::takeCommand()
{
    Command c = Command::None;
    {
        std::lock_guard lock(m_mutex);
        std::swap(c, m_command);
    }
    if (c == Command::None)
        return true;
    returnAll();
    {
        std::lock_guard lock(m_mutex);
        m_commandDone = true;
    }
    m_done.notify_all();
    return c != Command::Close;
}

void WaveOut::play(WaveOutHeader *header, std::int64_t ns)
{
    const int frames = int(header->bufferLength / (2u * std::uint32_t(m_channels)));
    PlayHook hook;
    {
        std::lock_guard lock(m_mutex);
        hook = m_hook;
    }
    if (hook)
        hook(header->data, frames, ns);
    // The sinks take one channel: the mean of both.
    std::vector<float> &mono = m_mono;
    mono.resize(std::size_t(frames));
    for (int f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < m_channels; ++c)
            sum += header->data[std::size_t(f) * m_channels + c];
        mono[std::size_t(f)] = sum / (32768.0f * float(m_channels));
    }
    if (!m_sink->write(mono) || m_sink->lost())
        m_lost = true;
}

void WaveOut::run()
{
    m_callback(WaveOutMessage::Open, nullptr);
    if (m_sink->paced())
        runPaced();
    else
        runCard();
    m_callback(WaveOutMessage::Close, nullptr);
}

// Virtual outputs: each buffer starts when the one before ends (or when it
// comes, after a pause) and is done a buffer's time later on the set's clock.
void WaveOut::runPaced()
{
    WaveInClock &clock = m_devices.clock();
    WaveOutHeader *playing = nullptr;
    std::int64_t endNs = 0;
    for (;;) {
        m_wake = false;
        if (!takeCommand())
            return;
        {
            std::lock_guard lock(m_mutex);
            if (playing && (m_queue.empty() || m_queue.front() != playing)) {
                playing = nullptr; // reset: the device stops at once
                endNs = clock.nowNs();
            }
        }
        if (playing) {
            if (clock.nowNs() < endNs) {
                clock.sleepUntilNs(endNs, &m_wake);
                continue;
            }
            {
                std::lock_guard lock(m_mutex);
                m_queue.pop_front();
            }
            deliver(playing);
            playing = nullptr;
            continue;
        }
        WaveOutHeader *next = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (!m_queue.empty())
                next = m_queue.front();
        }
        if (!next) {
            clock.sleepUntilNs(WaveInClock::kForever, &m_wake);
            continue;
        }
        const std::int64_t startNs = std::max(endNs, clock.nowNs());
        const int frames = int(next->bufferLength / (2u * std::uint32_t(m_channels)));
        play(next, startNs);
        playing = next;
        endNs = startNs + std::int64_t(double(frames) * kNsPerSecond / m_rateHz);
    }
}

// A card: buffers go to the device as soon as it has room; each is done once
// the device has played its last frame and the converter's delay after it.
// When nothing more waits, silence pushes the last frames through the
// converter.
void WaveOut::runCard()
{
    WaveInClock &clock = m_devices.clock();
    struct Written
    {
        WaveOutHeader *header;
        std::int64_t end;
    };
    std::deque<Written> ends;
    std::int64_t written = 0;
    bool padded = true;
    bool lostReported = false;
    for (;;) {
        m_wake = false;
        if (!takeCommand())
            return;
        {
            std::lock_guard lock(m_mutex);
            if (m_written.empty())
                ends.clear(); // reset
        }
        if (m_sink->lost())
            m_lost = true;
        if (m_lost.load()) {
            if (!lostReported)
                returnAll();
            lostReported = true;
            ends.clear();
            clock.sleepUntilNs(WaveInClock::kForever, &m_wake);
            continue;
        }
        WaveOutHeader *next = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (!m_queue.empty()) {
                next = m_queue.front();
                m_queue.pop_front();
                m_written.push_back(next);
            }
        }
        if (next) {
            play(next, clock.nowNs());
            written += next->bufferLength / (2u * std::uint32_t(m_channels));
            ends.push_back({next, written});
            padded = false;
            continue;
        }
        while (!ends.empty() && m_sink->played() >= ends.front().end + m_sink->delay()) {
            WaveOutHeader *done = ends.front().header;
            ends.pop_front();
            {
                std::lock_guard lock(m_mutex);
                if (!m_written.empty() && m_written.front() == done)
                    m_written.pop_front();
            }
            deliver(done);
        }
        if (ends.empty()) {
            clock.sleepUntilNs(WaveInClock::kForever, &m_wake);
            continue;
        }
        if (!padded) {
            std::vector<float> &silence = m_mono;
            silence.assign(std::size_t(m_sink->delay()) * 2 + 1, 0.0f);
            if (!m_sink->write(silence))
                m_lost = true;
            written += std::int64_t(silence.size());
            padded = true;
        }
        clock.sleepMs(kCardPollMs, &m_wake);
    }
}

} // namespace platform
