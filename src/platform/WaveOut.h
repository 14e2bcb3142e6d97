#pragma once

#include "platform/WaveIn.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class WaveOutSink;

// Messages of the output callback.
enum class WaveOutMessage { Open, Done, Close };

// One playback buffer of 16-bit frames (channels interleaved), owned by the
// caller. The layer plays it while it is queued and returns it with Done.
struct WaveOutHeader
{
    std::int16_t *data = nullptr;
    std::uint32_t bufferLength = 0; // bytes
    std::atomic<std::uint32_t> flags{0};
};

// Called on the layer's thread of one opening: Open first, then Done for each
// buffer once its last frame has played (or at once on reset), Close last.
// header is null except for Done.
using WaveOutCallback = std::function<void(WaveOutMessage message, WaveOutHeader *header)>;

// The text of a result number, at most 255 characters (the input's texts).
inline QString WaveOutErrorText(int code)
{
    return WaveInErrorText(code);
}

// One wave-output handle on the wave inputs' numbered set (its output side)
// and clock: open, prepare, write, reset, close. A real card plays at its own
// rate through the audio layer's converter; "file:<path>" writes a 16-bit mono
// 48000 Hz WAV (the mean of the channels); "loopback" is heard by the set's
// "loopback" input. Virtual outputs are paced by the set's clock.
class WaveOut
{
public:
    explicit WaveOut(WaveInDevices &devices);
    ~WaveOut();
    WaveOut(const WaveOut &) = delete;
    WaveOut &operator=(const WaveOut &) = delete;

    int open(int device, int sampleRateHz, int channels, WaveOutCallback callback);
    int prepareHeader(WaveOutHeader &header);
    int unprepareHeader(WaveOutHeader &header);
    // Queues the buffer behind those already queued.
    int write(WaveOutHeader &header);
    // Returns every queued buffer with Done at once.
    int reset();
    int close();
    bool isOpen() const;
    // The device went away while open (unplugged): every buffer came back and
    // later writes are refused.
    bool lost() const { return m_lost.load(); }

    // Sees each buffer as it starts to play, with the clock's time (tests, tools).
    using PlayHook = std::function<void(const std::int16_t *frames, int count, std::int64_t ns)>;
    void setPlayHook(PlayHook hook);

private:
    enum class Command { None, Reset, Close };
    int command(Command c);
    void run();
    void runPaced();
    void runCard();
    bool takeCommand(); // false once closed
    void deliver(WaveOutHeader *header);
    void returnAll();
    void play(WaveOutHeader *header, std::int64_t ns);

    WaveInDevices &m_devices;
    WaveOutCallback m_callback;
    std::unique_ptr<WaveOutSink> m_sink;
    std::thread m_thread;
    int m_channels = 2;
    int m_rateHz = 12000;

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::deque<WaveOutHeader *> m_queue;   // waiting, the first perhaps playing
    std::deque<WaveOutHeader *> m_written; // handed to a card, not yet played
    Command m_command = Command::None;
    bool m_commandDone = false;
    std::atomic<bool> m_wake{false};
    std::atomic<bool> m_lost{false};
    bool m_open = false;
    PlayHook m_hook;
    std::vector<float> m_mono; // the layer thread's, kept so that playing allocates nothing
};

} // namespace platform
