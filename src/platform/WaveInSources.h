#pragma once

// Where a wave input's samples come from. Private to the wave-input layer.

#include "platform/Resampler.h"
#include "platform/WaveIn.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace platform {

class WaveInSource
{
public:
    virtual ~WaveInSource() = default;
    // Virtual sources are paced by the layer's clock and never wait in read();
    // a sound card paces itself and read() waits for its samples.
    virtual bool paced() const = 0;
    virtual void start() {}
    virtual void stop() {}
    // Fills frames x channels interleaved samples. False when cancel was set
    // while waiting (only a sound card waits).
    virtual bool read(std::int16_t *out, int frames, const std::atomic<bool> &cancel) = 0;
    // Wakes a waiting read() to look at its cancel flag.
    virtual void wake() {}
    // True once this opening has delivered all the buffers its fault allows.
    virtual bool stalled() const { return false; }
    virtual void countBuffer() {}
};

// A "file:" input's file as it is being read, kept from one opening to the
// next. Reads give the file's frames converted to the asked rate and
// channels, then silence.
class FileInputState
{
public:
    explicit FileInputState(QString path) : m_path(std::move(path)) {}
    ~FileInputState();

    // 0, or why the file cannot serve as an input.
    int prepare(int rateHz, int channels);
    void read(std::int16_t *out, int frames);
    bool ended() const { return m_ended.load(); }

private:
    void readConverted(std::int16_t *out, int frames);
    void refill(int framesWanted);

    QString m_path;
    std::mutex m_mutex;
    void *m_file = nullptr; // SNDFILE
    int m_fileChannels = 1;
    double m_fileRateHz = 0.0;
    bool m_fileDone = false;
    std::atomic<bool> m_ended{false};
    int m_rateHz = 0;
    int m_channels = 0;
    std::vector<std::unique_ptr<Resampler>> m_resamplers;
    std::vector<std::vector<float>> m_pending; // per output channel
    std::size_t m_pendingAt = 0;
    std::vector<std::int16_t> m_chunk;
};

// What the set's "loopback" output plays, for its "loopback" input: mono
// samples at the player's rate, converted to the reader's. The reader keeps a
// read's worth in hand before it starts, so that the player's whole buffers
// and the reader's blocks never leave a gap inside a signal.
class LoopbackLine
{
public:
    void feed(std::span<const float> samples, double rateHz);
    // Fills frames x channels; silence where nothing was played.
    void read(std::int16_t *out, int frames, int channels, int rateHz);

private:
    std::mutex m_mutex;
    double m_feedRateHz = 0.0;
    std::vector<float> m_fed;
    std::unique_ptr<Resampler> m_converter;
    double m_converterInHz = 0.0;
    double m_converterOutHz = 0.0;
    std::vector<float> m_ready;
    std::size_t m_readyAt = 0;
    bool m_started = false;
};

// Where a wave output's samples go: mono, in [-1, 1), at the opening's rate.
class WaveOutSink
{
public:
    virtual ~WaveOutSink() = default;
    // Virtual sinks are paced by the set's clock; a card paces itself.
    virtual bool paced() const = 0;
    // A card waits for room; false once the device is lost.
    virtual bool write(std::span<const float> samples) = 0;
    // A card's samples played so far and its converter's delay, in samples
    // of the opening's rate.
    virtual std::int64_t played() const { return 0; }
    virtual std::int64_t delay() const { return 0; }
    virtual bool lost() const { return false; }
    // Wakes a card's write that waits for room.
    virtual void wake() {}
};

struct WaveInDevices::Virtual
{
    QString name;
    std::unique_ptr<FileInputState> file; // null for "loopback"
    int stallAfterBuffers = -1;
    int refuseCode = 0;
};

std::unique_ptr<WaveInSource> makeVirtualSource(WaveInDevices::Virtual &device, int channels,
                                                int stallAfterBuffers, LoopbackLine *loopback,
                                                int rateHz);
std::unique_ptr<WaveInSource> makeSoundCardSource(const QString &deviceName, int rateHz,
                                                  int channels, int *error);

} // namespace platform
