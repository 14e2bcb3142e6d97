#include "decoder/AudioTransmitter.h"

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/Transmitters.h"

#include "platform/WaveInClock.h"

#include <cstdio>

namespace decoder {

namespace {
constexpr int kFrameBytes = 4; // two 16-bit channels
constexpr int kRestartPollMs = 101;
constexpr int kMaxErrorText = 255;
} // namespace

AudioTransmitter::AudioTransmitter(DecoderState &state, DecoderOutput &output, TxRing &ring,
                                   Transmitters &ptt, platform::WaveInDevices &devices,
                                   std::function<void()> startPttRelease)
    : m_state(state)
    , m_output(output)
    , m_ptt(ptt)
    , m_devices(devices)
    , m_clock(devices.clock())
    , m_generators(state, ring, ptt, output, std::move(startPttRelease))
    , m_waveOut(devices)
{
    for (int i = 0; i < kBuffers; ++i)
        m_headers[std::size_t(i)].data = m_frames[std::size_t(i)].data();
}

AudioTransmitter::~AudioTransmitter()
{
    stop();
}

void AudioTransmitter::stop()
{
    m_stop = true;
    m_wake = true;
    m_clock.interrupt();
    {
        std::lock_guard lock(m_threadMutex);
        if (m_restartThread.joinable())
            m_restartThread.join();
    }
    if (m_waveOut.isOpen()) {
        m_waveOut.reset();
        for (auto &header : m_headers)
            m_waveOut.unprepareHeader(header);
        m_waveOut.close();
    }
    if (m_audioThread.joinable())
        m_audioThread.join();
}

bool AudioTransmitter::sleepMs(double ms)
{
    return !m_stop.load() && m_clock.sleepMs(ms, &m_stop);
}

int AudioTransmitter::OpenWaveOut()
{
    m_state.run.Transmitting = 0;
    const int error = m_waveOut.open(
        m_state.settings.OutputDevice.load(), m_state.settings.SampleRate.load(), 2,
        [this](platform::WaveOutMessage message, platform::WaveOutHeader *header) {
            TXWaveOutCallback(message, header);
        });
    if (error != platform::WaveErr::NoError) {
        m_output.MessageBox(
            QStringLiteral("TX sound card unavailable or lead unplugged\nTransmit will not work"),
            kDefaultCaption, 0, false);
        m_state.run.OutputState = 0;
        return error;
    }
    for (auto &header : m_headers) {
        header.bufferLength = kTxBufferSamples * kFrameBytes;
        header.flags = platform::WaveHdr::Done;
        if (m_waveOut.prepareHeader(header) != platform::WaveErr::NoError) {
            m_output.MessageBox(QStringLiteral("TXOpen_close waveOutPrepareHeader error"),
                                kDefaultCaption, 0, true);
            break;
        }
    }
    m_state.run.OutputState = 1;
    return 1;
}

void AudioTransmitter::TXWaveOutCallback(platform::WaveOutMessage message,
                                         platform::WaveOutHeader *header)
{
    switch (message) {
    case platform::WaveOutMessage::Open:
        if (TxAudioThreadStarted.load() == 0 && !m_stop.load()) {
            for (auto &slot : TxQueue)
                slot = nullptr;
            platform::ClockParticipation part(m_clock);
            m_audioThread = std::thread([this, part = std::move(part)]() mutable {
                part.bind();
                TXAudioThread();
            });
            TxAudioThreadStarted = 1;
        }
        return;
    case platform::WaveOutMessage::Done:
        if (m_waveOut.lost()) {
            endOnLostOutput();
            return;
        }
        if (m_state.run.Transmitting.load() == 0)
            return;
        TxQueue[std::size_t(TxQueueWrite)] = header;
        TxQueueWrite = (TxQueueWrite + 1) % kBuffers;
        m_wake = true;
        m_clock.interrupt();
        return;
    default: return;
    }
}

void AudioTransmitter::endOnLostOutput()
{
    if (m_state.run.Transmitting.exchange(0) == 0)
        return;
    std::fprintf(stderr, "Sorrelin: the TX sound card went away (unplugged?); transmission ended\n");
    m_ptt.PttOff();
    m_output.PostToHost(HostCode::MMTTY_TX_STATE, 0);
}

void AudioTransmitter::fill(platform::WaveOutHeader &header,
                            std::span<std::int16_t, kTxBufferSamples> work)
{
    m_generators.Generate(work);
    CopyToFrames(work, std::span<std::int16_t>(header.data, 2 * kTxBufferSamples),
                 m_state.settings.TxChannel.load());
}

void AudioTransmitter::TXAudioThread()
{
    for (;;) {
        m_wake = false;
        if (m_stop.load())
            return;
        platform::WaveOutHeader *header = TxQueue[std::size_t(TxQueueRead)].load();
        if (!header) {
            m_clock.sleepUntilNs(platform::WaveInClock::kForever, &m_wake);
            continue;
        }
        fill(*header, m_audioWork);
        m_waveOut.write(*header); // a refusal loses this buffer only
        TxQueue[std::size_t(TxQueueRead)] = nullptr;
        TxQueueRead = (TxQueueRead + 1) % kBuffers;
    }
}

void AudioTransmitter::Prime()
{
    for (auto &header : m_headers) {
        fill(header, m_primeWork);
        const int error = m_waveOut.write(header);
        if (error != platform::WaveErr::NoError)
            m_output.MessageBox(platform::WaveOutErrorText(error).left(kMaxErrorText)
                                    + QStringLiteral("\nWndTXProc.cpp waveoutWrite error line 159:"),
                                kDefaultCaption, 0, false);
    }
}

void AudioTransmitter::ResetOutput()
{
    if (m_waveOut.isOpen())
        m_waveOut.reset();
}

int AudioTransmitter::DoneBuffers() const
{
    int n = 0;
    for (const auto &header : m_headers)
        n += header.flags.load() == platform::WaveHdr::Done ? 1 : 0;
    return n;
}

void AudioTransmitter::StartTXOutputRestartThread()
{
    std::lock_guard lock(m_threadMutex);
    if (m_restartRunning.load() || m_stop.load())
        return;
    if (m_restartThread.joinable())
        m_restartThread.join();
    m_restartRunning = true;
    platform::ClockParticipation part(m_clock);
    m_restartThread = std::thread([this, part = std::move(part)]() mutable {
        part.bind();
        TXOutputRestartThread();
        m_restartRunning = false;
    });
}

void AudioTransmitter::closeForRestart()
{
    const auto show = [this](const char *text) {
        m_output.MessageBox(QString::fromLatin1(text), kDefaultCaption, 0, false);
    };
    if (m_waveOut.reset() != platform::WaveErr::NoError)
        show("TXclose: waveOutReset error");
    if (!sleepMs(10))
        return;
    for (auto &header : m_headers)
        if (m_waveOut.unprepareHeader(header) != platform::WaveErr::NoError)
            show("TXclose: waveOutUnprepareHeader error");
    if (!sleepMs(100))
        return;
    if (m_waveOut.close() != platform::WaveErr::NoError)
        show("TXclose: waveOutClose error");
    sleepMs(50);
}

void AudioTransmitter::TXOutputRestartThread()
{
    for (;;) {
        while (m_state.run.OutputState.load() < 2)
            if (!sleepMs(kRestartPollMs))
                return;
        if (m_state.settings.TxMode.load() == TxModes::Fsk)
            return;
        m_state.run.Transmitting = 0;
        if (!sleepMs(10))
            return;
        if (m_waveOut.isOpen())
            closeForRestart();
        if (m_stop.load())
            return;
        m_state.run.OutputState = 0;
        OpenWaveOut();
    }
}

} // namespace decoder
