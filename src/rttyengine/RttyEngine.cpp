/*
 * Serves one host with an RTTY modem: commands arrive as window messages, EngineCommands-style
 * dispatch turns each into reports and actions, and the actions reach the transmitter, receiver,
 * port and sound devices. Sound runs on a worker thread that lives from openAudio to closeAudio.
 * The engine's thread hands it transmit commands and receiver settings under m_queueMutex, and the
 * worker alone drives the transmitter while it runs. Both threads send their news through
 * report(). start() must succeed before commands can be served, and end() takes everything down
 * once.
 */
#include "rttyengine/RttyEngine.h"

#include "platform/SampleClock.h"
#include "platform/SharedMemory.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QtDebug>

#include <optional>

namespace rttyengine {

namespace {

// Exactly eight digits of either case, with no prefix, sign or space: "000A01F4" gives 0xA01F4,
// which is 655860. Other lengths and other characters give nullopt.
std::optional<quint32> eightHexDigits(const QString &text)
{
    if (text.size() != 8)
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : text) {
        // A character outside ASCII becomes -1, matches no range below and so fails the whole
        // text.
        const int digit = c.unicode() < 0x80 ? QChar(c).toLatin1() : -1;
        int v = -1;
        if (digit >= '0' && digit <= '9')
            v = digit - '0';
        else if (digit >= 'A' && digit <= 'F')
            v = digit - 'A' + 10;
        else if (digit >= 'a' && digit <= 'f')
            v = digit - 'a' + 10;
        if (v < 0)
            return std::nullopt;
        // Four bits per digit: eight digits just fill the 32 bits, so the length check above also
        // rules out overflow.
        value = value << 4 | quint32(v);
    }
    return value;
}

} // namespace

// Accepts "-h 000A01F4" and "-h000A01F4" alike and skips four switches without using them. An
// unknown argument, a zero handle or a second -h refuses the whole line; a line with no -h also
// gives nullopt.
std::optional<quint32> parseEngineCommandLine(const QStringList &arguments)
{
    std::optional<quint32> host;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        std::optional<quint32> value;
        if (a == QLatin1String("-t") || a == QLatin1String("-a") || a == QLatin1String("-m")
            || a == QLatin1String("-r"))
            continue;
        // The ++i consumes the digits too. A lone "-h" at the end matches neither form, leaves
        // value empty and is refused.
        if (a == QLatin1String("-h") && i + 1 < arguments.size())
            value = eightHexDigits(arguments[++i]);
        else if (a.startsWith(QLatin1String("-h")) && a.size() == 10)
            value = eightHexDigits(a.mid(2));
        if (!value || *value == 0 || host)
            return std::nullopt;
        host = value;
    }
    return host;
}

// Loads the settings and prepares the poster and the timer; the shared block, window, port and
// sound wait for start().
RttyEngine::RttyEngine(quint32 host, EngineEnvironment environment)
    : m_host(host)
    , m_environment(std::move(environment))
    , m_settings(EngineSettings::load(m_environment.iniPath))
    , m_commands(m_settings.tones, m_settings.soundStereo)
    , m_profiles(m_environment.profilesPath)
{
    // TakeHost may later point m_hostWindow at another window. m_host stays as given: it names the
    // shared block and is the window whose life is watched.
    m_hostWindow = static_cast<platform::WindowHandle>(host);
    m_hostLocal = platform::windowMessages().window(m_hostWindow) != nullptr;
    m_poster = std::make_unique<ReportPoster>(
        [this](int code, qint32 value) {
            // Runs on the poster's thread while take() may change the window, so it is loaded once
            // and that one value is both tested and used.
            const platform::WindowHandle window = m_hostWindow.load();
            // No window to tell: nothing to try again.
            return window == 0
                || platform::windowMessages().post(
                    window, {platform::registerMessage(kMessageName), code, value});
        },
        [this] {
            return platform::windowMessages().isWindow(
                static_cast<platform::WindowHandle>(m_host));
        },
        Report::MMTTY_LEVEL);
    m_transmitter.setLevel(m_settings.txLevel);
    m_hostCheck.setInterval(m_environment.hostCheckMs);
    connect(&m_hostCheck, &QTimer::timeout, this, &RttyEngine::checkHost);
}

RttyEngine::~RttyEngine()
{
    // The worker uses this object's members, so it must be joined before any of them goes. After
    // end() this returns at once, as m_duplex is already null.
    closeAudio();
    closePort();
    if (m_handle != 0)
        platform::windowMessages().unregisterWindow(m_handle);
}

// Fails only when the host's shared block can't be opened, and then before a window is registered
// or a device opened. The block comes first because the title, version and profile names below all
// need it.
bool RttyEngine::start(QString *error)
{
    m_block = platform::SharedMemory::open(kBlockName, m_host, Block::kBytes);
    if (!m_block) {
        if (error)
            *error = QStringLiteral("no shared block of host %1")
                         .arg(m_host, 8, 16, QLatin1Char('0'))
                         .toUpper();
        return false;
    }
    unsigned char *block = m_block->data();
    m_handle = platform::windowMessages().registerEndpoint(this);
    platform::windowMessages().registerTitle(m_handle, readTitle(block));
    writeText(block, Block::Version, Block::VersionBytes, kVersion);
    writeProfileNames();
    // What the setup dialog saved last time.
    const EngineSetup saved = EngineSetup::load(m_environment.iniPath);
    m_commands.parameters() = saved.applied(m_commands.parameters());
    // The setup keeps stop bits in tenths: 15 becomes 1.5. Calling the transmitter directly is
    // allowed here because no worker runs yet.
    m_transmitter.setStopBits(saved.stopBits / 10.0);
    // No worker runs yet, so these commands wait in m_queue and are applied on its first pass,
    // before it generates any sound.
    pushTones();
    openPort();
    openAudio();
    report(Report::MMTTY_HANDLE, m_handle);
    // The host's first parameter request went out before it knew this
    // window; the parameters follow the handle, so that its first switch
    // report, which loads the host's own settings, always comes.
    for (const auto &[code, value] :
         m_commands.dispatch(Command::RXM_REQUEST_PARAMETERS, 0).reports)
        report(code, value);
    m_hostCheck.start();
    return true;
}

// Reached by the Exit command or when the host's window disappears. m_ended makes a second call do
// nothing and makes event() ignore messages that are still on their way.
void RttyEngine::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_hostCheck.stop();
    // Must precede closeAudio: only a running worker can play the fade that ends a transmission
    // without a click.
    rampDown();
    // May still unkey a transmission and report it, so it comes before the port closes and before
    // the final flush.
    closeAudio();
    closePort();
    platform::windowMessages().unregisterWindow(m_handle);
    m_handle = 0;
    // The receiver was given a raw pointer into this block; closeAudio has destroyed it by now.
    m_block.reset();
    // The last reports (the transmitter off) reach a host still reading.
    constexpr auto kLastReports = std::chrono::seconds(2);
    m_poster->flush(kLastReports);
    if (onFinished)
        onFinished(0);
}

// Window messages count as handled even when they are ignored, for instance another registered
// message or one after end(); other events go to QObject.
bool RttyEngine::event(QEvent *event)
{
    if (event->type() != platform::WindowMessageEvent::eventType())
        return QObject::event(event);
    const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
    if (m.message == platform::registerMessage(kMessageName) && !m_ended)
        take(m.wParam, m.lParam);
    else if (m.message == platform::kShowWindowMessage && m_face && !m_ended)
        m_face->showCommand(m.wParam);
    return true;
}

// Sends the reports of a command before carrying out its actions, in the order dispatch gave them.
void RttyEngine::take(int code, qint32 value)
{
    const EngineOutcome outcome = m_commands.dispatch(code, value);
    for (const auto &[report, reportValue] : outcome.reports)
        this->report(report, reportValue);
    for (const auto &[action, v] : outcome.actions) {
        switch (action) {
        case EngineAction::TakeHost:
            m_hostWindow = v;
            // Worked out again, because the new window may be in another process than the old one,
            // and report() picks its route by this.
            m_hostLocal = platform::windowMessages().window(v) != nullptr;
            break;
        case EngineAction::Exit:
            end();
            // Leaves the remaining actions undone: sound, port and block are gone after end().
            return;
        case EngineAction::Transmit:
        case EngineAction::StopWhenEmpty:
        case EngineAction::Abort:
        case EngineAction::ClearBuffer:
        case EngineAction::QueueCharacter:
            // With m_tiny set, keying commands go to it and never enter the worker's queue.
            if (m_tiny)
                tinyFsk(action, v);
            else
                pushTx({action, v});
            break;
        case EngineAction::TonesChanged:
        case EngineAction::SwitchChanged:
            // A switch change comes here too, since the Net and Reverse bits decide which tones
            // are sent.
            pushTones();
            break;
        case EngineAction::ReceiverChanged:
            pushReceiver();
            break;
        case EngineAction::SoundSourceChanged:
            // The channel is chosen where the devices open.
            if (!m_suspended && m_duplex) {
                // Reopening builds a new receiver and worker. When nothing is open there is
                // nothing to do, as openAudio reads the source itself.
                closeAudio();
                openAudio();
            }
            break;
        case EngineAction::ReopenPort:
            // While suspended the port is closed already, and Resume will open it.
            if (!m_suspended) {
                closePort();
                openPort();
            }
            break;
        case EngineAction::Suspend:
            if (!m_suspended) {
                closeAudio();
                closePort();
                // Keeps a repeated Suspend or an unmatched Resume from acting. Transmit commands
                // arriving meanwhile stay in m_queue until a worker runs again.
                m_suspended = true;
            }
            break;
        case EngineAction::Resume:
            if (m_suspended) {
                m_suspended = false;
                openPort();
                openAudio();
            }
            break;
        case EngineAction::LoadProfile:
            loadProfile(v);
            break;
        case EngineAction::StoreProfile:
            storeProfile(v);
            break;
        case EngineAction::ShowSetup:
            if (m_face)
                m_face->openSetup();
            else
                qInfo("RTTY engine: no display for the setup dialog");
            break;
        case EngineAction::DisplayChanged:
            if (m_face)
                m_face->displayWord(v);
            break;
        case EngineAction::Log:
            qInfo("RTTY engine: command %d with %d taken no further", code, value);
            break;
        }
    }
}

// Called from the engine's thread and from the worker. Reports to a window in this process bypass
// the poster, so its flush doesn't cover them.
void RttyEngine::report(int code, qint32 value)
{
    if (code == Report::MMTTY_LEVEL)
        m_lastLevel = value;
    else if (code == Report::MMTTY_TX_STATE)
        m_transmitting = value == 1;
    // A host in another process may be slow to read: its reports go by the
    // poster's thread, so that no audio and no command waits for it.
    if (m_hostLocal)
        platform::windowMessages().post(m_hostWindow,
                                        {platform::registerMessage(kMessageName), code, value});
    else
        m_poster->post(code, value);
}

void RttyEngine::checkHost()
{
    // Asks for m_host, the window given at the start, even after TakeHost has redirected the
    // reports.
    if (!platform::windowMessages().isWindow(static_cast<platform::WindowHandle>(m_host)))
        end(); // no engine outlives its host
}

void RttyEngine::pushTx(TxCommand command)
{
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(command);
    }
    m_queueWake.notify_all();
}

void RttyEngine::pushTones()
{
    // pushTones also runs for plain switch changes, so the device is configured again only when
    // the baud index has moved.
    if (m_tiny && baudIndex() != m_tinyBaudIndex) {
        m_tinyBaudIndex = baudIndex();
        m_tiny->configure(m_tinyBaudIndex, m_settings.markPolarity);
    }
    const EngineParameters &p = m_commands.parameters();
    // With Net on, sending uses the receiver's tones. Otherwise space is mark plus shift: 2125 and
    // 170 give 2295, and Reverse then sends mark on 2295 and space on 2125.
    const bool net = bitSet(p.switchWord, SwitchBit::Net);
    double mark = net ? p.rxMark : p.txMark;
    double space = net ? p.rxSpace : p.txMark + p.txShift;
    if (bitSet(p.switchWord, SwitchBit::Reverse))
        std::swap(mark, space);
    // The speed is held in hundredths of a baud: 4545 becomes 45.45.
    pushTx({EngineAction::SwitchChanged, p.switchWord, 0.0, 0.0, double(p.speedCenti) / 100.0});
    pushTx({EngineAction::TonesChanged, 0, mark, space});
    pushReceiver();
}

// A copy taken on the engine's thread, so that the worker never reads m_commands itself.
ReceiverParameters RttyEngine::receiverParameters() const
{
    const EngineParameters &p = m_commands.parameters();
    ReceiverParameters r;
    r.markHz = p.rxMark;
    r.spaceHz = p.rxSpace;
    r.speedCenti = p.speedCenti;
    r.switchWord = p.switchWord;
    r.displayWord = m_commands.displayWord();
    r.squelch = p.squelch;
    r.notchHz = m_commands.notch();
    return r;
}

void RttyEngine::pushReceiver()
{
    const ReceiverParameters r = receiverParameters();
    {
        std::lock_guard lock(m_queueMutex);
        // One slot rather than a queue: a newer set replaces one the worker hasn't taken, since
        // each set is complete.
        m_receiverParameters = r;
        m_receiverChanged = true;
    }
    m_queueWake.notify_all();
}

// Runs on the worker, between blocks, so a command never changes the transmitter in the middle of
// a generate call.
void RttyEngine::applyTx(const TxCommand &command)
{
    switch (command.action) {
    case EngineAction::Transmit:
        m_transmitter.start();
        break;
    case EngineAction::StopWhenEmpty:
        m_transmitter.stopWhenEmpty();
        break;
    case EngineAction::Abort:
        m_transmitter.abort();
        break;
    case EngineAction::ClearBuffer:
        m_transmitter.clearBuffer();
        break;
    case EngineAction::QueueCharacter:
        // A full buffer loses the character: it is logged, not tried again, and the host gets no
        // report of it from here.
        if (!m_transmitter.queue(char16_t(command.value)))
            qWarning("RTTY engine: the transmit buffer is full; character %d dropped",
                     command.value);
        break;
    case EngineAction::SwitchChanged:
        m_transmitter.setUsos(bitSet(command.value, SwitchBit::USOS));
        m_transmitter.setWordMode(bitSet(command.value, SwitchBit::WordMode));
        m_transmitter.setBaud(command.baud);
        break;
    case EngineAction::TonesChanged:
        m_transmitter.setTones(command.mark, command.space);
        break;
    default:
        break;
    }
}

// Each pass handles one block: take commands and settings, read and decode input, generate and
// write output, then tell the host what the device has played by now. It ends when m_stopWorker is
// set or a read is interrupted.
void RttyEngine::work()
{
    std::vector<float> input(kBlockSamples);
    std::vector<float> output(kBlockSamples);
    std::vector<TxEvent> events;
    std::deque<TxEvent> waiting; // told once the device has played their sample
    const bool freeRunning = m_settings.freeClock && !m_environment.makeClock;
    // Where the output last moved on, in input samples: an output the sound
    // server ended under us plays no more, and must not keep the transmitter
    // keyed for good.
    qint64 lastPlayed = -1;
    qint64 playedMovedAt = 0;
    while (!m_stopWorker.load()) {
        std::deque<TxCommand> commands;
        std::optional<ReceiverParameters> receiver;
        {
            std::unique_lock lock(m_queueMutex);
            // Free-running time means nothing while idle (no transmission,
            // no file left to hear): wait for work.
            if (freeRunning)
                m_queueWake.wait(lock, [&] {
                    // A changed receiver setting isn't among the reasons to wake; it is picked up
                    // with the next work.
                    return m_stopWorker.load() || !m_queue.empty() || m_transmitter.keyed()
                        || !waiting.empty() || (m_fileInput && !m_duplex->inputEnded());
                });
            // Swapping keeps the lock short: commands are applied after it is released, so the
            // engine's thread can go on posting.
            commands.swap(m_queue);
            if (m_receiverChanged) {
                receiver = m_receiverParameters;
                m_receiverChanged = false;
            }
        }
        if (m_stopWorker.load())
            break;
        if (receiver)
            m_receiver->setParameters(*receiver);
        for (const TxCommand &command : commands) {
            applyTx(command);
            // Characters not yet heard must not be echoed after an abort. The event that ends the
            // transmission stays, because it still has to unkey.
            if (command.action == EngineAction::Abort)
                std::erase_if(waiting, [](const TxEvent &e) { return e.kind == TxEvent::Kind::Echo; });
        }
        if (m_duplex->read(input) == platform::AudioRead::Interrupted)
            break;
        // Counts on across closing and reopening, so openAudio can resume a file where it was
        // left.
        m_inputPosition += kBlockSamples;
        // Sound already generated may still be playing after the transmitter has finished, so
        // events still waiting count as transmitting.
        m_receiver->setTransmitting(m_transmitter.keyed() || !waiting.empty()
                                    || m_fskDeviceKeyed.load());
        m_receiver->process(input);
        events.clear();
        m_transmitter.generate(output, events);
        for (const TxEvent &e : events) {
            // Keying acts before this block is written, so PTT is on ahead of its first sample.
            // Echoes and the end of the transmission wait until their sample has been played.
            if (e.kind == TxEvent::Kind::Keyed) {
                keyFsk(e);
                setPtt(true);
                report(Report::MMTTY_TX_STATE, 1);
            } else if (e.kind == TxEvent::Kind::Bit) {
                keyFsk(e);
            } else {
                waiting.push_back(e);
            }
        }
        m_duplex->write(output);
        const qint64 played = m_duplex->playedSamples();
        m_played = played;
        {
            std::lock_guard lock(m_queueMutex);
            // Computed before the loop below empties `waiting`, so it turns false one pass after
            // the last event was told.
            m_txKeyed = m_transmitter.keyed() || !waiting.empty();
        }
        m_progress.notify_all();
        // Stops at the first event not yet played, which keeps the order. One at sample 5000 waits
        // while played is 4800 and is told once played reaches 5300.
        while (!waiting.empty() && waiting.front().sample <= played) {
            const TxEvent e = waiting.front();
            waiting.pop_front();
            if (e.kind == TxEvent::Kind::Echo) {
                report(Report::MMTTY_CHAR, e.value);
            } else {
                setPtt(false);
                report(Report::MMTTY_TX_STATE, 0);
            }
        }
        // With nothing waiting, a still output is no stall, so the mark moves along. If played
        // sticks when the input stands at 60000, the transmission is ended at 60000 +
        // kOutputStallSamples.
        if (waiting.empty() || played != lastPlayed) {
            lastPlayed = played;
            playedMovedAt = m_inputPosition;
        } else if (m_inputPosition - playedMovedAt >= kOutputStallSamples) {
            qWarning("RTTY engine: the sound output stopped playing; the transmission ends");
            endTransmissionNow();
            // These events would wait for samples that never play, and the end has just been
            // reported by endTransmissionNow.
            waiting.clear();
            {
                std::lock_guard lock(m_queueMutex);
                m_txKeyed = false;
            }
            m_progress.notify_all();
            // No played count is -1, so the next pass starts the measurement afresh.
            lastPlayed = -1;
        }
    }
}

// Called by the worker itself or after it has been joined, so the transmitter still has a single
// user.
void RttyEngine::endTransmissionNow()
{
    if (m_transmitter.keyed()) {
        m_transmitter.abort();
        std::vector<TxEvent> dropped;
        std::vector<float> fade(AfskTransmitter::kRampSamples);
        // The abort's fade goes into a buffer nobody plays. Its events are dropped too, as the
        // lines below unkey and report directly.
        m_transmitter.generate(fade, dropped);
    }
    setPtt(false);
    report(Report::MMTTY_TX_STATE, 0);
}

// Does nothing when sound is already open. If the devices fail to open, m_duplex stays null and
// the engine goes on without sound or worker.
void RttyEngine::openAudio()
{
    if (m_duplex)
        return;
    const bool virtualIn = !m_settings.inputDevice.isEmpty();
    const bool virtualOut = !m_settings.outputDevice.isEmpty();
    std::unique_ptr<platform::AudioHost> host;
    // With virtual devices on both sides no real audio host is made at all.
    if (!virtualIn || !virtualOut)
        host = m_environment.makeAudioHost ? m_environment.makeAudioHost()
                                           : platform::makePortAudioHost();
    m_devices = std::make_unique<platform::AudioDevices>(std::move(host));
    const int input = virtualIn ? m_devices->addVirtualDevice(m_settings.inputDevice).input
                                : m_settings.soundDevice;
    const int output = virtualOut ? m_devices->addVirtualDevice(m_settings.outputDevice).output
                                  : m_settings.soundOutDevice;
    // A clock from the environment wins over the setting, and work() then doesn't treat time as
    // free-running either.
    if (m_environment.makeClock)
        m_clock = m_environment.makeClock();
    else if (m_settings.freeClock)
        m_clock = std::make_unique<platform::VirtualSampleClock>();
    else
        m_clock = std::make_unique<platform::MonotonicSampleClock>();
    platform::AudioFormat format;
    format.rateHz = kRateHz;
    format.blockSamples = kBlockSamples;
    format.inputChannel = platform::InputChannel(m_commands.soundSource());
    m_fileInput = virtualIn && m_settings.inputDevice.startsWith(platform::kFilePrefix);
    // A file goes on where the last run stopped: closed at input sample 96000, it resumes there.
    // Other inputs start from 0.
    format.inputStartSample = m_fileInput ? m_inputPosition.load() : 0;
    platform::AudioError error = platform::AudioError::None;
    m_duplex = m_devices->openDuplex(input, output, format, *m_clock, &error);
    if (!m_duplex) {
        qWarning("RTTY engine: the sound devices %d and %d did not open (error %d)", input,
                 output, int(error));
        m_devices.reset();
        m_clock.reset();
        return;
    }
    // closeAudio left this true; it has to be cleared before the thread starts, or the new worker
    // would quit at once.
    m_stopWorker = false;
    // A fresh chain for every run; what the engine was told still holds.
    // Started at what the host set, so that its chain is built once; the
    // worker's first setting of the same then changes nothing.
    m_receiver = std::make_unique<EngineReceiver>(
        [this](int code, qint32 value) { report(code, value); },
        m_block ? m_block->data() : nullptr, receiverParameters());
    pushReceiver();
    // Started last, because work() uses m_duplex and m_receiver without checking them.
    m_worker = std::thread([this] { work(); });
}

// Lets a transmission fade out while the worker still runs, but gives up after 50 ms so that a
// stuck device can't hold up the end.
void RttyEngine::rampDown()
{
    if (!m_duplex)
        return;
    {
        std::lock_guard lock(m_queueMutex);
        if (!m_txKeyed)
            return; // nothing on the air
    }
    pushTx({EngineAction::Abort});
    constexpr auto kLongestRamp = std::chrono::milliseconds(50);
    std::unique_lock lock(m_queueMutex);
    // An empty queue only shows that the worker took the Abort; m_txKeyed shows that the end has
    // also been played and told.
    m_progress.wait_for(lock, kLongestRamp, [this] { return m_queue.empty() && !m_txKeyed; });
}

// Stops and joins the worker before destroying anything it uses. Safe to call twice, as a null
// m_duplex means there is nothing open.
void RttyEngine::closeAudio()
{
    if (!m_duplex)
        return;
    {
        std::lock_guard lock(m_queueMutex);
        // Set under the mutex so that a worker between testing its wait condition and falling
        // asleep can't miss the wake-up.
        m_stopWorker = true;
    }
    m_queueWake.notify_all();
    // The wake-up reaches only a worker waiting on the queue; one inside read needs this, or join
    // could block.
    m_duplex->interrupt();
    m_worker.join();
    // The reverse of the order of creation: the duplex was opened from m_devices and given a
    // reference to *m_clock.
    m_receiver.reset();
    m_duplex.reset();
    m_devices.reset();
    m_clock.reset();
    // A transmission the close cut short ends here: silent, unkeyed.
    if (m_transmitter.keyed())
        endTransmissionNow();
}

void RttyEngine::writeProfileNames()
{
    // A slot with no stored profile is skipped, and its name field in the block is left as it was.
    for (int n = 0; n < kProfiles; ++n)
        if (const auto p = m_profiles.profile(n))
            writeText(m_block->data(), Block::profileName(n), Block::ProfileNameBytes, p->name);
}

// Replaces the whole parameter set, then passes it to transmitter and receiver through pushTones.
// An empty slot changes nothing.
void RttyEngine::loadProfile(int n)
{
    const auto p = m_profiles.profile(n);
    if (!p) {
        qInfo("RTTY engine: no profile %d stored", n);
        return;
    }
    m_commands.parameters() = p->parameters;
    pushTones();
}

// Takes the name from the shared block at the moment of storing, and the parameters from
// m_commands as they stand.
void RttyEngine::storeProfile(int n)
{
    const QString name = m_block ? readProfileName(m_block->data(), n) : QString();
    if (!m_profiles.store(n, {name, m_commands.parameters()}))
        qWarning("RTTY engine: profile %d could not be stored", n);
}

} // namespace rttyengine
