/*
 * Implements the engine's call surface: starting and stopping the run, tuning receive channels,
 * reading results back, feeding the transmitter and switching the PTT lines. The calls do no
 * signal processing; they check arguments, then leave values where the worker thread picks them
 * up. Receive settings and states share m_rxMutex, spectrum data has m_spectrumMutex, transmit
 * commands and the CW ID text go under m_commandMutex, and single numbers travel as atomics.
 * Channel calls need a started run, because the channel count given at the start bounds them.
 * Transmit commands given outside a run are dropped, while port, frequency and clock settings are
 * kept.
 */
#include "pskengine/SoundCardEngine.h"

#include "platform/AudioDevices.h"
#include "platform/SampleClock.h"
#include "pskengine/EngineMessages.h"
#include "pskengine/MessageSink.h"
#include "pskengine/PttLine.h"
#include "pskengine/SpectrumPeaks.h"
#include "pskengine/Transmitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>

namespace pskengine {

namespace {

// Beyond a tenth the card is not off, it is something else.
constexpr int kMaxClockPpm = 100000;
// Longer CW ID texts are cut to this many bytes, not refused.
constexpr int kMaxCwIdBytes = 255;

qint32 startErrorOf(platform::AudioError error)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new AudioError. Other, and any value outside the enum, ends up as Unknown below the
    // switch.
    switch (error) {
    case platform::AudioError::None:
        return StartError::None;
    case platform::AudioError::DeviceAbsent:
        return StartError::NoDevice;
    case platform::AudioError::DeviceBusy:
        return StartError::Busy;
    case platform::AudioError::NoUsableFormat:
        return StartError::NoFormat;
    case platform::AudioError::OutOfMemory:
        return StartError::OutOfMemory;
    case platform::AudioError::Other:
        break;
    }
    return StartError::Unknown;
}

// A receiver takes any code that parses as a mode, except the tune variants.
bool isReceiveCode(qint32 code)
{
    const auto mode = common::PskModeCode::parse(code);
    return mode && !mode->tune();
}

} // namespace

SoundCardEngine::SoundCardEngine(const EngineServices &services)
    : m_services(services)
{
}

SoundCardEngine::~SoundCardEngine()
{
    // Stopping joins the worker before the members go away; destroying a std::thread that is still
    // joinable would end the program. The port is closed afterwards, once nothing keys it any
    // more.
    fnStopSoundCard();
    fnSetComPort(0, 0);
}

qint32 SoundCardEngine::fnStartRXTXSoundCard(qint32 window, qint32 inputCard, qint32 outputCard,
                                             qint32 channels)
{
    if (channels < 1 || channels > kMaxChannels)
        return kBadArgument;
    // A second start during a run changes nothing, not even the channel count; the caller has to
    // stop first.
    if (m_started)
        return StartError::Busy;
    if (!m_services.devices || !m_services.clock || !m_services.sink)
        return StartError::Unknown;
    try {
        platform::AudioError error = platform::AudioError::None;
        m_duplex = m_services.devices->openDuplex(inputCard, outputCard, {kRateHz, kBlockSamples},
                                                  *m_services.clock, &error);
        if (!m_duplex)
            return startErrorOf(error);
        // Everything the worker reads is reset before the thread exists, so a new run sees no
        // channel, level or rewind request left from the last one.
        m_channelCount = channels;
        {
            std::lock_guard lock(m_rxMutex);
            m_channels.fill(ReceiveChannel{});
            m_rxStates.fill(ReceiveState{});
        }
        {
            std::lock_guard lock(m_spectrumMutex);
            // With no levels stored, a peak search before the first spectrum has nothing from the
            // previous run to find.
            m_levelsDb.clear();
        }
        // The previous stop left this flag true; a worker started without clearing it would be
        // told to quit at once.
        m_stop.store(false);
        m_rewindRequest.store(0);
        // A file's first sample waits for a receiver, so that decoding a
        // file gives the same text however busy the machine is.
        m_duplex->holdInput(true);
        m_services.sink->beginRun(window);
        m_worker = std::thread(&SoundCardEngine::runWorker, this);
    } catch (const std::bad_alloc &) {
        m_duplex.reset();
        // m_started is still false here, so the failed start can simply be tried again.
        return StartError::OutOfMemory;
    } catch (const std::system_error &) {
        // std::thread throws system_error when no thread can be created. By then beginRun has
        // already been called, so endRun closes the run again.
        m_duplex.reset();
        m_services.sink->endRun();
        return StartError::Unknown;
    }
    m_started = true;
    return StartError::None;
}

qint32 SoundCardEngine::fnStopSoundCard()
{
    if (!m_started)
        return 0;
    // The order matters. The flag is set before the interrupt, so a worker woken by it finds the
    // flag. The join comes before the duplex is freed, as the worker uses it. PTT is dropped after
    // the join, when the worker can no longer key it again.
    m_stop.store(true);
    m_duplex->interrupt();
    m_worker.join();
    m_duplex.reset();
    keyPtt(false);
    m_services.sink->endRun();
    {
        std::lock_guard lock(m_commandMutex);
        // Commands the worker never took must not start a transmission in the next run.
        m_commands.clear();
    }
    m_started = false;
    m_channelCount = 0;
    return 0;
}

bool SoundCardEngine::inputEnded() const
{
    return m_duplex && m_duplex->inputEnded();
}

bool SoundCardEngine::validChannel(qint32 channel) const
{
    // Stopping sets the count back to 0, which makes this refuse every channel. With a count of
    // 50, channels 0 to 49 pass.
    return channel >= 0 && channel < std::min(m_channelCount, kMaxChannels);
}

SoundCardEngine::ReceiveChannel SoundCardEngine::receiveChannel(int channel) const
{
    // Returns a copy taken under the lock, so the caller gets one consistent set of values. A
    // channel out of range gives the default settings, which are disabled.
    std::lock_guard lock(m_rxMutex);
    return channel >= 0 && channel < kMaxChannels ? m_channels[static_cast<size_t>(channel)]
                                                  : ReceiveChannel{};
}

qint32 SoundCardEngine::fnEnableRXChannel(qint32 channel, qint32 on)
{
    if (!validChannel(channel))
        return kBadArgument;
    {
        std::lock_guard lock(m_rxMutex);
        // Any nonzero value enables. Disabling keeps the other settings, so the channel can be
        // enabled again without being tuned anew.
        m_channels[static_cast<size_t>(channel)].enabled = on != 0;
    }
    // After the store: the first block the input gives finds the channel on.
    if (on != 0)
        m_duplex->holdInput(false);
    return 0;
}

qint32 SoundCardEngine::fnSetRXFrequency(qint32 frequencyHz, qint32 searchRangeHz, qint32 channel)
{
    if (!validChannel(channel))
        return kBadArgument;
    std::lock_guard lock(m_rxMutex);
    ReceiveChannel &stored = m_channels[static_cast<size_t>(channel)];
    stored.frequencyHz = frequencyHz;
    stored.searchRangeHz = searchRangeHz;
    // The serial makes a retune visible even when the frequency is the same as before, for example
    // to bring a channel that has drifted back to its anchor.
    ++stored.tuneSerial;
    // The published state is moved too, so fnGetRXFrequency returns the new value at once and not
    // only after the next block.
    m_rxStates[static_cast<size_t>(channel)].frequencyHz = frequencyHz;
    return 0;
}

qint32 SoundCardEngine::fnGetRXFrequency(qint32 channel)
{
    if (!validChannel(channel))
        return kBadArgument;
    std::lock_guard lock(m_rxMutex);
    // Rounds to the nearest whole hertz: a tracked 1519.7 is reported as 1520.
    return static_cast<qint32>(std::nearbyint(m_rxStates[static_cast<size_t>(channel)].frequencyHz));
}

qint32 SoundCardEngine::fnSetRXPSKMode(qint32 code, qint32 channel)
{
    if (!validChannel(channel) || !isReceiveCode(code))
        return kBadArgument;
    std::lock_guard lock(m_rxMutex);
    m_channels[static_cast<size_t>(channel)].code = code;
    return 0;
}

qint32 SoundCardEngine::fnSetAFCLimit(qint32 limitHz, qint32 channel)
{
    if (!validChannel(channel))
        return kBadArgument;
    std::lock_guard lock(m_rxMutex);
    m_channels[static_cast<size_t>(channel)].afcLimitHz = limitHz;
    return 0;
}

qint32 SoundCardEngine::fnSetSquelchThreshold(qint32 threshold, qint32 speed, qint32 channel)
{
    if (!validChannel(channel))
        return kBadArgument;
    std::lock_guard lock(m_rxMutex);
    ReceiveChannel &stored = m_channels[static_cast<size_t>(channel)];
    stored.squelchThreshold = threshold;
    stored.squelchSpeed = speed;
    return 0;
}

qint32 SoundCardEngine::fnGetSignalLevel(qint32 channel)
{
    if (!validChannel(channel))
        return kBadArgument;
    std::lock_guard lock(m_rxMutex);
    // A disabled channel reads 0, whatever level it last published.
    return m_channels[static_cast<size_t>(channel)].enabled
               ? m_rxStates[static_cast<size_t>(channel)].level
               : 0;
}

qint32 SoundCardEngine::fnGetVectorData(qint32 *pairs, qint32 channel)
{
    // The caller's buffer must hold 16 values, that is 8 pairs; the length cannot be checked here.
    // A disabled channel fills it with zeros.
    if (!pairs || !validChannel(channel))
        return kBadArgument;
    std::lock_guard lock(m_rxMutex);
    if (!m_channels[static_cast<size_t>(channel)].enabled) {
        std::fill_n(pairs, 16, 0);
        return 0;
    }
    const auto &vector = m_rxStates[static_cast<size_t>(channel)].vector;
    std::copy(vector.begin(), vector.end(), pairs);
    return 0;
}

qint32 SoundCardEngine::fnGetClosestPeak(qint32 fromHz, qint32 limitHz)
{
    // The levels are copied under the lock and searched outside it, so the search does not hold up
    // the worker when it publishes a spectrum.
    std::vector<double> levels;
    {
        std::lock_guard lock(m_spectrumMutex);
        levels = m_levelsDb;
    }
    return SpectrumPeaks::closestPeakHz(levels, fromHz, limitHz);
}

qint32 SoundCardEngine::fnRewindInput(qint32 seconds)
{
    if (seconds <= 0)
        return kBadArgument;
    m_rewindSeconds = seconds;
    // The atomic is the request itself, where 0 means none, which is why 0 and negative values are
    // refused above. A newer request overwrites one not yet taken.
    m_rewindRequest.store(seconds);
    return 0;
}

qint32 SoundCardEngine::fnSetFFTMode(qint32 averaging, qint32 gainTimes64, qint32 clipping)
{
    // Values out of range are raised to the lowest usable one instead of being refused: an
    // averaging of 0 becomes 1, a negative gain becomes 0.
    m_fftAveraging.store(std::max(1, averaging));
    m_fftGain.store(std::max(0, gainTimes64));
    m_fftClipping.store(std::max(0, clipping));
    return 0;
}

// Both ends are inclusive: first 0 and last 1023 copy all 1024 bins, and first equal to last
// copies one. The result is the number of overloads since the previous call, because reading it
// sets the counter back to 0.
qint32 SoundCardEngine::fnGetFFTData(qint32 *bins, qint32 first, qint32 last)
{
    if (!bins || first > last || first < 0 || last > 1023)
        return kBadArgument;
    {
        std::lock_guard lock(m_spectrumMutex);
        std::copy(m_spectrum.begin() + first, m_spectrum.begin() + last + 1, bins);
    }
    return m_overloads.exchange(0);
}

void SoundCardEngine::queue(Command command)
{
    if (!m_started)
        return; // nothing is transmitting or starting
    std::lock_guard lock(m_commandMutex);
    m_commands.push_back(command);
}

qint32 SoundCardEngine::fnStartTX(qint32 code)
{
    if (!isTransmitCode(code))
        return kBadArgument;
    // The return value only says that the code was valid. Without a run the command is dropped and
    // the result is still 0.
    queue({Command::Kind::Start, code});
    return 0;
}

qint32 SoundCardEngine::fnStopTX()
{
    // Goes through the same queue as the characters, so it takes its place behind those already
    // sent.
    queue({Command::Kind::AutoStop});
    return 0;
}

qint32 SoundCardEngine::fnAbortTX()
{
    queue({Command::Kind::Abort});
    return 0;
}

qint32 SoundCardEngine::fnClearTXBuffer()
{
    queue({Command::Kind::Clear});
    return 0;
}

qint32 SoundCardEngine::fnSendTXCharacter(qint32 code, qint32 control)
{
    // Control 0 sends a byte as text and control 1 gives an order: (65, 0) queues an 'A', (1, 1)
    // does the same as fnStopTX, (2, 1) asks for the CW ID, and (256, 0) or (3, 1) is refused.
    if (control == 0 && code >= 0 && code <= 255)
        queue({Command::Kind::Character, code});
    else if (control == 1 && code == 1)
        queue({Command::Kind::AutoStop});
    else if (control == 1 && code == 2)
        queue({Command::Kind::CwId});
    else
        return kBadArgument;
    return 0;
}

qint32 SoundCardEngine::fnSetTXFrequency(qint32 frequencyHz)
{
    // 4000 Hz is half the 8000 Hz sample rate, the limit of what the samples can carry; 3999 is
    // the highest value accepted.
    if (frequencyHz <= 0 || frequencyHz >= 4000)
        return kBadArgument;
    m_txFrequencyHz.store(frequencyHz);
    return 0;
}

qint32 SoundCardEngine::fnSetCWIDString(const char *text)
{
    if (!text)
        return kBadArgument;
    // strnlen reads no further than the limit, so a longer text is cut there.
    const size_t length = strnlen(text, kMaxCwIdBytes);
    std::lock_guard lock(m_commandMutex);
    m_cwIdText.assign(text, length);
    m_cwIdChanged = true;
    return 0;
}

qint32 SoundCardEngine::fnSetCWIDSpeed(qint32 speed)
{
    if (speed < 1 || speed > 4)
        return kBadArgument;
    // The speed is stored before the flag is raised under the lock, so a thread that sees the flag
    // there also sees the new speed.
    m_cwIdSpeed.store(speed);
    std::lock_guard lock(m_commandMutex);
    m_cwIdChanged = true;
    return 0;
}

qint32 SoundCardEngine::fnSetClockErrorAdjustment(qint32 ppm)
{
    if (ppm <= -kMaxClockPpm || ppm >= kMaxClockPpm)
        return kBadArgument;
    m_clockPpm.store(ppm);
    return 0;
}

qint32 SoundCardEngine::fnGetDLLVersion()
{
    constexpr qint32 kOurs = MORVANE_VERSION_MAJOR * 100 + MORVANE_VERSION_MINOR;
    // Reports at least 106: version 1.4 gives 104 and is raised to 106, while 1.7 gives 107.
    return std::max<qint32>(kOurs, 106);
}

qint32 SoundCardEngine::fnSetComPort(qint32 port, qint32 mode)
{
    // Callers read any nonzero result as an open port, so a bad argument is 0.
    if (port < 0 || mode < 0 || mode > static_cast<qint32>(common::PttMethod::RTSAndDTR))
        return 0;
    PttLine *line = m_services.ptt;
    std::lock_guard lock(m_pttMutex);
    if (!line)
        return 0;
    // Port 0 or mode 0 releases the port. Both lines are dropped before closing, so the
    // transmitter is not left keyed.
    if (port == 0 || mode == 0) {
        if (line->isOpen()) {
            line->setLines(false, false);
            line->close();
        }
        m_pttPort = 0;
        m_pttMode = common::PttMethod::None;
        return 0;
    }
    // Asking again for the port already open skips the reopening and only changes the mode.
    // Another port closes the old one first, and if the new one fails to open, neither is left in
    // use.
    if (!line->isOpen() || port != m_pttPort) {
        if (line->isOpen()) {
            line->setLines(false, false);
            line->close();
        }
        m_pttPort = 0;
        m_pttMode = common::PttMethod::None;
        if (!line->open(port))
            return 0;
        m_pttPort = port;
    }
    m_pttMode = static_cast<common::PttMethod>(mode);
    // Puts the new mode into effect at once, also in the middle of a transmission, since m_keyed
    // is kept even while no port is open.
    applyPttLinesLocked();
    return 1;
}

void SoundCardEngine::keyPtt(bool on)
{
    std::lock_guard lock(m_pttMutex);
    // Repeated calls with the same state do not touch the port.
    if (m_keyed == on)
        return;
    m_keyed = on;
    applyPttLinesLocked();
}

// The caller must hold m_pttMutex. It is not locked here, because a std::mutex cannot be taken
// twice by one thread.
void SoundCardEngine::applyPttLinesLocked()
{
    PttLine *line = m_services.ptt;
    if (line && line->isOpen())
        line->setLines(m_keyed && common::keysRts(m_pttMode),
                       m_keyed && common::keysDtr(m_pttMode));
}

} // namespace pskengine
