#pragma once

#include "platform/SampleRates.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class AudioDevices;
class WaveInClock;
class WaveInSource;
class WaveOutSink;
class LoopbackLine;

// Results of the wave-input calls: 0, or one of these numbers.
namespace WaveErr {
constexpr int NoError = 0;
constexpr int Error = 1;
constexpr int BadDeviceId = 2;
constexpr int Allocated = 4;
constexpr int InvalidHandle = 5;
constexpr int NoDriver = 6;
constexpr int NoMemory = 7;
constexpr int InvalidParameter = 11;
constexpr int BadFormat = 32;
constexpr int StillPlaying = 33;
constexpr int Unprepared = 34;
} // namespace WaveErr

// The text of a result number, at most 255 characters.
QString WaveInErrorText(int code);

// Messages of the input callback.
enum class WaveInMessage { Open, Data, Close };

// Header flags.
namespace WaveHdr {
constexpr std::uint32_t Done = 0x01;
constexpr std::uint32_t Prepared = 0x02;
constexpr std::uint32_t InQueue = 0x10;
} // namespace WaveHdr

// One capture buffer of 16-bit samples (channels interleaved), owned by the
// caller. The layer fills it while it is queued and returns it with Data.
struct WaveInHeader
{
    std::int16_t *data = nullptr;
    std::uint32_t bufferLength = 0; // bytes
    std::atomic<std::uint32_t> bytesRecorded{0};
    std::atomic<std::uint32_t> flags{0};
};

// Called on the layer's thread of one opening: Open first, then Data for
// each filled (or reset) buffer, Close last. header is null except for Data.
using WaveInCallback = std::function<void(WaveInMessage message, WaveInHeader *header)>;

// The wave inputs: the audio layer's numbered input devices (real ones, then
// the virtual ones added by name) on one clock. Virtual inputs keep their
// place in their file from one opening to the next, like a receiver that
// goes on while the card is closed.
class WaveInDevices
{
public:
    WaveInDevices(AudioDevices &devices, WaveInClock &clock);
    ~WaveInDevices();

    QStringList names() const;
    // The output side: the audio layer's numbered outputs, then the virtual ones.
    QStringList outputNames() const;
    // "file:<path>" or "loopback"; the new device's number, -1 for another name.
    int addVirtualDevice(const QString &name);
    WaveInClock &clock() { return m_clock; }

    // Faults of a virtual input, for tests: the next opening delivers this
    // many buffers and then none (the fault ends with that opening); every
    // opening fails with code until it is set to 0.
    void setStallAfterBuffers(int device, int buffers);
    void setRefuseOpen(int device, int code);
    // Every opening of that output fails with code until it is set to 0.
    void setRefuseOutputOpen(int device, int code);
    // A "file:" input has given all of its file (silence follows).
    bool inputEnded(int device) const;

    struct Virtual; // a virtual input's state, private to the layer

private:
    friend class WaveIn;
    friend class WaveOut;
    Virtual *virtualDevice(int device);
    std::unique_ptr<WaveInSource> makeSource(int device, int rateHz, int channels, int *error);
    std::unique_ptr<WaveOutSink> makeSink(int device, int rateHz, int *error);

    AudioDevices &m_devices;
    WaveInClock &m_clock;
    mutable std::mutex m_mutex;
    std::map<int, std::unique_ptr<Virtual>> m_virtual;
    std::map<int, int> m_refuseOutput;
    std::unique_ptr<LoopbackLine> m_loopback;
};

// One wave-input handle: open, queue buffers, start, stop, reset, close.
// Only 16-bit PCM is supported.
class WaveIn
{
public:
    explicit WaveIn(WaveInDevices &devices);
    ~WaveIn();
    WaveIn(const WaveIn &) = delete;
    WaveIn &operator=(const WaveIn &) = delete;

    int open(int device, int sampleRateHz, int channels, WaveInCallback callback);
    int prepareHeader(WaveInHeader &header);
    int unprepareHeader(WaveInHeader &header);
    int addBuffer(WaveInHeader &header);
    int start();
    int stop();
    // Stops and returns every queued buffer with Data, in order.
    int reset();
    int close();
    bool isOpen() const;

private:
    enum class Command { None, Start, Stop, Reset, Close };
    int command(Command c);
    void run();
    void deliver(WaveInHeader *header);

    WaveInDevices &m_devices;
    WaveInCallback m_callback;
    std::unique_ptr<WaveInSource> m_source;
    std::thread m_thread;
    int m_device = -1;
    int m_channels = 1;
    int m_rateHz = kSoundCardRateHz;

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::deque<WaveInHeader *> m_queue;
    Command m_command = Command::None;
    bool m_commandDone = false;
    std::atomic<bool> m_wake{false};
    bool m_running = false;
    bool m_open = false;
};

} // namespace platform
