#pragma once

// The ends an AudioDuplex is made of. Private to the audio layer.

#include "platform/AudioDevices.h"

#include <atomic>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class InputEnd
{
public:
    virtual ~InputEnd() = default;
    virtual bool isReal() const = 0;
    virtual AudioRead read(std::span<float> block, const std::atomic<bool> &interrupted) = 0;
    virtual void wake() {}
    virtual int takeOverflows() { return 0; }
    virtual bool ended() const { return false; }
    virtual bool lost() const { return false; }
    virtual class LoopbackInput *loopback() { return nullptr; }
};

class OutputEnd
{
public:
    virtual ~OutputEnd() = default;
    virtual bool isReal() const = 0;
    // Without `inputPaces` a real output waits for room; with it, the
    // surplus is dropped so that the input never waits on the output.
    virtual void write(std::span<const float> block, const std::atomic<bool> &interrupted,
                       bool inputPaces) = 0;
    // Silence while the input paces: as much of it as keeps the cushion.
    virtual void writeIdle(std::span<const float> block, const std::atomic<bool> &interrupted)
    {
        write(block, interrupted, true);
    }
    virtual qint64 played() const = 0;
    // Until `samples` have played: at once for a virtual end, whose writes
    // count as played. False once interrupted or lost.
    virtual bool waitPlayed(qint64 samples, const std::atomic<bool> &interrupted)
    {
        return played() >= samples && !interrupted.load();
    }
    virtual void wake() {}
    virtual int takeUnderflows() { return 0; }
    virtual bool lost() const { return false; }
    virtual qint64 delay() const { return 0; }
};

// "loopback" as input: what the pair itself plays, one block later; silence
// while nothing is played. Fed and read by the same thread.
class LoopbackInput final : public InputEnd
{
public:
    bool isReal() const override { return false; }
    AudioRead read(std::span<float> block, const std::atomic<bool> &) override;
    LoopbackInput *loopback() override { return this; }
    void feed(std::span<const float> block);

private:
    std::vector<float> m_pending;
};

std::unique_ptr<InputEnd> makeVirtualInput(const QString &name, const AudioFormat &format,
                                           AudioError *error);
std::unique_ptr<OutputEnd> makeVirtualOutput(const QString &name, const AudioFormat &format,
                                             AudioError *error);
// A capture device of this process, shared by all its readers: each gets
// its own copy of the samples (the first opener's channel and rate), and
// the device closes with the last reader.
class SharedCapture;
std::shared_ptr<SharedCapture> openSharedCapture(AudioHost &host, int index,
                                                 const AudioFormat &format, AudioError *error);
// One reader of a capture, converted to the format's rate.
std::unique_ptr<InputEnd> makeRealInput(std::shared_ptr<SharedCapture> capture,
                                        const AudioFormat &format);
std::unique_ptr<OutputEnd> makeRealOutput(AudioHost &host, int index, const AudioFormat &format,
                                          AudioError *error);

} // namespace platform
