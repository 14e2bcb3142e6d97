#pragma once

#include "platform/AudioDevices.h"
#include "platform/SampleRates.h"
#include "platform/SpscRing.h"

#include <memory>
#include <vector>

namespace platform {

// A sound card the test plays: it pushes captured samples and pulls played
// ones where the device's callback would.
class FakeHostStream final : public HostStream
{
public:
    FakeHostStream(bool capture, double rateHz);
    ~FakeHostStream() override;
    // Counts the streams alive, when a test gives a counter.
    std::shared_ptr<std::atomic<int>> liveCount;

    double rateHz() const override { return m_rateHz; }
    size_t available() const override;
    size_t take(std::span<float> samples) override { return m_ring.read(samples); }
    size_t put(std::span<const float> samples) override
    {
        m_puts.fetch_add(1);
        return m_ring.write(samples);
    }
    qint64 consumed() const override { return m_played.load(); }
    size_t queued() const override { return m_capture ? 0 : m_ring.readable(); }
    int takeOverflows() override { return m_overflows.exchange(0); }
    int takeUnderflows() override { return m_underflows.exchange(0); }
    std::atomic<quint32> &signal() override { return m_shared->signal; }
    bool lost() const override { return m_shared->lost.load(); }

    // What the host keeps to unplug the device under a live stream.
    struct Shared
    {
        std::atomic<bool> lost{false};
        std::atomic<quint32> signal{0};
    };
    std::shared_ptr<Shared> shared() const { return m_shared; }

    // The device's side.
    void capture(const std::vector<float> &samples);
    std::vector<float> play(size_t count);
    void addOverflows(int count) { m_overflows.fetch_add(count); }
    void addUnderflows(int count) { m_underflows.fetch_add(count); }
    // Calls of put(): a writer hands each block over in one.
    int puts() const { return m_puts.load(); }

private:
    bool m_capture;
    double m_rateHz;
    SpscRing<float> m_ring;
    std::atomic<qint64> m_played{0};
    std::atomic<int> m_overflows{0};
    std::atomic<int> m_underflows{0};
    std::atomic<int> m_puts{0};
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

// Inputs "Mic A", "Mic B", outputs "Out A", "Out B", "Out C" unless a test
// sets others; the defaults are devices 1 and 0. Streams run at deviceRateHz.
class FakeAudioHost final : public AudioHost
{
public:
    QStringList inputNames() override;
    QStringList outputNames() override;
    int defaultInput() override { return 1; }
    int defaultOutput() override { return 0; }
    std::unique_ptr<HostStream> openInput(int index, double rateHz, InputChannel channel,
                                          AudioError *error) override;
    std::unique_ptr<HostStream> openOutput(int index, double rateHz, AudioError *error) override;
    void refresh() override { ++refreshes; }

    // Unplugs the device: it leaves the lists, and its open streams are lost.
    void drop(const QString &name);

    QStringList inputs{QStringLiteral("Mic A"), QStringLiteral("Mic B")};
    QStringList outputs{QStringLiteral("Out A"), QStringLiteral("Out B"), QStringLiteral("Out C")};
    bool listingThrows = false; // listing the devices throws, as a broken host library may
    double deviceRateHz = kSoundCardRateHz;
    AudioError failWith = AudioError::None; // the next opens fail so
    int lastIndex = -1;
    InputChannel lastInputChannel = InputChannel::Mono;
    double lastInputRateHz = 0.0; // what the last input opening asked
    FakeHostStream *lastInput = nullptr; // owned by the pair that opened it
    FakeHostStream *lastOutput = nullptr;
    // Streams of this host (and of hosts given the same counter) still open.
    std::shared_ptr<std::atomic<int>> openStreams = std::make_shared<std::atomic<int>>(0);
    int refreshes = 0;

private:
    struct Opened
    {
        QString name;
        std::weak_ptr<FakeHostStream::Shared> shared;
    };
    std::vector<Opened> m_opened;
    std::unique_ptr<HostStream> open(bool capture, int index, AudioError *error);
};

} // namespace platform
