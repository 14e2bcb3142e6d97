#include "pskengine/PskFileDecode.h"

#include "platform/AudioDevices.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "pskengine/EngineMessages.h"
#include "pskengine/MessageSink.h"
#include "pskengine/SoundCardEngine.h"

#include <condition_variable>
#include <mutex>

namespace pskengine {

namespace {

constexpr qint64 kDrainSamples = 3 * static_cast<qint64>(SoundCardEngine::kRateHz);

// Channel 0's characters, and the latest block, for the caller to wait on.
class CollectingSink final : public MessageSink
{
public:
    void beginRun(qint32) override {}
    void post(quint32 message, qint32 wParam, qint32 lParam, qint64 sample) override
    {
        std::lock_guard lock(m_mutex);
        if (message == Msg::Character && lParam == 0)
            m_text += static_cast<char>(wParam);
        else if (message == Msg::DataReady)
            m_blockSample = sample;
        m_changed.notify_all();
    }
    void endRun() override {}

    // Waits block by block until the input has ended and `drain` more samples passed.
    void waitForEnd(const SoundCardEngine &engine, qint64 drain)
    {
        std::unique_lock lock(m_mutex);
        qint64 endedAt = -1;
        m_changed.wait(lock, [&] {
            if (endedAt < 0 && engine.inputEnded())
                endedAt = m_blockSample;
            return endedAt >= 0 && m_blockSample >= endedAt + drain;
        });
    }
    std::string text() const
    {
        std::lock_guard lock(m_mutex);
        return m_text;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_text;
    qint64 m_blockSample = 0;
};

} // namespace

std::optional<std::string> decodePskFile(const QString &path, const PskFileDecodeOptions &options,
                                         QString *error)
{
    {
        platform::WavReader probe;
        if (!probe.open(path)) {
            if (error)
                *error = probe.errorText();
            return std::nullopt;
        }
    }
    platform::AudioDevices devices(nullptr);
    const int input = devices.addVirtualDevice(QStringLiteral("file:") + path).input;
    const int output = devices.addVirtualDevice(QStringLiteral("loopback")).output;
    platform::VirtualSampleClock clock(false);
    CollectingSink sink;
    SoundCardEngine engine({&devices, &clock, &sink, nullptr});
    if (const qint32 started = engine.fnStartRXTXSoundCard(1, input, output, 1); started != 0) {
        if (error)
            *error = QStringLiteral("the engine did not start (error %1)").arg(started);
        return std::nullopt;
    }
    // The file is held until the channel is enabled: set up first.
    engine.fnSetRXPSKMode(options.code, 0);
    engine.fnSetRXFrequency(options.frequencyHz, options.searchRangeHz, 0);
    engine.fnSetAFCLimit(options.afcLimitHz, 0);
    engine.fnSetSquelchThreshold(options.squelch, 0, 0);
    engine.fnEnableRXChannel(0, 1);
    sink.waitForEnd(engine, kDrainSamples);
    engine.fnStopSoundCard();
    return sink.text();
}

} // namespace pskengine
