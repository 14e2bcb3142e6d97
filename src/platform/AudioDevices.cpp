#include "platform/AudioDevices.h"

#include "platform/AudioEnds.h"
#include "platform/SampleClock.h"

#include <algorithm>
#include <new>

namespace platform {

namespace {

// Counts a stream of its AudioDevices as open while it lives.
class OpenToken
{
public:
    explicit OpenToken(std::shared_ptr<std::atomic<int>> count)
        : m_count(std::move(count))
    {
        ++*m_count;
    }
    ~OpenToken() { --*m_count; }
    OpenToken(const OpenToken &) = delete;
    OpenToken &operator=(const OpenToken &) = delete;

private:
    std::shared_ptr<std::atomic<int>> m_count;
};

bool isVirtualName(const QString &name)
{
    return name == kLoopbackName ||
           (name.startsWith(kFilePrefix) && name.size() > kFilePrefix.size());
}

// The pair the engine works with. Who sets the pace: a real input by its
// arriving samples; else a real output by its room; else the clock.
class Duplex final : public AudioDuplex
{
public:
    Duplex(std::unique_ptr<InputEnd> input, std::unique_ptr<OutputEnd> output,
           const AudioFormat &format, SampleClock &clock, std::shared_ptr<std::atomic<int>> count)
        : m_token(std::move(count))
        , m_input(std::move(input))
        , m_output(std::move(output))
        , m_format(format)
        , m_clock(clock)
        , m_clockPaced(!m_input->isReal() && !m_output->isReal())
    {
        m_loopback = m_input->loopback();
    }

    ~Duplex() override { interrupt(); }

    AudioRead read(std::span<float> block) override
    {
        if (m_interrupted.load())
            return AudioRead::Interrupted;
        AudioRead result = AudioRead::Ok;
        if (m_clockPaced) {
            const qint64 due = m_readSamples + static_cast<qint64>(block.size());
            if (m_clock.lagSamples(due) > static_cast<qint64>(m_format.rateHz)) {
                m_clock.restartAt(due);
                result = AudioRead::Restarted;
            }
            if (!m_clock.waitUntil(due))
                return AudioRead::Interrupted;
        }
        const bool held = m_held.load() && !m_input->isReal();
        if (held && !m_loopback) {
            std::fill(block.begin(), block.end(), 0.0f);
            m_readSamples += static_cast<qint64>(block.size());
            return result;
        }
        const AudioRead got = m_input->read(block, m_interrupted);
        if (got == AudioRead::Interrupted)
            return got;
        if (held)
            std::fill(block.begin(), block.end(), 0.0f);
        m_readSamples += static_cast<qint64>(block.size());
        return got == AudioRead::Restarted ? got : result;
    }

    void write(std::span<const float> block) override
    {
        if (m_loopback)
            m_loopback->feed(block);
        m_output->write(block, m_interrupted, m_input->isReal());
    }

    void writeIdle(std::span<const float> block) override
    {
        if (m_loopback)
            m_loopback->feed(block);
        if (m_input->isReal())
            m_output->writeIdle(block, m_interrupted);
        else
            m_output->write(block, m_interrupted, false);
    }

    qint64 playedSamples() const override { return m_output->played(); }

    void interrupt() override
    {
        m_interrupted.store(true);
        m_clock.interrupt();
        m_input->wake();
        m_output->wake();
    }

    int takeOverflows() override { return m_input->takeOverflows(); }
    int takeUnderflows() override { return m_output->takeUnderflows(); }
    bool inputEnded() const override { return m_input->ended(); }
    void holdInput(bool held) override { m_held.store(held); }

private:
    OpenToken m_token;
    std::unique_ptr<InputEnd> m_input;
    std::unique_ptr<OutputEnd> m_output;
    AudioFormat m_format;
    SampleClock &m_clock;
    bool m_clockPaced;
    LoopbackInput *m_loopback = nullptr;
    qint64 m_readSamples = 0;
    std::atomic<bool> m_interrupted{false};
    std::atomic<bool> m_held{false};
};

// An output alone. A virtual end is paced by the clock; a real one by its room.
class Output final : public AudioOutput
{
public:
    Output(std::unique_ptr<OutputEnd> end, SampleClock &clock,
           std::shared_ptr<std::atomic<int>> count)
        : m_token(std::move(count))
        , m_end(std::move(end))
        , m_clock(clock)
    {
    }
    ~Output() override { interrupt(); }

    bool write(std::span<const float> block) override
    {
        if (m_interrupted.load() || m_end->lost())
            return false;
        if (!m_end->isReal()) {
            const qint64 due = m_written + static_cast<qint64>(block.size());
            if (!m_clock.waitUntil(due))
                return false;
        }
        m_end->write(block, m_interrupted, false);
        m_written += static_cast<qint64>(block.size());
        return !m_interrupted.load() && !m_end->lost();
    }
    qint64 playedSamples() const override { return m_end->played(); }
    bool waitPlayed(qint64 samples) override { return m_end->waitPlayed(samples, m_interrupted); }
    void interrupt() override
    {
        m_interrupted.store(true);
        m_clock.interrupt();
        m_end->wake();
    }
    bool lost() const override { return m_end->lost(); }
    qint64 delaySamples() const override { return m_end->delay(); }

private:
    OpenToken m_token;
    std::unique_ptr<OutputEnd> m_end;
    SampleClock &m_clock;
    qint64 m_written = 0;
    std::atomic<bool> m_interrupted{false};
};

// An input alone. A virtual end is paced by the clock; a real one by its samples.
class Input final : public AudioInput
{
public:
    Input(std::unique_ptr<InputEnd> end, SampleClock &clock,
          std::shared_ptr<std::atomic<int>> count)
        : m_token(std::move(count))
        , m_end(std::move(end))
        , m_clock(clock)
    {
    }
    ~Input() override { interrupt(); }

    AudioRead read(std::span<float> block) override
    {
        if (m_interrupted.load() || m_end->lost())
            return AudioRead::Interrupted;
        if (!m_end->isReal()) {
            const qint64 due = m_read + static_cast<qint64>(block.size());
            if (!m_clock.waitUntil(due))
                return AudioRead::Interrupted;
        }
        const AudioRead got = m_end->read(block, m_interrupted);
        if (got != AudioRead::Interrupted)
            m_read += static_cast<qint64>(block.size());
        return got;
    }
    void interrupt() override
    {
        m_interrupted.store(true);
        m_clock.interrupt();
        m_end->wake();
    }
    bool lost() const override { return m_end->lost(); }
    bool inputEnded() const override { return m_end->ended(); }

private:
    OpenToken m_token;
    std::unique_ptr<InputEnd> m_end;
    SampleClock &m_clock;
    qint64 m_read = 0;
    std::atomic<bool> m_interrupted{false};
};

// A reader of real input `number`: of the capture already open, else of a
// new one.
std::unique_ptr<InputEnd> openRealInput(AudioHost &host,
                                        std::map<int, std::weak_ptr<SharedCapture>> &captures,
                                        int number, const AudioFormat &format, AudioError *error)
{
    std::shared_ptr<SharedCapture> capture = captures[number].lock();
    if (!capture) {
        capture = openSharedCapture(host, number, format, error);
        if (!capture)
            return nullptr;
        captures[number] = capture;
    }
    return makeRealInput(std::move(capture), format);
}

} // namespace

QString audioErrorText(AudioError error)
{
    switch (error) {
    case AudioError::None:
        return {};
    case AudioError::DeviceAbsent:
        return QStringLiteral("the sound device is not present");
    case AudioError::DeviceBusy:
        return QStringLiteral("the sound device is in use");
    case AudioError::NoUsableFormat:
        return QStringLiteral("the sound device offers no usable sample format");
    case AudioError::OutOfMemory:
        return QStringLiteral("out of memory");
    case AudioError::Other:
        break;
    }
    return QStringLiteral("the sound device could not be opened");
}

AudioDevices::AudioDevices(std::unique_ptr<AudioHost> host)
    : m_host(std::move(host))
{
}

AudioDevices::~AudioDevices() = default;

void AudioDevices::listReal() const
{
    if (m_listed && m_openStreams->load() > 0)
        return;
    m_listed = true;
    if (!m_host)
        return;
    m_host->refresh();
    m_realInputs = m_host->inputNames().mid(0, 16);
    m_realOutputs = m_host->outputNames().mid(0, 16);
}

int AudioDevices::resolve(int number, bool isInput) const
{
    if (number != -1)
        return number;
    const int chosen = isInput ? m_defaultInput : m_defaultOutput;
    if (chosen != -1)
        return chosen;
    const qsizetype realCount = isInput ? m_realInputs.size() : m_realOutputs.size();
    if (!m_host || realCount == 0)
        return -2;
    const int fallback = isInput ? m_host->defaultInput() : m_host->defaultOutput();
    return fallback < 0 ? -2 : fallback;
}

QStringList AudioDevices::inputNames() const
{
    listReal();
    return m_realInputs + m_virtualNames;
}

QStringList AudioDevices::outputNames() const
{
    listReal();
    return m_realOutputs + m_virtualNames;
}

AudioDevices::VirtualNumbers AudioDevices::addVirtualDevice(const QString &name)
{
    if (!isVirtualName(name))
        return {};
    listReal();
    m_virtualNames.append(name);
    const int k = static_cast<int>(m_virtualNames.size()) - 1;
    return {static_cast<int>(m_realInputs.size()) + k, static_cast<int>(m_realOutputs.size()) + k};
}

std::unique_ptr<AudioDuplex> AudioDevices::openDuplex(int input, int output,
                                                      const AudioFormat &format, SampleClock &clock,
                                                      AudioError *error)
{
    AudioError dummy = AudioError::None;
    AudioError &failure = error ? *error : dummy;
    failure = AudioError::None;
    listReal();
    try {
        const int realIn = static_cast<int>(m_realInputs.size());
        const int realOut = static_cast<int>(m_realOutputs.size());
        const int virtualCount = static_cast<int>(m_virtualNames.size());
        input = resolve(input, true);
        output = resolve(output, false);
        if (input < 0 || input >= realIn + virtualCount || output < 0 ||
            output >= realOut + virtualCount) {
            failure = AudioError::DeviceAbsent;
            return nullptr;
        }

        std::unique_ptr<InputEnd> in;
        if (input < realIn)
            in = openRealInput(*m_host, m_captures, input, format, &failure);
        else
            in = makeVirtualInput(m_virtualNames.at(input - realIn), format, &failure);
        if (!in)
            return nullptr;
        std::unique_ptr<OutputEnd> out;
        if (output < realOut)
            out = makeRealOutput(*m_host, output, format, &failure);
        else
            out = makeVirtualOutput(m_virtualNames.at(output - realOut), format, &failure);
        if (!out)
            return nullptr;

        clock.start(format.rateHz);
        return std::make_unique<Duplex>(std::move(in), std::move(out), format, clock,
                                        m_openStreams);
    } catch (const std::bad_alloc &) {
        failure = AudioError::OutOfMemory;
        return nullptr;
    }
}

namespace {

// One direction of a device, real or virtual, opened alone with its clock
// started; `makeEnd` opens the end for the resolved number.
template <typename Stream, typename MakeEnd>
std::unique_ptr<Stream> openOneWay(int number, int realCount, int count, const AudioFormat &format,
                                   SampleClock &clock, AudioError &failure, MakeEnd makeEnd,
                                   const std::shared_ptr<std::atomic<int>> &openStreams)
{
    try {
        if (number < 0 || number >= count) {
            failure = AudioError::DeviceAbsent;
            return nullptr;
        }
        auto end = makeEnd(number, number < realCount);
        if (!end)
            return nullptr;
        clock.start(format.rateHz);
        return std::make_unique<Stream>(std::move(end), clock, openStreams);
    } catch (const std::bad_alloc &) {
        failure = AudioError::OutOfMemory;
        return nullptr;
    }
}

} // namespace

std::unique_ptr<AudioOutput> AudioDevices::openOutput(int output, const AudioFormat &format,
                                                      SampleClock &clock, AudioError *error)
{
    AudioError dummy = AudioError::None;
    AudioError &failure = error ? *error : dummy;
    failure = AudioError::None;
    listReal();
    const int realOut = static_cast<int>(m_realOutputs.size());
    return openOneWay<Output>(
        resolve(output, false), realOut, realOut + static_cast<int>(m_virtualNames.size()), format,
        clock, failure,
        [&](int number, bool real) {
            return real ? makeRealOutput(*m_host, number, format, &failure)
                        : makeVirtualOutput(m_virtualNames.at(number - realOut), format, &failure);
        },
        m_openStreams);
}

std::unique_ptr<AudioInput> AudioDevices::openInput(int input, const AudioFormat &format,
                                                    SampleClock &clock, AudioError *error)
{
    AudioError dummy = AudioError::None;
    AudioError &failure = error ? *error : dummy;
    failure = AudioError::None;
    listReal();
    const int realIn = static_cast<int>(m_realInputs.size());
    return openOneWay<Input>(
        resolve(input, true), realIn, realIn + static_cast<int>(m_virtualNames.size()), format, clock,
        failure,
        [&](int number, bool real) {
            return real ? openRealInput(*m_host, m_captures, number, format, &failure)
                        : makeVirtualInput(m_virtualNames.at(number - realIn), format, &failure);
        },
        m_openStreams);
}

} // namespace platform
