#pragma once

#include "platform/InputChannel.h"

#include <QString>
#include <span>
#include <vector>

namespace platform {

// The sample rates a file may claim and still be played as an input, Hz. A
// header is only a claim: beyond these, converting it to the program's rates
// would cost unbounded time and memory, and no recording is made so.
inline constexpr int kLowestFileRateHz = 1000;
inline constexpr int kHighestFileRateHz = 384000;

// Empty when a file's claimed rate can be played, else why not.
QString fileRateProblem(double rateHz);

// A WAV (or any libsndfile) file read as one channel: by default the
// channels averaged; left or right of a stereo file when asked (a mono file
// gives its one channel either way).
class WavReader
{
public:
    WavReader() = default;
    ~WavReader();
    WavReader(const WavReader &) = delete;
    WavReader &operator=(const WavReader &) = delete;

    // False when the file is missing (`missing` set), not a sound file, or
    // claims a rate outside kLowestFileRateHz to kHighestFileRateHz;
    // errorText() then says which.
    bool open(const QString &path, bool *missing = nullptr);
    bool isOpen() const { return m_file != nullptr; }
    const QString &errorText() const { return m_error; }
    double rateHz() const { return m_rateHz; }
    long long frames() const { return m_frames; }

    // Up to samples.size() mono samples; fewer at the end of the file.
    size_t read(std::span<float> samples);
    void close();
    void setChannel(InputChannel channel) { m_channel = channel; }

private:
    void *m_file = nullptr; // SNDFILE
    double m_rateHz = 0.0;
    int m_channels = 1;
    InputChannel m_channel = InputChannel::Mono;
    long long m_frames = 0;
    std::vector<float> m_interleaved;
    QString m_error;
};

// A 16-bit mono WAV file being written; samples beyond [-1, 1) clip.
class WavWriter
{
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    bool create(const QString &path, int rateHz);
    bool isOpen() const { return m_file != nullptr; }
    bool write(std::span<const float> samples);
    void close();

private:
    void *m_file = nullptr; // SNDFILE
};

// Whole-file helpers for tests and tools. A file that cannot be read gives
// no samples and, in `error`, why (left empty when the file was read).
std::vector<float> readWavMono(const QString &path, double *rateHz = nullptr,
                               QString *error = nullptr);
bool writeWavMono(const QString &path, int rateHz, std::span<const float> samples);

} // namespace platform
