/*
 * Keeps the decoder and its host program in step through a shared memory block and messages posted
 * to the host's window. ConnectHost fills the block, announces the decoder and then starts the
 * threads; from then on HandleHostMessage turns the host's codes into queued keys, menu commands
 * or settings, and answers go out through PostToHost. The switches exist twice, as separate
 * settings and as bits of one stored number, and both must change together. Threads sleep on the
 * shared clock and watch m_stop, which stop() sets before it joins them. A failed post to a
 * vanished window ends the program.
 */
#include "decoder/HostLink.h"

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"
#include "decoder/Transmitters.h"
#include "decoder/TxRing.h"

#include "platform/SettingsStore.h"
#include "platform/SharedMemory.h"
#include "platform/WaveInClock.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>

#include <unistd.h>

namespace decoder {

namespace {

namespace Command = rttyengine::Command;
namespace Report = rttyengine::Report;
namespace Block = rttyengine::Block;

constexpr qint32 kBlockFormat = 10;
constexpr qint32 kDecoderNumber = 12000;
const char kVersionText[] = "9999999999999";
// Includes the closing zero byte, so seven bytes are left for the name.
constexpr std::size_t kPortNameBytes = 8;

// These four bits are the ones acted on here. Other bits of the switch number are carried along
// unchanged.
constexpr qint32 kSwitchAfc = 0x04;
constexpr qint32 kSwitchNet = 0x08;
constexpr qint32 kSwitchSquelch = 0x80;
constexpr qint32 kSwitchReverse = 0x100;
constexpr qint32 kFixedSwitchAnswer = 197758;
constexpr qint32 kFixedSpeed = 4545;

constexpr int kLowestHostTone = 650;
constexpr int kHighestHostTone = 3000;
// Codes without a case of their own are dropped silently up to this one; above it, up to
// kLastReportedCode, they bring up a message.
constexpr int kLastIgnoredCode = 30;
constexpr int kLastReportedCode = 32767;
constexpr int kBufferMs[] = {165, 150, 100};
constexpr int kReleaseMarginMs = 35;
constexpr int kPrimedBuffers = 3;

// The field is cleared first, so a shorter name leaves no tail of the one before it and the last
// byte stays zero.
void writePortName(unsigned char *block, std::size_t offset, const QString &name)
{
    std::memset(block + offset, 0, kPortNameBytes);
    const QByteArray bytes = name.toUtf8().left(qsizetype(kPortNameBytes - 1));
    std::memcpy(block + offset, bytes.constData(), std::size_t(bytes.size()));
}

// Reading past the end gives a space, so a short title simply fails the tests on its later
// positions.
QChar charAt(const QString &text, qsizetype i)
{
    return i < text.size() ? text[i] : QLatin1Char(' ');
}

} // namespace

// Works by fixed positions counted from the first "DI". "DI2" gives number 2 and "Sorrelin DI2",
// "DI-3" skips the dash and gives 3, and an X five places after the D, as in "DI1 RX", selects the
// receive-only form. Without "DI" the title stays empty, which HostTitleThread takes as a sign to
// go on polling.
HostTitle ReadHostTitle(const QString &hostTitle)
{
    HostTitle result;
    const qsizetype i = hostTitle.indexOf(QLatin1String("DI"));
    if (i < 0)
        return result;
    const QChar di = charAt(hostTitle, i + 2) == QLatin1Char('-') ? charAt(hostTitle, i + 3)
                                                                   : charAt(hostTitle, i + 2);
    // isDigit() also accepts digits of other scripts; the upper bound keeps just 0 to 9. Anything
    // else gives 0.
    result.DINumber = di.isDigit() && di.unicode() <= u'9' ? di.unicode() - u'0' : 0;
    if (charAt(hostTitle, i + 5) == QLatin1Char('X')) {
        result.RxOnly = true;
        result.title = QStringLiteral("DI%1 RX%2 Sorrelin")
                           .arg(charAt(hostTitle, i + 2))
                           .arg(charAt(hostTitle, i + 14));
    } else {
        result.title = QStringLiteral("Sorrelin DI%1").arg(di);
    }
    return result;
}

// Allows for the buffers not yet done, plus a margin. At index 0 with one buffer done it is 2 x
// 165 + 35 = 365 ms; with three done, 35 ms. More than three would make the product negative, so
// the result is held at the margin. An index other than 1 or 2 takes the first, longest time.
int PttReleaseDelayMs(int baudIndex, int doneBuffers)
{
    const int bufferMs = baudIndex == 1 || baudIndex == 2 ? kBufferMs[baudIndex] : kBufferMs[0];
    return std::max(kReleaseMarginMs,
                    (kPrimedBuffers - doneBuffers) * bufferMs + kReleaseMarginMs);
}

HostLink::HostLink(DecoderState &state, DecoderOutput &output, platform::SettingsStore &settings,
                   platform::WaveInClock &clock, Transmitters &transmitters, TxRing &ring)
    : m_state(state)
    , m_output(output)
    , m_settings(settings)
    , m_clock(clock)
    , m_transmitters(transmitters)
    , m_ring(ring)
    , m_HostMessage(platform::registerMessage(rttyengine::kMessageName))
{}

// The threads use the members, so they must be joined before those are destroyed.
HostLink::~HostLink()
{
    stop();
}

unsigned char *HostLink::block() const
{
    return m_SharedBlock ? m_SharedBlock->data() : nullptr;
}

// Must not be called from one of the link's own threads, which would then join itself. A second
// call finds an empty list, so an explicit stop followed by the destructor does no harm. The flag
// is not reset: no thread can be started afterwards.
void HostLink::stop()
{
    // The flag goes up before the interrupt, so that a sleeper woken by it finds the flag already
    // set.
    m_stop = true;
    m_clock.interrupt();
    std::list<std::thread> threads;
    {
        std::lock_guard lock(m_threadMutex);
        // The list is taken out under the lock but joined without it, so a startThread() call made
        // meanwhile is not held up until the last thread has ended.
        threads.swap(m_threads);
    }
    for (std::thread &t : threads)
        t.join();
}

void HostLink::startThread(void (HostLink::*body)())
{
    std::lock_guard lock(m_threadMutex);
    // Checked under the same lock that stop() takes after raising the flag. A new thread is
    // therefore either in the list before stop() empties it, or not started at all.
    if (m_stop.load())
        return;
    // The participation is created on the calling thread and moved into the body, which binds it
    // from the new thread before doing anything else.
    platform::ClockParticipation part(m_clock);
    m_threads.emplace_back([this, body, part = std::move(part)]() mutable {
        part.bind();
        (this->*body)();
    });
}

bool HostLink::ConnectHost(platform::WindowHandle mainWindow)
{
    m_mainWindow = mainWindow;
    // The id reported to the host is that of the thread calling this method.
    const qint64 mainThreadId = ::gettid();
    m_SharedBlock = platform::SharedMemory::open(rttyengine::kBlockName,
                                                 quint32(m_state.HostLink.HostWindow.load()),
                                                 Block::kBytes);
    if (!m_SharedBlock) {
        m_output.MessageBox(QStringLiteral("     Sorrelin does not work standalone\n"
                                           "Use with a logging program like N1MM"),
                            kDefaultCaption, 0, false);
        // The exit is only queued here, and the method returns with no thread started.
        m_output.PostCommand(MenuId::Exit);
        return false;
    }
    unsigned char *b = m_SharedBlock->data();
    // Clears no more than the decoder's own part, and never beyond the block's real size.
    std::memset(b, 0, std::min(m_SharedBlock->size(), Block::DecoderClearedBytes));
    rttyengine::writeInt(b, Block::DecoderFormat, kBlockFormat);
    // sizeof counts the closing zero, so 14 bytes are copied.
    std::memcpy(b + Block::Version, kVersionText, sizeof(kVersionText));
    rttyengine::writeInt(b, Block::DecoderNumber, kDecoderNumber);
    WritePortNames();
    SendParameters();
    // The block is already filled when the first message goes out, so a host that reads it on
    // receiving one finds the values in place.
    PostToHost(Report::MMTTY_THREAD_ID, qint32(mainThreadId));
    PostToHost(Report::MMTTY_HANDLE, mainWindow);
    PostToHost(Report::MMTTY_START, 0);
    SendParameters();
    // The threads come last because the shared-memory heartbeat uses the block without checking
    // that it is there.
    startThread(&HostLink::HostTitleThread);
    startThread(&HostLink::SharedMemoryHeartbeatThread);
    return true;
}

void HostLink::WritePortNames()
{
    if (!m_SharedBlock)
        return;
    writePortName(m_SharedBlock->data(), Block::PortName, m_state.settings.fskPortName());
    writePortName(m_SharedBlock->data(), Block::DecoderPttPortName, m_state.settings.pttPortName());
}

void HostLink::SendParameters()
{
    const DecoderSettings &s = m_state.settings;
    const double mark = s.MarkTone.load();
    const double space = s.SpaceTone.load();
    PostToHost(Report::MMTTY_8005, 15598040);
    PostToHost(Report::MMTTY_SPEED, kFixedSpeed);
    PostToHost(Report::MMTTY_MARK, qint32(mark));
    PostToHost(Report::MMTTY_SPACE, qint32(space));
    PostToHost(Report::MMTTY_8011, 1812);
    // The tones lose their fractions separately, while the shift is taken from the full values.
    // Tones of 2125.6 and 2295.4 are posted as 2125 and 2295, but the shift of 169.8 as 169.
    PostToHost(Report::MMTTY_SHIFT, qint32(std::fabs(space - mark)));
    if (m_state.HostLink.RxOnly.load() == 0) {
        const auto bits = qint32(ProfileInt(m_settings, SorrelinSettings::N1MM_SWITCH));
        // The stored switches are also applied, so the settings, the button and the menu follow
        // the number kept from the last run.
        ApplySwitchBits(bits);
        PostToHost(Report::MMTTY_SWITCH, bits);
    }
    PostToHost(Report::MMTTY_800A, 7425);
    PostToHost(Report::MMTTY_800D, 33554492);
    PostToHost(Report::MMTTY_800E, 3276870);
    PostToHost(Report::MMTTY_TX_STATE, 0);
    if (m_state.HostLink.OptionCount.load() >= 3)
        startThread(&HostLink::LevelHeartbeatThread);
}

// The result begins without the four known bits, and each is put back only if it took effect. With
// 0x8C (AFC, net and squelch) in a mode from PseudoFsk up, net is refused and 0x84 is stored and
// returned.
qint32 HostLink::ApplySwitchBits(qint32 bits)
{
    DecoderSettings &s = m_state.settings;
    qint32 stored = bits & ~(kSwitchAfc | kSwitchNet | kSwitchSquelch | kSwitchReverse);
    const bool squelch = bits & kSwitchSquelch;
    s.SquelchOn = squelch ? 1 : 0;
    m_output.SetMenuCheck(MenuId::SquelchOn, squelch);
    m_settings.setValue(SorrelinSettings::SquelchState, squelch ? QStringLiteral("1") : QStringLiteral("0"));
    if (squelch)
        stored |= kSwitchSquelch;
    s.Reverse = bits & kSwitchReverse ? 1 : 0;
    if (bits & kSwitchReverse)
        stored |= kSwitchReverse;
    if (bits & kSwitchAfc) {
        s.AfcOff = 0;
        m_output.SetButtonText(ButtonId::Afc, QStringLiteral("AFC on"));
        stored |= kSwitchAfc;
    } else {
        s.AfcOff = 1;
        m_output.SetButtonText(ButtonId::Afc, QStringLiteral("AFC off"));
    }
    const int mode = s.TxMode.load();
    if ((bits & kSwitchNet) && mode < TxModes::PseudoFsk) {
        s.NetOn = 1;
        stored |= kSwitchNet;
        m_output.SetStatusText(2, QStringLiteral("Net On"));
    } else {
        s.NetOn = 0;
        // An offset left from the time net was on would otherwise remain in the settings after it
        // is off.
        s.TxToneOffset = 0.0;
        m_output.SetStatusText(2, QStringLiteral("Net Off"));
    }
    // Has to follow the net branch: it replaces the "Net Off" just written to the same status
    // field.
    if (mode >= TxModes::PseudoFsk)
        m_output.SetStatusText(2, QStringLiteral("  FSK"));
    m_settings.setValue(SorrelinSettings::N1MM_SWITCH, QString::number(stored));
    return stored;
}

void HostLink::PostToHost(int code, qint32 value)
{
    if (m_hostGone.load())
        return;
    const platform::WindowHandle host = m_state.HostLink.HostWindow.load();
    // A failed post alone does not prove that the host has gone, so the window is checked before
    // the program is ended. Without a host window, a failure is ignored.
    if (platform::windowMessages().post(host, {m_HostMessage, code, value}) || host == 0)
        return;
    if (!platform::windowMessages().isWindow(host))
        hostGoneNow();
}

void HostLink::hostGoneNow()
{
    // Several threads may notice the loss together; the exchange lets only the first one through.
    // As the flag is up before PTT is dropped, any post made from here on returns at once.
    if (m_hostGone.exchange(true))
        return;
    // No orphan may key the transmitter.
    m_transmitters.PttOff();
    std::fprintf(stderr, "Sorrelin: the host's window is gone; ending\n");
    m_output.PostCommand(MenuId::Exit);
}

// The parent is looked up on each call, so a host that is no longer this process's parent is
// refused. Refused ids are remembered under a lock, to keep a busy sender from filling stderr.
bool HostLink::AcceptSender(qint64 senderPid)
{
    if (senderPid == 0 || senderPid == qint64(::getppid()))
        return true;
    std::lock_guard lock(m_refusedMutex);
    if (std::find(m_refusedSenders.begin(), m_refusedSenders.end(), senderPid)
        == m_refusedSenders.end()) {
        m_refusedSenders.push_back(senderPid);
        std::fprintf(stderr, "Sorrelin: host codes from process %lld, not the host, are ignored\n",
                     static_cast<long long>(senderPid));
    }
    return false;
}

void HostLink::setTones(int code, qint32 value)
{
    const bool mark = code == Command::RXM_SET_MARK;
    std::atomic<double> &tone = mark ? m_state.settings.MarkTone : m_state.settings.SpaceTone;
    // Both limits are allowed: 650 is taken, while 649 brings the message and leaves the tone as
    // it was.
    if (value >= kLowestHostTone && value <= kHighestHostTone) {
        tone = double(value);
    } else {
        m_output.MessageBox(mark ? QStringLiteral("Sorrelin Mark tone must be between 650 and 3000Hz")
                                 : QStringLiteral("Sorrelin Space tone must be between 650 and 3000Hz"),
                            kDefaultCaption, 0, false);
    }
    m_state.settings.AfcOffset = 0.0;
    // Posts the tone now in force, so after a refused value the host is told the old one.
    PostToHost(mark ? Report::MMTTY_MARK : Report::MMTTY_SPACE, qint32(tone.load()));
}

// Requests that affect a transmission are mostly queued as keys, so they take effect in order with
// the characters the host has sent. m_parametersResent has no lock, which relies on this being
// called from one thread.
void HostLink::HandleHostMessage(int code, qint32 value)
{
    switch (code) {
    case Command::RXM_HOST_HANDLE:
        if (value != m_state.HostLink.HostWindow.load())
            m_output.MessageBox(QStringLiteral("different hWnd"), kDefaultCaption, 0, false);
        return;
    case Command::RXM_REQUEST_HANDLE:
        PostToHost(Report::MMTTY_HANDLE, m_mainWindow);
        return;
    case Command::RXM_EXIT:
        m_output.PostCommand(MenuId::Exit);
        return;
    case Command::RXM_PTT: {
        // Read before the transmit key is queued. The start is then reported only when nothing was
        // being sent at that moment; a repeated request still queues its key but gets no second
        // report.
        const int transmitting = m_state.run.Transmitting.load();
        switch (value) {
        case rttyengine::Ptt::Abort:
            m_output.PostKey(Key::Escape);
            return;
        case rttyengine::Ptt::StopWhenEmpty:
            // Whether it is transmitting is known only once the keys queued
            // before it (a transmit just asked, say) have been taken.
            m_output.PostKey(Key::HostStop);
            return;
        case rttyengine::Ptt::Transmit:
            m_output.PostKey(Key::HostTransmit);
            if (transmitting == 0)
                PostToHost(Report::MMTTY_TX_STATE, 1);
            return;
        case rttyengine::Ptt::ClearBuffer:
            // This acts on the ring directly, without passing through the key queue as the other
            // three requests do.
            m_ring.TXBufferCommand(0, TxRing::kClear);
            return;
        default:
            m_output.MessageBox(QStringLiteral("RXM_PTT Default received"), kDefaultCaption, 0, false);
            return;
        }
    }
    case Command::RXM_CHAR:
        // Only the low byte is kept: 0x141 arrives as 0x41, the letter A.
        m_output.PostKey(int(quint8(value)));
        return;
    case Command::RXM_REQUEST_PARAMETERS:
        PostToHost(Report::MMTTY_SWITCH, kFixedSwitchAnswer);
        return;
    case Command::RXM_SET_SPEED:
        // The requested speed is not applied; the answer is the same fixed speed whatever was
        // asked.
        PostToHost(Report::MMTTY_SPEED, kFixedSpeed);
        return;
    case Command::RXM_SET_MARK:
    case Command::RXM_SET_SPACE:
        setTones(code, value);
        return;
    case Command::RXM_SET_SWITCH:
        if (m_state.HostLink.RxOnly.load() != 0)
            return;
        ApplySwitchBits(value);
        PostToHost(Report::MMTTY_SWITCH, value);
        return;
    case Command::RXM_SET_DEFAULTS:
        m_state.settings.MarkTone = double(ProfileInt(m_settings, SorrelinSettings::Markfrequency));
        m_state.settings.SpaceTone = double(ProfileInt(m_settings, SorrelinSettings::Spacefrequency));
        m_state.settings.AfcOffset = 0.0;
        return;
    case Command::RXM_SHOW_SETUP:
        m_output.PostCommand(MenuId::Settings);
        return;
    case Command::RXM_RESEND_PARAMETERS:
        // Answered once in the life of this object; later requests are ignored.
        if (m_parametersResent)
            return;
        m_parametersResent = true;
        SendParameters();
        PostToHost(Report::MMTTY_TX_STATE, 0);
        PostToHost(Report::MMTTY_800C, 0);
        return;
    default:
        if (code > kLastIgnoredCode && code <= kLastReportedCode)
            m_output.MessageBox(QStringLiteral("RXM defaulted at hexadecimal %1").arg(code, 0, 16),
                                kDefaultCaption, 0, false);
        return;
    }
}

// Changes just the AFC bit of the stored number, so 0x84 becomes 0x80 when AFC goes off. The
// setting has the opposite sense to the bit: AfcOff and its key hold 0 while AFC is on.
void HostLink::ToggleAfc()
{
    auto bits = qint32(ProfileInt(m_settings, SorrelinSettings::N1MM_SWITCH));
    const bool turnOn = m_state.settings.AfcOff.load() == 1;
    m_state.settings.AfcOff = turnOn ? 0 : 1;
    m_output.SetButtonText(ButtonId::Afc, turnOn ? QStringLiteral("AFC on") : QStringLiteral("AFC off"));
    m_settings.setValue(SorrelinSettings::AFC_ON_OFF, turnOn ? QStringLiteral("0") : QStringLiteral("1"));
    bits = turnOn ? bits | kSwitchAfc : bits & ~kSwitchAfc;
    PostToHost(Report::MMTTY_SWITCH, bits);
    m_settings.setValue(SorrelinSettings::N1MM_SWITCH, QString::number(bits));
}

// Works like ToggleAfc, but here the setting and the bit have the same sense. Setting, menu mark,
// key and switch number change together, so that the next start restores the same state.
void HostLink::ToggleSquelch()
{
    const bool turnOn = m_state.settings.SquelchOn.load() == 0;
    m_state.settings.SquelchOn = turnOn ? 1 : 0;
    m_output.SetMenuCheck(MenuId::SquelchOn, turnOn);
    m_settings.setValue(SorrelinSettings::SquelchState, turnOn ? QStringLiteral("1") : QStringLiteral("0"));
    auto bits = qint32(ProfileInt(m_settings, SorrelinSettings::N1MM_SWITCH));
    bits = turnOn ? bits | kSwitchSquelch : bits & ~kSwitchSquelch;
    m_settings.setValue(SorrelinSettings::N1MM_SWITCH, QString::number(bits));
    PostToHost(Report::MMTTY_SWITCH, bits);
}

void HostLink::StartPttReleaseThread()
{
    startThread(&HostLink::PttReleaseThread);
}

void HostLink::SharedMemoryHeartbeatThread()
{
    std::int64_t next = m_clock.nowNs();
    while (!m_stop.load()) {
        PostToHost(Report::MMTTY_LEVEL, kLevelHeartbeat);
        rttyengine::writeInt(m_SharedBlock->data(), Block::DecoderHeartbeat, 1);
        // Each deadline is counted from the previous one rather than from the present time, so a
        // late wake-up does not shift the later beats.
        next += std::int64_t(kSharedMemoryHeartbeatMs * 1e6);
        if (!m_clock.sleepUntilNs(next, &m_stop))
            return;
    }
}

// Waits a full period before its first post, unlike the shared-memory heartbeat, which posts at
// once.
void HostLink::LevelHeartbeatThread()
{
    std::int64_t next = m_clock.nowNs();
    for (;;) {
        next += std::int64_t(kLevelHeartbeatMs * 1e6);
        if (!m_clock.sleepUntilNs(next, &m_stop))
            return;
        PostToHost(Report::MMTTY_LEVEL, kLevelHeartbeat);
    }
}

// Polls until the title contains "DI", lets it settle, then reads it again and uses only the
// second reading. If "DI" has gone by then, polling resumes. The thread ends once a title has been
// set, so later changes of the host's title are not followed.
void HostLink::HostTitleThread()
{
    for (;;) {
        const platform::WindowHandle host = m_state.HostLink.HostWindow.load();
        if (platform::windowMessages().titleOf(host).contains(QLatin1String("DI"))) {
            if (!m_clock.sleepMs(kTitleSettleMs, &m_stop))
                return;
            const HostTitle title = ReadHostTitle(platform::windowMessages().titleOf(host));
            if (!title.title.isEmpty()) {
                m_state.HostLink.DINumber = title.DINumber;
                if (title.RxOnly) {
                    // From here on the host's switch codes are ignored and SendParameters leaves
                    // the switches out, which is why AFC is turned on at this point. Nothing in
                    // this class sets the flag back.
                    m_state.HostLink.RxOnly = 1;
                    m_state.settings.AfcOff = 0;
                    m_output.SetButtonText(ButtonId::Afc, QStringLiteral("AFC on"));
                }
                m_output.SetTitle(title.title);
                return;
            }
        }
        if (!m_clock.sleepMs(kTitlePollMs, &m_stop))
            return;
    }
}

// The delay is worked out once, from the buffers done when this thread starts. The host is told
// that sending has ended just before PTT is dropped.
void HostLink::PttReleaseThread()
{
    const int delay = PttReleaseDelayMs(m_state.settings.BaudIndex.load(),
                                        m_transmitters.DoneBuffers());
    if (!m_clock.sleepMs(delay, &m_stop))
        return;
    PostToHost(Report::MMTTY_TX_STATE, 0);
    m_transmitters.PttOff();
}

} // namespace decoder
