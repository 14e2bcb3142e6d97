#include "platform/FakeAudioHost.h"

#include <stdexcept>

namespace platform {

FakeHostStream::FakeHostStream(bool capture, double rateHz)
    : m_capture(capture)
    , m_rateHz(rateHz)
    , m_ring(static_cast<size_t>(rateHz * 2))
{
}

FakeHostStream::~FakeHostStream()
{
    if (liveCount)
        --*liveCount;
}

size_t FakeHostStream::available() const
{
    return m_capture ? m_ring.readable() : m_ring.writable();
}

void FakeHostStream::capture(const std::vector<float> &samples)
{
    m_ring.write(samples);
    m_shared->signal.fetch_add(1);
    m_shared->signal.notify_all();
}

std::vector<float> FakeHostStream::play(size_t count)
{
    std::vector<float> samples(count);
    samples.resize(m_ring.read(samples));
    m_played.fetch_add(static_cast<qint64>(samples.size()));
    m_shared->signal.fetch_add(1);
    m_shared->signal.notify_all();
    return samples;
}

QStringList FakeAudioHost::inputNames()
{
    if (listingThrows)
        throw std::runtime_error("audio host failed");
    return inputs;
}

QStringList FakeAudioHost::outputNames()
{
    if (listingThrows)
        throw std::runtime_error("audio host failed");
    return outputs;
}

std::unique_ptr<HostStream> FakeAudioHost::openInput(int index, double rateHz,
                                                     InputChannel channel, AudioError *error)
{
    lastInputChannel = channel;
    lastInputRateHz = rateHz;
    return open(true, index, error);
}

std::unique_ptr<HostStream> FakeAudioHost::openOutput(int index, double, AudioError *error)
{
    return open(false, index, error);
}

std::unique_ptr<HostStream> FakeAudioHost::open(bool capture, int index, AudioError *error)
{
    if (failWith != AudioError::None) {
        *error = failWith;
        return nullptr;
    }
    lastIndex = index;
    auto stream = std::make_unique<FakeHostStream>(capture, deviceRateHz);
    stream->liveCount = openStreams;
    ++*openStreams;
    (capture ? lastInput : lastOutput) = stream.get();
    m_opened.push_back({(capture ? inputs : outputs).value(index), stream->shared()});
    return stream;
}

void FakeAudioHost::drop(const QString &name)
{
    inputs.removeAll(name);
    outputs.removeAll(name);
    for (const Opened &opened : m_opened) {
        if (opened.name != name)
            continue;
        if (const std::shared_ptr<FakeHostStream::Shared> shared = opened.shared.lock()) {
            shared->lost.store(true);
            shared->signal.fetch_add(1);
            shared->signal.notify_all();
        }
    }
}

} // namespace platform
