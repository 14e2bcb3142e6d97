#include "decoder/ReceiveChain.h"

#include "platform/PromptService.h"

namespace decoder {

namespace {

using platform::WaveErr::NoError;

// About five seconds of 3 ms polls without a buffer.
constexpr unsigned kTimeoutPolls = 1666;
constexpr double kPollMs = 3.0;
const QString kSupportLine = QStringLiteral(
    "Please report this problem by e-mail to sorrelin-support@example.org");

} // namespace

ReceiveChain::ReceiveChain(DecoderState &state, DecoderOutput &output,
                           platform::WaveInDevices &devices, platform::SettingsStore &settings)
    : m_state(state)
    , m_output(output)
    , m_devices(devices)
    , m_clock(devices.clock())
    , m_settings(settings)
    , m_processing(state, output, &m_savedText)
    , m_waveIn(devices)
    , m_contactSamples(kInputBufferBytes / 2)
{}

ReceiveChain::~ReceiveChain()
{
    m_shutdown = true;
    m_callbacksEnabled = 0;
    m_state.run.PlayingWav = 0;
    m_clock.interrupt();
    if (m_playback.joinable())
        m_playback.join();
    if (m_watchdog.joinable())
        m_watchdog.join();
    if (m_waveIn.isOpen()) {
        m_waveIn.stop();
        m_waveIn.reset();
        for (auto &header : m_headers)
            m_waveIn.unprepareHeader(header);
        m_waveIn.close();
    }
    std::lock_guard lock(m_threadMutex);
    if (m_processor.joinable())
        m_processor.join();
}

void ReceiveChain::setPlaybackBlockHook(std::function<void(int samples)> hook)
{
    std::lock_guard lock(m_threadMutex);
    m_playbackHook = std::move(hook);
}

bool ReceiveChain::sleepMs(double ms)
{
    return m_clock.sleepMs(ms, &m_shutdown);
}

void ReceiveChain::showError(int code)
{
    m_output.MessageBox(platform::WaveInErrorText(code).left(255), kDefaultCaption,
                        platform::Msg::OkOnly, false);
}

void ReceiveChain::Start()
{
    OpenWaveIn();
    platform::ClockParticipation part(m_clock);
    m_watchdog = std::thread([this, part = std::move(part)]() mutable {
        part.bind();
        RXWatchdogThread();
    });
}

int ReceiveChain::OpenWaveIn()
{
    for (int i = 0; i < kInputBuffers; ++i) {
        m_headers[i].data = m_buffers[i].data();
        m_headers[i].bufferLength = kInputBufferBytes;
        m_headers[i].bytesRecorded = 0;
        m_headers[i].flags = 0;
    }
    const int channels = m_state.settings.RxChannel.load() == 0 ? 1 : 2;
    m_openChannels = channels;

    m_callbacksEnabled = 1;
    int result =
        m_waveIn.open(m_state.settings.InputDevice.load(), kInputRateHz, channels,
                      [this](platform::WaveInMessage message, platform::WaveInHeader *header) {
                          WaveInCallback(message, header);
                      });
    for (int i = 0; i < kInputBuffers && result == NoError; ++i) {
        result = m_waveIn.prepareHeader(m_headers[i]);
        if (result == NoError)
            result = m_waveIn.addBuffer(m_headers[i]);
    }
    if (result == NoError)
        result = m_waveIn.start();
    if (result != NoError) {
        showError(result);
        return result;
    }
    m_state.run.InputState = 1;
    return NoError;
}

void ReceiveChain::WaveInCallback(platform::WaveInMessage message,
                                  platform::WaveInHeader *header)
{
    if (m_callbacksEnabled.load() != 1 || m_shutdown.load())
        return;
    const bool data = message == platform::WaveInMessage::Data;
    const bool playing = m_state.run.PlayingWav.load() == 1;
    // While a file plays the live input stands aside: its buffers go straight
    // back and no processor starts, so the one that ended stays ended until
    // the restart after playback.
    if (data && playing) {
        m_waveIn.addBuffer(*header);
        return;
    }
    if (data && m_processorRunning.load() == 1) {
        const int slot = m_inputQueueWrite.load();
        m_inputQueue[slot] = header;
        m_inputQueueWrite = (slot + 1) % kInputBuffers;
        return;
    }
    if (m_processorRunning.load() == 0) {
        if (playing)
            return;
        m_processorRunning = 1;
        for (auto &slot : m_inputQueue)
            slot = nullptr;
        startProcessor();
        return;
    }
    if (message == platform::WaveInMessage::Close)
        m_processorRunning = 0;
}

void ReceiveChain::startProcessor()
{
    std::lock_guard lock(m_threadMutex);
    if (m_processor.joinable())
        m_processor.join(); // the last one has ended, or is just ending
    ++m_processorsStarted;
    platform::ClockParticipation part(m_clock);
    m_processor = std::thread([this, part = std::move(part)]() mutable {
        part.bind();
        RXProcessor();
    });
}

void ReceiveChain::RXProcessor()
{
    // A new processor has waited for nothing yet; the count of an earlier
    // one that timed out would end this one at its first look.
    m_inputWaitCount = 0;
    if (m_processorRunning.load() != 1) {
        m_output.MessageBox(QStringLiteral("RXProcessor 189 fail, email ") + kSupportLine,
                            kDefaultCaption, platform::Msg::OkOnly, true);
        return;
    }
    while (!m_shutdown.load()) {
        const int read = m_inputQueueRead.load();
        platform::WaveInHeader *header = m_inputQueue[read].load();
        while (!header) {
            // Buffers go straight back while a file plays, so the processor
            // looks for the flag while it waits, too.
            if (m_state.run.PlayingWav.load() == 1) {
                m_processorRunning = 0;
                return;
            }
            if (m_inputWaitCount.load() > kTimeoutPolls) {
                m_output.MessageBox(QStringLiteral("Timeout, Sound Card reset\n") + kSupportLine,
                                    kDefaultCaption, platform::Msg::OkOnly, true);
                m_state.run.InputState = 4;
                m_processorRunning = 0;
                return;
            }
            if (!sleepMs(kPollMs))
                return;
            ++m_inputWaitCount;
            header = m_inputQueue[read].load();
        }
        m_inputWaitCount = 0;

        if (m_state.run.PlayingWav.load() == 1) {
            m_waveIn.addBuffer(*header);
            m_inputQueue[read] = nullptr;
            m_processorRunning = 0;
            return;
        }
        processBuffer(*header);
        m_waveIn.addBuffer(*header);
        m_inputQueue[read] = nullptr;
        m_inputQueueRead = (read + 1) % kInputBuffers;

        if (m_processorRunning.load() != 1) {
            if (!m_shutdown.load())
                m_output.MessageBox(QStringLiteral("RXProcessor 189 fail, email ") + kSupportLine,
                                    kDefaultCaption, platform::Msg::OkOnly, true);
            return;
        }
    }
}

void ReceiveChain::processBuffer(const platform::WaveInHeader &header)
{
    const int channels = m_openChannels.load();
    const int frames = int(header.bytesRecorded.load() / 2u / unsigned(channels));
    const int first = channels == 2 && m_state.settings.RxChannel.load() == 2 ? 1 : 0;
    const std::int16_t *samples = header.data + first;

    auto lock = m_processing.lockFeed();
    if (m_state.run.SaveWavOn.load() == 1) {
        m_contactSamples.resize(std::size_t(frames));
        for (int i = 0; i < frames; ++i)
            m_contactSamples[std::size_t(i)] = samples[i * channels];
        m_output.ContactAudio(m_contactSamples.data(), frames);
    }
    m_processing.Feed(samples, frames, channels, m_resamplePhase);
}

void ReceiveChain::RXWatchdogThread()
{
    while (!m_shutdown.load()) {
        while (m_state.run.InputState.load() < 2)
            if (!sleepMs(103.0))
                return;
        if (!sleepMs(100.0))
            return;
        int result = m_waveIn.stop();
        if (result != NoError)
            showError(result);
        m_callbacksEnabled = 0;
        if (!sleepMs(20.0))
            return;
        result = m_waveIn.reset();
        if (result != NoError)
            showError(result);
        if (!sleepMs(20.0))
            return;
        for (auto &header : m_headers) {
            result = m_waveIn.unprepareHeader(header);
            if (result != NoError)
                showError(result);
        }
        if (!sleepMs(20.0))
            return;
        result = m_waveIn.close();
        if (result != NoError)
            showError(result);
        if (!sleepMs(20.0))
            return;
        OpenWaveIn();
    }
}

} // namespace decoder
