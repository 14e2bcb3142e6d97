/*
 * Turns files, a loopback and real sound devices into input and output ends that work in blocks at
 * the format's rate; the factory functions at the bottom choose which. Captured sound goes from
 * the host stream through a capture shared by all its readers into each reader's own ring, then
 * through a resampler into a pending buffer from which blocks are cut. Played sound is resampled
 * first and then queued at the device, with a running correction that ties the device's count to
 * what was written. Waiting code reads the stream's signal before it looks at the state and sleeps
 * on that value, so a change in between is not missed.
 */
#include "platform/AudioEnds.h"

#include "platform/Resampler.h"
#include "platform/SpscRing.h"
#include "platform/WavFile.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform {

// Named here because the capture keeps pointers to its readers, while a reader needs the whole
// capture; pump() therefore follows both classes.
class CaptureReader;

// The device's one ring is emptied by whichever reader comes first, into
// every reader's own ring, so no reader waits on another's pace.
class SharedCapture
{
public:
    explicit SharedCapture(std::unique_ptr<HostStream> stream)
        : m_stream(std::move(stream))
        , m_chunk(4096)
    {
    }

    // Reached without the lock, and used by the readers for the rate, signal, loss and overflow
    // count. Samples are taken from the stream in pump() alone.
    HostStream &stream() { return *m_stream; }
    // A reader gets what is pumped from now on, not what earlier readers have already drawn from
    // the device.
    void attach(CaptureReader *reader)
    {
        std::lock_guard lock(m_mutex);
        m_readers.push_back(reader);
    }
    // Waits for a pump under way, so once this returns no other thread can deliver into the reader
    // being destroyed.
    void detach(CaptureReader *reader)
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_readers, reader);
    }
    void pump();

private:
    std::unique_ptr<HostStream> m_stream;
    std::mutex m_mutex;
    // Not owned; each reader enters itself when built and leaves when destroyed. The list and the
    // chunk below are used under the mutex.
    std::vector<CaptureReader *> m_readers;
    std::vector<float> m_chunk;
};

// One reader's view of a shared capture: the device's rate, signal and
// loss, and a ring of its own.
class CaptureReader final : public HostStream
{
public:
    // The ring holds two seconds at the device's rate, 96000 samples at 48 kHz. The size is read
    // through m_capture, which must therefore be declared, and so initialised, before m_ring.
    explicit CaptureReader(std::shared_ptr<SharedCapture> capture)
        : m_capture(std::move(capture))
        , m_ring(static_cast<size_t>(m_capture->stream().rateHz() * 2))
    {
        // Comes last, when the ring exists, because another reader's thread may deliver the moment
        // the lock is free.
        m_capture->attach(this);
    }
    ~CaptureReader() override { m_capture->detach(this); }

    double rateHz() const override { return m_capture->stream().rateHz(); }
    size_t available() const override
    {
        // Pumping first makes the count include what still sits in the device. It also moves those
        // samples into the other readers' rings.
        m_capture->pump();
        return m_ring.readable();
    }
    size_t take(std::span<float> samples) override
    {
        m_capture->pump();
        return m_ring.read(samples);
    }
    size_t put(std::span<const float>) override { return 0; }
    qint64 consumed() const override { return 0; }
    int takeOverflows() override
    {
        // The exchange reads and clears in one step, so an overflow added meanwhile by another
        // thread's pump is kept for the next call.
        return m_capture->stream().takeOverflows() + m_overflows.exchange(0);
    }
    int takeUnderflows() override { return 0; }
    std::atomic<quint32> &signal() override { return m_capture->stream().signal(); }
    bool lost() const override { return m_capture->stream().lost(); }

    // Under the capture's lock.
    void deliver(std::span<const float> samples)
    {
        // A full ring takes part of the samples and the rest is lost to this reader alone. This
        // counts one overflow per short delivery, not per sample.
        if (m_ring.write(samples) < samples.size())
            m_overflows.fetch_add(1);
    }

private:
    // Shared with the other readers: when the last one goes, the capture goes too and its stream
    // with it.
    std::shared_ptr<SharedCapture> m_capture;
    // Several threads may fill this ring, but one at a time under the capture's lock, which keeps
    // to the ring's single-writer rule. The other side is its own reader.
    SpscRing<float> m_ring;
    std::atomic<int> m_overflows{0};
};

// Empties the device in chunks until a take gives nothing: 10000 waiting samples go as 4096, 4096
// and 1808. The lock is held throughout, so every reader gets the chunks in the same order.
void SharedCapture::pump()
{
    std::lock_guard lock(m_mutex);
    for (;;) {
        const size_t got = m_stream->take(m_chunk);
        if (got == 0)
            return;
        for (CaptureReader *reader : m_readers)
            reader->deliver(std::span<const float>(m_chunk.data(), got));
    }
}

namespace {


// Cuts one block off the front and fills up with silence. With 300 samples pending and a block of
// 512, 300 are copied, 212 set to zero and nothing is left; with 700 pending, 188 stay for the
// next call.
void takeFront(std::vector<float> &pending, std::span<float> block)
{
    const size_t count = std::min(pending.size(), block.size());
    std::copy_n(pending.begin(), count, block.begin());
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(count), block.end(), 0.0f);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
}

// "file:" as input: the WAV at the format's rate, then silence.
class FileInput final : public InputEnd
{
public:
    FileInput(const AudioFormat &format)
        : m_format(format)
    {
    }

    // Must succeed before read(), since the resampler is made here, once the file's rate is known.
    // On failure the error tells an absent file from one that cannot be used.
    bool open(const QString &path, AudioError *error)
    {
        bool missing = false;
        if (!m_reader.open(path, &missing)) {
            *error = missing ? AudioError::DeviceAbsent : AudioError::NoUsableFormat;
            return false;
        }
        if (!Resampler::supportsRates(m_reader.rateHz(), m_format.rateHz)) {
            *error = AudioError::NoUsableFormat;
            return false;
        }
        m_reader.setChannel(m_format.inputChannel);
        m_resampler = std::make_unique<Resampler>(m_reader.rateHz(), m_format.rateHz);
        // Counted in samples at the format's rate, because they are dropped after conversion. A
        // negative start means the beginning.
        m_skip = std::max<qint64>(0, m_format.inputStartSample);
        return true;
    }

    bool isReal() const override { return false; }

    AudioRead read(std::span<float> block, const std::atomic<bool> &) override
    {
        // Leads up to the start sample by converting and discarding. A start beyond the end stops
        // when the file is drained: of 9000 to skip in a file of 4000, 5000 stay in m_skip and the
        // block is silent.
        while (m_skip > 0 && !m_drained) {
            fill(block.size());
            const auto dropped = static_cast<std::ptrdiff_t>(
                std::min<qint64>(m_skip, static_cast<qint64>(m_pending.size())));
            m_pending.erase(m_pending.begin(), m_pending.begin() + dropped);
            m_skip -= dropped;
        }
        fill(block.size());
        takeFront(m_pending, block);
        // Set by the read that hands out the last sample. The result stays Ok from then on, so the
        // end is known from ended(), not from the result.
        if (m_drained && m_pending.empty())
            m_ended.store(true);
        return AudioRead::Ok;
    }

    bool ended() const override { return m_ended.load(); }

private:
    // Converts file chunks until enough is pending or the file is done. A chunk may yield more
    // than wanted; the surplus stays pending.
    void fill(size_t wanted)
    {
        while (m_pending.size() < wanted && !m_drained) {
            std::vector<float> chunk(2048);
            const size_t got = m_reader.read(chunk);
            if (got == 0) {
                // Push the last samples out of the filter, then the file is done.
                chunk.assign(static_cast<size_t>(m_resampler->latencyInputSamples()) + 1, 0.0f);
                m_resampler->process(chunk, m_pending);
                m_drained = true;
                m_reader.close();
                break;
            }
            m_resampler->process(std::span<const float>(chunk.data(), got), m_pending);
        }
    }

    AudioFormat m_format;
    qint64 m_skip = 0;
    WavReader m_reader;
    std::unique_ptr<Resampler> m_resampler;
    std::vector<float> m_pending;
    // True once the file and the filter are empty, though samples may still be pending; m_ended
    // waits for those as well.
    bool m_drained = false;
    std::atomic<bool> m_ended{false};
};

// "file:" as output: everything played, 16-bit mono at the format's rate.
class FileOutput final : public OutputEnd
{
public:
    bool open(const QString &path, const AudioFormat &format, AudioError *error)
    {
        if (!m_writer.create(path, static_cast<int>(std::lround(format.rateHz)))) {
            *error = AudioError::Other;
            return false;
        }
        return true;
    }
    bool isReal() const override { return false; }
    // Nothing here waits, so the interrupt flag and the pace play no part, and the block counts as
    // played at once.
    void write(std::span<const float> block, const std::atomic<bool> &, bool) override
    {
        m_writer.write(block);
        m_played.fetch_add(static_cast<qint64>(block.size()));
    }
    qint64 played() const override { return m_played.load(); }

private:
    WavWriter m_writer;
    std::atomic<qint64> m_played{0};
};

// "loopback" as output: the pair's input hears it; nothing else does.
class NullOutput final : public OutputEnd
{
public:
    bool isReal() const override { return false; }
    void write(std::span<const float> block, const std::atomic<bool> &, bool) override
    {
        // The samples are just counted, so that played() advances as it does for a file.
        m_played.fetch_add(static_cast<qint64>(block.size()));
    }
    qint64 played() const override { return m_played.load(); }

private:
    std::atomic<qint64> m_played{0};
};

// A capture device, converted to the format's rate.
class RealInput final : public InputEnd
{
public:
    // The initialisers ask m_stream for its rate, so it has to stay declared before m_resampler
    // and m_backlogLimit.
    RealInput(std::unique_ptr<HostStream> stream, const AudioFormat &format)
        : m_stream(std::move(stream))
        , m_resampler(m_stream->rateHz(), format.rateHz)
        , m_rateHz(format.rateHz)
        , m_backlogLimit(static_cast<size_t>(m_stream->rateHz())) // one second
        , m_chunk(4096)
    {
    }

    bool isReal() const override { return true; }

    AudioRead read(std::span<float> block, const std::atomic<bool> &interrupted) override
    {
        AudioRead result = AudioRead::Ok;
        // Runs until a whole block is pending. Leaving early returns Interrupted with the block
        // untouched, and the samples converted so far stay pending.
        while (m_pending.size() < block.size()) {
            if (interrupted.load() || m_stream->lost())
                return AudioRead::Interrupted;
            if (m_stream->available() > m_backlogLimit) {
                // Keep only the newest block's worth and start the filter afresh.
                const size_t keep =
                    static_cast<size_t>(block.size() * m_stream->rateHz() / m_rateHz +
                                        m_resampler.latencyInputSamples());
                // For 512 samples at 8 kHz from a 48 kHz device, 3072 are kept plus the filter's
                // latency. The min() stops the last take from going below that.
                while (m_stream->available() > keep)
                    m_stream->take(std::span<float>(
                        m_chunk.data(), std::min(m_chunk.size(), m_stream->available() - keep)));
                // Pending samples and filter state both belong to sound before the gap and would
                // otherwise be joined to what follows it.
                m_pending.clear();
                m_resampler.reset();
                // Kept while the loop goes on to fill the block, so the caller gets sound and
                // learns of the gap in one call.
                result = AudioRead::Restarted;
            }
            // Read before the take: samples that arrive after an empty take change the signal, and
            // the wait below then does not sleep on the old value.
            const quint32 seen = m_stream->signal().load();
            const size_t got = m_stream->take(m_chunk);
            if (got > 0) {
                m_resampler.process(std::span<const float>(m_chunk.data(), got), m_pending);
                continue;
            }
            // Asked again after the signal was read. An interrupt between the first check and that
            // reading is already part of seen, so the wait would not notice it.
            if (interrupted.load() || m_stream->lost())
                return AudioRead::Interrupted;
            m_stream->wait(seen);
        }
        takeFront(m_pending, block);
        return result;
    }

    // Does no more than end the wait; read() goes on unless the interrupt flag is set, so the flag
    // has to be set first.
    void wake() override { m_stream->wake(); }
    int takeOverflows() override { return m_stream->takeOverflows(); }
    bool lost() const override { return m_stream->lost(); }

private:
    std::unique_ptr<HostStream> m_stream;
    Resampler m_resampler;
    double m_rateHz;
    size_t m_backlogLimit;
    std::vector<float> m_chunk;
    std::vector<float> m_pending;
};

// How far ahead of the device an input-paced writer keeps the output: a
// worker held up by a busy machine, or a capture that arrives in bursts,
// is bridged by this much queued sound.
constexpr double kOutputCushionSeconds = 0.4;
// A writer that waits on the device's room fills it this far: what it
// writes is heard that soon.
constexpr double kPacedFillSeconds = 0.25;

// A playback device, converted from the format's rate.
class RealOutput final : public OutputEnd
{
public:
    // For an 8 kHz format on a 48 kHz device the ratio is 1/6, the cushion 19200 samples and the
    // paced fill 12000.
    RealOutput(std::unique_ptr<HostStream> stream, const AudioFormat &format)
        : m_stream(std::move(stream))
        , m_resampler(format.rateHz, m_stream->rateHz())
        , m_ratio(format.rateHz / m_stream->rateHz())
        , m_cushion(static_cast<size_t>(kOutputCushionSeconds * m_stream->rateHz()))
        , m_pacedFill(static_cast<size_t>(kPacedFillSeconds * m_stream->rateHz()))
    {
    }

    bool isReal() const override { return true; }

    // Works in one of two ways. If the input sets the pace, all is offered at once and what does
    // not fit is given up; otherwise the call waits and tops the queue up to the paced fill until
    // the block is through.
    void write(std::span<const float> block, const std::atomic<bool> &interrupted,
               bool inputPaces) override
    {
        // The resampler appends to its output, so the previous block has to go first.
        m_converted.clear();
        m_resampler.process(block, m_converted);
        std::span<const float> rest(m_converted);
        while (!rest.empty() && !interrupted.load() && !m_stream->lost()) {
            const quint32 seen = m_stream->signal().load();
            const size_t queued = m_stream->queued();
            const size_t room =
                inputPaces ? rest.size() : (queued < m_pacedFill ? m_pacedFill - queued : 0);
            const size_t put = m_stream->put(rest.first(std::min(room, rest.size())));
            rest = rest.subspan(put);
            if (rest.empty())
                break;
            // Two clocks that differ: the input must not wait, the surplus goes.
            if (inputPaces || m_stream->lost()) {
                // Counted as if it had been played, or played() would stay behind what was
                // written. If 3000 of 3072 samples fit, the shift grows by 72.
                m_shift += static_cast<qint64>(rest.size());
                break;
            }
            m_stream->wait(seen);
        }
    }

    // Queues just enough to bring the device back to the cushion, however long the block is. At 48
    // kHz with 18000 queued, 1200 of 3072 converted samples go in and the shift grows by 1872. The
    // block should be silence, as its end may be cut.
    void writeIdle(std::span<const float> block, const std::atomic<bool> &) override
    {
        m_converted.clear();
        // Run even if nothing will be queued, so that the filter moves on with the input and the
        // next real block follows smoothly.
        m_resampler.process(block, m_converted);
        const size_t queued = m_stream->queued();
        const size_t wanted = queued < m_cushion ? m_cushion - queued : 0;
        // Signed, because padding makes it negative: 512 converted and 3200 wanted give -2688.
        m_shift += static_cast<qint64>(m_converted.size()) - static_cast<qint64>(wanted);
        m_converted.resize(wanted, 0.0f);
        const size_t put = m_stream->put(m_converted);
        m_shift += static_cast<qint64>(wanted - put);
    }

    // The floor of zero covers the time after padding, when the shift is negative and the device
    // has not yet consumed the added silence. Fractions are dropped: 6003 device samples at a
    // ratio of 1/6 give 1000.
    qint64 played() const override
    {
        // Device sample m stands for format time m x ratio, once the silence
        // added or left out is counted back.
        const qint64 device = std::max<qint64>(0, m_stream->consumed() + m_shift.load());
        return static_cast<qint64>(static_cast<double>(device) * m_ratio);
    }

    bool waitPlayed(qint64 samples, const std::atomic<bool> &interrupted) override
    {
        for (;;) {
            const quint32 seen = m_stream->signal().load();
            // Loss and interrupt are looked at before the count, so a lost device gives false even
            // if the samples had been played.
            if (interrupted.load() || m_stream->lost())
                return false;
            if (played() >= samples)
                return true;
            m_stream->wait(seen);
        }
    }

    void wake() override { m_stream->wake(); }
    int takeUnderflows() override { return m_stream->takeUnderflows(); }
    bool lost() const override { return m_stream->lost(); }
    // The resampler's input is at the format's rate, so the delay is in format samples.
    qint64 delay() const override { return m_resampler.latencyInputSamples(); }

private:
    std::unique_ptr<HostStream> m_stream;
    Resampler m_resampler;
    double m_ratio; // format samples per device sample
    size_t m_cushion;   // device samples
    size_t m_pacedFill; // device samples
    // Device samples written but never to be played, less those added: the
    // writer's thread changes it, played() may read it from another.
    std::atomic<qint64> m_shift{0};
    std::vector<float> m_converted;
};

} // namespace

// Does not wait for a feed: what is missing comes out as silence, and the result is Ok in every
// case.
AudioRead LoopbackInput::read(std::span<float> block, const std::atomic<bool> &)
{
    takeFront(m_pending, block);
    return AudioRead::Ok;
}

void LoopbackInput::feed(std::span<const float> block)
{
    m_pending.insert(m_pending.end(), block.begin(), block.end());
    // Never more than a second or so behind, whatever the caller does.
    constexpr size_t kLimit = 16384;
    // Drops the oldest samples: with 16000 pending and 512 fed, the first 128 go.
    if (m_pending.size() > kLimit)
        m_pending.erase(m_pending.begin(), m_pending.end() - static_cast<std::ptrdiff_t>(kLimit));
}

// Any name without the file prefix becomes a loopback, so unknown names have to be refused before
// this. The error is written only when a file fails to open.
std::unique_ptr<InputEnd> makeVirtualInput(const QString &name, const AudioFormat &format,
                                           AudioError *error)
{
    if (name.startsWith(kFilePrefix)) {
        auto input = std::make_unique<FileInput>(format);
        if (!input->open(name.mid(kFilePrefix.size()), error))
            return nullptr;
        return input;
    }
    return std::make_unique<LoopbackInput>();
}

// For a loopback the end merely counts; the sound itself has to be passed to the pair's input
// through feed().
std::unique_ptr<OutputEnd> makeVirtualOutput(const QString &name, const AudioFormat &format,
                                             AudioError *error)
{
    if (name.startsWith(kFilePrefix)) {
        auto output = std::make_unique<FileOutput>();
        if (!output->open(name.mid(kFilePrefix.size()), format, error))
            return nullptr;
        return output;
    }
    return std::make_unique<NullOutput>();
}

std::shared_ptr<SharedCapture> openSharedCapture(AudioHost &host, int index,
                                                 const AudioFormat &format, AudioError *error)
{
    // A device rate set in the format wins over the format's own. It matters to later readers, who
    // share this stream at whatever rate it was opened.
    const double rateHz = format.deviceRateHz > 0.0 ? format.deviceRateHz : format.rateHz;
    std::unique_ptr<HostStream> stream = host.openInput(index, rateHz, format.inputChannel, error);
    if (!stream)
        return nullptr;
    return std::make_shared<SharedCapture>(std::move(stream));
}

// Each call adds a reader with its own ring and filter to the capture, which must not be null.
// Readers of one device can thus ask for different rates.
std::unique_ptr<InputEnd> makeRealInput(std::shared_ptr<SharedCapture> capture,
                                        const AudioFormat &format)
{
    return std::make_unique<RealInput>(std::make_unique<CaptureReader>(std::move(capture)), format);
}

std::unique_ptr<OutputEnd> makeRealOutput(AudioHost &host, int index, const AudioFormat &format,
                                          AudioError *error)
{
    // The format's rate is a request. The conversion goes by the rate the stream reports once it
    // is open.
    std::unique_ptr<HostStream> stream = host.openOutput(index, format.rateHz, error);
    if (!stream)
        return nullptr;
    return std::make_unique<RealOutput>(std::move(stream), format);
}

} // namespace platform
