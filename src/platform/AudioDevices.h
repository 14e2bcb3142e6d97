#pragma once

#include "platform/InputChannel.h"
#include "platform/SampleRates.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <map>
#include <memory>
#include <span>

namespace platform {

// The virtual devices' names: "file:" and a WAV file's path, and "loopback".
inline constexpr auto kFilePrefix = QLatin1String("file:");
inline constexpr auto kLoopbackName = QLatin1String("loopback");

class SampleClock;
class SharedCapture;

// Why a device pair did not open.
enum class AudioError {
    None,
    DeviceAbsent,   // no device of that number
    DeviceBusy,     // another program holds it
    NoUsableFormat, // neither the asked rate nor the device's own works, mono or stereo
    OutOfMemory,
    Other,
};

// The reason in words, for messages that show it.
QString audioErrorText(AudioError error);

enum class AudioRead {
    Ok,
    Restarted,   // the reader fell more than a second behind; that backlog was dropped
    Interrupted, // interrupt() was called: the stream is ending
};

// The rate and block size the engine works at; devices that refuse the rate
// are converted to and from it.
struct AudioFormat
{
    double rateHz = kEngineRateHz;
    int blockSamples = 512;
    InputChannel inputChannel = InputChannel::Mono;
    // What a real input opened with this format asks of the card; 0: rateHz.
    // A narrow reader asks more, so that a reader sharing the card later
    // is not held to its band.
    double deviceRateHz = 0.0;
    // A "file:" input starts this many samples (at the format's rate) in, so
    // that a reopened pair goes on where the last one stopped.
    qint64 inputStartSample = 0;
};

// One opened input and output pair as the processing thread sees it: one
// channel's samples (the format's inputChannel) in [-1, 1) (a 16-bit sample s
// is s / 32768) at the format's rate.
// read() and write() belong to one thread; interrupt() may come from any.
// Destroying it stops and closes both devices.
class AudioDuplex
{
public:
    virtual ~AudioDuplex() = default;

    // Waits for the next block of input and fills it.
    virtual AudioRead read(std::span<float> block) = 0;
    // Hands a block to the output device.
    virtual void write(std::span<const float> block) = 0;
    // A block of silence between transmissions. A real output paced by the
    // input plays more or less of it, so that the next transmission starts
    // with its full cushion whatever the two clocks and the scheduler did.
    virtual void writeIdle(std::span<const float> block) { write(block); }
    // Output samples the device has played so far, counted like write().
    virtual qint64 playedSamples() const = 0;
    virtual void interrupt() = 0;

    // Device overflow and underflow events since the last call.
    virtual int takeOverflows() = 0;
    virtual int takeUnderflows() = 0;
    // A "file:" input has given all its samples (silence follows).
    virtual bool inputEnded() const = 0;
    // While held, a virtual input gives silence: a file is not read, what the
    // loopback plays is dropped. So a file's first sample waits for a
    // receiver. A real input is never held. Any thread may call it.
    virtual void holdInput(bool held) = 0;
};

// One opened output alone, as a player sees it: blocks of the format's
// rate. A real device takes them at its pace, a virtual one at the clock's.
// write() and waitPlayed() belong to one thread; interrupt() may come from any.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // Hands a block to the device; false once interrupted or the device is lost.
    virtual bool write(std::span<const float> block) = 0;
    // Output samples the device has played so far, counted like write().
    virtual qint64 playedSamples() const = 0;
    // Waits until `samples` have played; false once interrupted or lost.
    virtual bool waitPlayed(qint64 samples) = 0;
    virtual void interrupt() = 0;
    // The device went away while open (unplugged).
    virtual bool lost() const = 0;
    // Samples a written block's end lags behind playedSamples() in the
    // converter to the device's rate.
    virtual qint64 delaySamples() const { return 0; }
};

// One opened input alone: blocks of one channel at the format's rate.
// read() belongs to one thread; interrupt() may come from any.
class AudioInput
{
public:
    virtual ~AudioInput() = default;
    // Interrupted also once the device is lost.
    virtual AudioRead read(std::span<float> block) = 0;
    virtual void interrupt() = 0;
    virtual bool lost() const = 0;
    // A "file:" input has given all its samples (silence follows).
    virtual bool inputEnded() const = 0;
};

// A real capture or playback stream, running: its callback and the
// processing thread meet in a lock-free ring at the device's own rate.
class HostStream
{
public:
    virtual ~HostStream() = default;
    virtual double rateHz() const = 0;
    // Capture: samples waiting / Playback: room left, in device samples.
    virtual size_t available() const = 0;
    // Capture: takes up to the span's size. Playback: queues up to it.
    virtual size_t take(std::span<float> samples) = 0;
    virtual size_t put(std::span<const float> samples) = 0;
    // Playback: device samples played so far.
    virtual qint64 consumed() const = 0;
    // Playback: device samples queued and not yet played.
    virtual size_t queued() const { return 0; }
    virtual int takeOverflows() = 0;
    virtual int takeUnderflows() = 0;
    // Each callback bumps this number; wait() sleeps until it changes.
    virtual std::atomic<quint32> &signal() = 0;
    void wait(quint32 seen) { signal().wait(seen); }
    // The device went away: no callback will come again. Setting it wakes
    // every waiter.
    virtual bool lost() const { return false; }
    void wake()
    {
        signal().fetch_add(1);
        signal().notify_all();
    }
};

// The machine's sound devices (PortAudio's ALSA devices), behind an
// interface so that tests can run with none.
class AudioHost
{
public:
    virtual ~AudioHost() = default;
    // The first 16 of each, in the host's stable order.
    virtual QStringList inputNames() = 0;
    virtual QStringList outputNames() = 0;
    // What -1 opens: an index into the list, or -1 when there is none.
    virtual int defaultInput() = 0;
    virtual int defaultOutput() = 0;
    virtual std::unique_ptr<HostStream> openInput(int index, double rateHz, InputChannel channel,
                                                  AudioError *error) = 0;
    virtual std::unique_ptr<HostStream> openOutput(int index, double rateHz, AudioError *error) = 0;
    // Reads the machine's devices again (cards plugged in or out); called
    // only while none of this host's streams is open.
    virtual void refresh() {}
};

std::unique_ptr<AudioHost> makePortAudioHost();

// The numbered devices: the real inputs and outputs, then the virtual ones.
// A virtual device is added by name:
//   "file:<path>"  as input, a WAV read and converted, then silence; as
//                  output, a WAV (16-bit mono at the format's rate) of all played;
//   "loopback"     as input, what the same pair plays; as output, nowhere.
// Two virtual ends, and a virtual end opened alone, are paced by the
// SampleClock given at open.
//
// A real input already open here (the engine's) is not opened again: a
// second opener gets a copy of its samples, at the first opener's channel,
// converted to its own rate, and the card stays open until its last reader
// goes.
//
// The real devices are read again at each listing or opening while none of
// this object's streams is open, so that a card plugged in is seen; while
// one runs, the lists read before its opening answer, so that numbers stay
// stable under it.
class AudioDevices
{
public:
    // nullptr: no real devices at all.
    explicit AudioDevices(std::unique_ptr<AudioHost> host);
    ~AudioDevices();

    QStringList inputNames() const;
    QStringList outputNames() const;

    struct VirtualNumbers
    {
        int input = -1;
        int output = -1;
    };
    // The numbers the new device has in each list; -1 for a name that is
    // neither form.
    VirtualNumbers addVirtualDevice(const QString &name);

    // What -1 opens instead of the host's default (tests); -1 restores it.
    void setDefaultInput(int number) { m_defaultInput = number; }
    void setDefaultOutput(int number) { m_defaultOutput = number; }

    // The pair, or nullptr with the reason. Starts the clock.
    std::unique_ptr<AudioDuplex> openDuplex(int input, int output, const AudioFormat &format,
                                            SampleClock &clock, AudioError *error);
    // One direction alone. Starts the clock.
    std::unique_ptr<AudioOutput> openOutput(int output, const AudioFormat &format,
                                            SampleClock &clock, AudioError *error);
    std::unique_ptr<AudioInput> openInput(int input, const AudioFormat &format, SampleClock &clock,
                                          AudioError *error);
    // Streams of this object still open.
    int openStreams() const { return m_openStreams->load(); }

private:
    std::unique_ptr<AudioHost> m_host;
    std::shared_ptr<std::atomic<int>> m_openStreams = std::make_shared<std::atomic<int>>(0);
    // The real inputs open now, by number.
    std::map<int, std::weak_ptr<SharedCapture>> m_captures;
    mutable bool m_listed = false;
    mutable QStringList m_realInputs;
    mutable QStringList m_realOutputs;
    QStringList m_virtualNames;
    int m_defaultInput = -1;
    int m_defaultOutput = -1;

    void listReal() const;
    // -1 resolved to the test's or the host's default; -2 for none.
    int resolve(int number, bool isInput) const;
};

} // namespace platform
