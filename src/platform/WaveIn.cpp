/*
 * Records 16-bit sound into buffers the caller queues, using one thread per open handle, and
 * chooses whether a sound card or a virtual device supplies the samples. open() obtains a source
 * and starts the thread; headers pass through prepareHeader() and addBuffer() into a queue, and
 * the thread fills them and hands them back through the callback. Start, stop, reset and close are
 * commands the thread carries out while the caller waits. The mutex guards the queue and the
 * pending command, and is not held during callbacks.
 */
#include "platform/WaveIn.h"

#include "platform/AudioDevices.h"
#include "platform/WaveInClock.h"
#include "platform/WaveInSources.h"

#include <vector>

namespace platform {

namespace {

constexpr std::uint32_t kDefaultBufferBytes = 4096;

} // namespace

QString WaveInErrorText(int code)
{
    switch (code) {
    case WaveErr::NoError: return QStringLiteral("No error.");
    case WaveErr::Error: return QStringLiteral("An unspecified error occurred.");
    case WaveErr::BadDeviceId: return QStringLiteral("The device number is out of range.");
    case WaveErr::Allocated: return QStringLiteral("The device is already in use.");
    case WaveErr::InvalidHandle: return QStringLiteral("The device handle is not open.");
    case WaveErr::NoDriver: return QStringLiteral("No sound system is available for the device.");
    case WaveErr::NoMemory: return QStringLiteral("There is not enough memory.");
    case WaveErr::InvalidParameter: return QStringLiteral("A parameter is not valid.");
    case WaveErr::BadFormat:
        return QStringLiteral("The device cannot record in the requested format.");
    case WaveErr::StillPlaying: return QStringLiteral("The buffer is still in the queue.");
    case WaveErr::Unprepared: return QStringLiteral("The buffer has not been prepared.");
    // A code without a text of its own keeps its number, so 99 reads "Undefined sound error 99."
    default: return QStringLiteral("Undefined sound error %1.").arg(code);
    }
}

// --- Devices ---------------------------------------------------------------

WaveInDevices::WaveInDevices(AudioDevices &devices, WaveInClock &clock)
    : m_devices(devices)
    , m_clock(clock)
    , m_loopback(std::make_unique<LoopbackLine>())
{}

WaveInDevices::~WaveInDevices() = default;

QStringList WaveInDevices::names() const
{
    return m_devices.inputNames();
}

QStringList WaveInDevices::outputNames() const
{
    return m_devices.outputNames();
}

void WaveInDevices::setRefuseOutputOpen(int device, int code)
{
    // Unlike the input settings below, this is stored for whatever number is given, with no check
    // that such a device exists.
    std::lock_guard lock(m_mutex);
    m_refuseOutput[device] = code;
}

int WaveInDevices::addVirtualDevice(const QString &name)
{
    // The audio layer picks the number, which then keys the settings kept here; a negative one
    // means the device was not added, and nothing is stored.
    const int number = m_devices.addVirtualDevice(name).input;
    if (number < 0)
        return -1;
    auto device = std::make_unique<Virtual>();
    device->name = name;
    // What follows the prefix in the name is the path of the file to play as input.
    if (name.startsWith(kFilePrefix))
        device->file = std::make_unique<FileInputState>(name.mid(kFilePrefix.size()));
    std::lock_guard lock(m_mutex);
    m_virtual[number] = std::move(device);
    return number;
}

// The callers hold m_mutex, which guards the map. Null means the number has no entry here, as for
// a sound card.
WaveInDevices::Virtual *WaveInDevices::virtualDevice(int device)
{
    const auto found = m_virtual.find(device);
    return found == m_virtual.end() ? nullptr : found->second.get();
}

void WaveInDevices::setStallAfterBuffers(int device, int buffers)
{
    std::lock_guard lock(m_mutex);
    if (Virtual *v = virtualDevice(device))
        v->stallAfterBuffers = buffers;
}

void WaveInDevices::setRefuseOpen(int device, int code)
{
    std::lock_guard lock(m_mutex);
    // Stays in force for every later opening until it is set back to 0. A number without an entry
    // is ignored.
    if (Virtual *v = virtualDevice(device))
        v->refuseCode = code;
}

bool WaveInDevices::inputEnded(int device) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_virtual.find(device);
    // False for a sound card or a virtual device without a file, as neither has an end to reach.
    return found != m_virtual.end() && found->second->file && found->second->file->ended();
}

std::unique_ptr<WaveInSource> WaveInDevices::makeSource(int device, int rateHz, int channels,
                                                        int *error)
{
    // A device number is an index into this list, so the name found there decides which kind of
    // source is made.
    const QStringList all = names();
    if (device < 0 || device >= all.size()) {
        *error = WaveErr::BadDeviceId;
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    Virtual *v = virtualDevice(device);
    if (!v) {
        if (all.at(device).startsWith(kFilePrefix) || all.at(device) == kLoopbackName) {
            // Added to the audio layer by someone else: ours from now on.
            auto added = std::make_unique<Virtual>();
            added->name = all.at(device);
            if (added->name.startsWith(kFilePrefix))
                added->file = std::make_unique<FileInputState>(added->name.mid(kFilePrefix.size()));
            v = added.get();
            m_virtual[device] = std::move(added);
        } else {
            return makeSoundCardSource(all.at(device), rateHz, channels, error);
        }
    }
    // The refusal is checked before the file is prepared and before the stall setting is used up,
    // so a refused opening leaves that setting for the next one.
    if (v->refuseCode != 0) {
        *error = v->refuseCode;
        return nullptr;
    }
    if (v->file) {
        *error = v->file->prepare(rateHz, channels);
        if (*error != WaveErr::NoError)
            return nullptr;
    }
    *error = WaveErr::NoError;
    const int stall = v->stallAfterBuffers;
    v->stallAfterBuffers = -1; // the fault lasts for this opening only
    return makeVirtualSource(*v, channels, stall, m_loopback.get(), rateHz);
}

// --- One handle --------------------------------------------------------------

WaveIn::WaveIn(WaveInDevices &devices)
    : m_devices(devices)
{}

WaveIn::~WaveIn()
{
    // reset() has to come first, because close() refuses with StillPlaying while headers are
    // queued.
    if (isOpen()) {
        reset();
        close();
    }
}

bool WaveIn::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

int WaveIn::open(int device, int sampleRateHz, int channels, WaveInCallback callback)
{
    if (isOpen())
        return WaveErr::Allocated;
    // run() divides by both the channel count and the rate, so zero must not get past this point.
    if (channels < 1 || channels > 2 || sampleRateHz <= 0)
        return WaveErr::BadFormat;
    int error = WaveErr::NoError;
    std::unique_ptr<WaveInSource> source = m_devices.makeSource(device, sampleRateHz, channels,
                                                                &error);
    // A source that fails without giving a code is still reported as an error, never as NoError.
    if (!source)
        return error == WaveErr::NoError ? WaveErr::Error : error;
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard lock(m_mutex);
        m_source = std::move(source);
        m_callback = std::move(callback);
        m_device = device;
        m_channels = channels;
        m_rateHz = sampleRateHz;
        m_queue.clear();
        m_command = Command::None;
        m_running = false;
        m_open = true;
        m_wake = false;
    }
    // Made on the opening thread, then moved into the recording thread and bound there before
    // run() first uses the clock.
    ClockParticipation part(m_devices.clock());
    m_thread = std::thread([this, part = std::move(part)]() mutable {
        part.bind();
        run();
    });
    return WaveErr::NoError;
}

int WaveIn::prepareHeader(WaveInHeader &header)
{
    if (!isOpen())
        return WaveErr::InvalidHandle;
    if (!header.data || header.bufferLength == 0)
        return WaveErr::InvalidParameter;
    header.flags |= WaveHdr::Prepared;
    return WaveErr::NoError;
}

int WaveIn::unprepareHeader(WaveInHeader &header)
{
    if (!isOpen())
        return WaveErr::InvalidHandle;
    // A queued header still belongs to the recording thread; it can be unprepared once it has been
    // delivered or reset.
    if (header.flags.load() & WaveHdr::InQueue)
        return WaveErr::StillPlaying;
    header.flags &= ~WaveHdr::Prepared;
    return WaveErr::NoError;
}

int WaveIn::addBuffer(WaveInHeader &header)
{
    std::lock_guard lock(m_mutex);
    if (!m_open)
        return WaveErr::InvalidHandle;
    const std::uint32_t flags = header.flags.load();
    if (!(flags & WaveHdr::Prepared))
        return WaveErr::Unprepared;
    if (flags & WaveHdr::InQueue)
        return WaveErr::StillPlaying;
    header.bytesRecorded = 0;
    // Prepared survives, so a header that came back as Prepared and Done can be queued again
    // without preparing it anew. The queue keeps a bare pointer, so header and data must outlive
    // their stay in it.
    header.flags = (flags | WaveHdr::InQueue) & ~WaveHdr::Done;
    m_queue.push_back(&header);
    return WaveErr::NoError;
}

int WaveIn::start()
{
    return command(Command::Start);
}

int WaveIn::stop()
{
    return command(Command::Stop);
}

int WaveIn::reset()
{
    return command(Command::Reset);
}

int WaveIn::close()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return WaveErr::InvalidHandle;
        if (!m_queue.empty())
            return WaveErr::StillPlaying;
    }
    // The thread sends the Close message after it has acknowledged this command, so the join is
    // what ensures that the callback is finished when close() returns. The source is destroyed
    // after that, when the thread no longer uses it.
    const int result = command(Command::Close);
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    m_source.reset();
    m_open = false;
    return result;
}

// Hands one command to the recording thread and blocks until it is done. It must not be called
// from the callback: that runs on the same thread, which would then wait for itself.
int WaveIn::command(Command c)
{
    std::unique_lock lock(m_mutex);
    if (!m_open)
        return WaveErr::InvalidHandle;
    m_command = c;
    m_commandDone = false;
    m_wake = true;
    WaveInSource *source = m_source.get();
    lock.unlock();
    // The thread may be asleep on the clock or inside a read of the source, so both are woken. The
    // lock is released first, since the thread needs it to fetch the command.
    m_devices.clock().interrupt();
    source->wake();
    lock.lock();
    m_done.wait(lock, [this] { return m_commandDone; });
    return WaveErr::NoError;
}

void WaveIn::deliver(WaveInHeader *header)
{
    // The flags change before the callback runs, so the callback can pass the same header straight
    // back to addBuffer().
    header->flags = (header->flags.load() & ~WaveHdr::InQueue) | WaveHdr::Done;
    m_callback(WaveInMessage::Data, header);
}

void WaveIn::run()
{
    WaveInClock &clock = m_devices.clock();
    m_callback(WaveInMessage::Open, nullptr);
    const bool paced = m_source->paced();
    std::int64_t lastDeliveryNs = 0;
    std::vector<std::int16_t> scratch;

    for (;;) {
        Command c = Command::None;
        {
            std::lock_guard lock(m_mutex);
            std::swap(c, m_command);
            if (c != Command::None)
                m_wake = false;
        }
        if (c != Command::None) {
            std::vector<WaveInHeader *> returned;
            if (c == Command::Start) {
                m_running = true;
                m_source->start();
                // Pacing counts from here, so the first buffer falls due one buffer's length after
                // the start.
                lastDeliveryNs = clock.nowNs();
            } else if (c != Command::Close) {
                if (m_running)
                    m_source->stop();
                m_running = false;
                // Stop leaves the queue as it is for a later start; Reset also empties it. The
                // headers are copied out under the lock and delivered without it, because a
                // callback may call addBuffer(), which takes the same lock.
                if (c == Command::Reset) {
                    std::lock_guard lock(m_mutex);
                    returned.assign(m_queue.begin(), m_queue.end());
                    m_queue.clear();
                }
            }
            for (WaveInHeader *header : returned)
                deliver(header);
            {
                std::lock_guard lock(m_mutex);
                // Set after the deliveries, so when reset() returns, the headers it took have
                // already been through the callback, with bytesRecorded 0.
                m_commandDone = true;
            }
            m_done.notify_all();
            if (c == Command::Close)
                break;
            continue;
        }
        if (!m_running) {
            // Idle until a command comes; m_wake makes the sleep end.
            clock.sleepUntilNs(WaveInClock::kForever, &m_wake);
            continue;
        }

        WaveInHeader *header = nullptr;
        std::uint32_t bytes = kDefaultBufferBytes;
        {
            std::lock_guard lock(m_mutex);
            if (!m_queue.empty())
                bytes = m_queue.front()->bufferLength;
        }
        const int frames = int(bytes / (2u * std::uint32_t(m_channels)));
        if (paced) {
            // A sample takes 2 bytes, so 1600 bytes of mono are 800 frames, due 100 ms after the
            // last delivery at 8000 Hz.
            const std::int64_t due = lastDeliveryNs + std::int64_t(frames) * 1000000000 / m_rateHz;
            if (!clock.sleepUntilNs(due, &m_wake))
                continue;
            // Moves on by the due time rather than the present time, so waking late does not add
            // up over many buffers.
            lastDeliveryNs = due;
        }
        // A stalled paced source keeps its timing but delivers nothing; queued headers stay queued
        // until a reset.
        if (m_source->stalled())
            continue;
        {
            std::lock_guard lock(m_mutex);
            if (!m_queue.empty()) {
                header = m_queue.front();
                m_queue.pop_front();
            }
        }
        if (!header) {
            // No buffer to record into: the samples are lost, as on a card.
            scratch.resize(std::size_t(frames) * m_channels);
            m_source->read(scratch.data(), frames, m_wake);
            continue;
        }
        if (!m_source->read(header->data, frames, m_wake)) {
            std::lock_guard lock(m_mutex);
            // An unfinished read puts the header back at the front, which keeps the order of the
            // queue and lets a reset return it.
            m_queue.push_front(header);
            continue;
        }
        m_source->countBuffer();
        header->bytesRecorded = std::uint32_t(frames) * 2u * std::uint32_t(m_channels);
        deliver(header);
    }
    m_callback(WaveInMessage::Close, nullptr);
}

} // namespace platform
