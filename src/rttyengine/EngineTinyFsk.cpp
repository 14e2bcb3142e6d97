/*
 * Runs a TinyFSK device from threads of its own: one checks the set-up, another sends a
 * transmission, each through a Peer that lends the session the port, the clock and the queued
 * text. Stop and abort only leave flags, which the session meets when it asks for the next
 * character or sleeps. Separate mutexes guard the port, the text and the thread handles; the
 * states that cross threads are atomics.
 */
#include "rttyengine/EngineTinyFsk.h"

#include "fsk/TinyFskSession.h"
#include "platform/SerialPort.h"
#include "platform/WaveInClock.h"
#include "rtty/protocol/EngineProtocol.h"

namespace rttyengine {

namespace {

// The session's texts are Sorrelin's message boxes: one line, without its name.
QString logLine(QString text)
{
    if (text.startsWith(QLatin1String("Sorrelin ")))
        text.remove(0, 9);
    return QStringLiteral("TinyFSK: ") + text.replace(QLatin1Char('\n'), QLatin1String("; ")).simplified();
}

bool sendable(char16_t c)
{
    // Space to 'z', CR and LF: all fit a char, and 0 is shut out, so nextCharacter can return 0
    // for "nothing queued".
    return c == u'\r' || c == u'\n' || (c >= 32 && c <= 122);
}

} // namespace

class EngineTinyFsk::Peer final : public fsk::TinyFskPeer
{
public:
    explicit Peer(EngineTinyFsk &engine) : m(engine) {}

    bool write(const QByteArray &bytes) override
    {
        std::lock_guard lock(m.m_portMutex);
        return m.m_port && m.m_port->writeNow(bytes);
    }
    int read(char *into, int most) override
    {
        std::lock_guard lock(m.m_portMutex);
        return m.m_port ? m.m_port->readNow(into, most) : -1;
    }
    void cancel() override
    {
        std::lock_guard lock(m.m_portMutex);
        if (m.m_port)
            m.m_port->cancel();
    }
    bool sleepMs(double ms) override
    {
        // m_stop is tested again because it may be set just as a sleep runs its full length. A
        // stop wins over a pending abort, which is then not taken up here.
        if (!m.m_clock->sleepMs(ms, &m.m_stop) || m.m_stop.load())
            return false;
        // The host's abort takes effect where a poll begins, so that the
        // session always tells the device.
        if (m.m_abortPending.exchange(false))
            m.m_transmitting = fsk::TinyTx::Receiving;
        return true;
    }
    char nextCharacter() override
    {
        std::lock_guard lock(m.m_textMutex);
        if (!m.m_text.empty()) {
            const char c = m.m_text.front();
            m.m_text.pop_front();
            return c;
        }
        // The end goes to the device only after the last character: the
        // host's stop comes at once after its text.
        if (m.m_stopPending) {
            m.m_stopPending = false;
            int sending = fsk::TinyTx::Characters;
            // Only Characters may turn into StopAsked, so a state already back at Receiving is not
            // overwritten.
            m.m_transmitting.compare_exchange_strong(sending, fsk::TinyTx::StopAsked);
        }
        return 0;
    }
    // Through unsigned char, so that a byte above 127 is not reported as a negative value where
    // char is signed.
    void echo(char c) override { m.m_report(Report::MMTTY_CHAR, qint32(static_cast<unsigned char>(c))); }
    void ended() override { m.ended(); }
    void message(const QString &text) override { m.m_warn(logLine(text)); }
    void portFailed() override
    {
        m.m_warn(QStringLiteral("the TinyFSK port failed (unplugged?); transmission ended"));
    }

private:
    EngineTinyFsk &m;
};

EngineTinyFsk::EngineTinyFsk(Reporter report, Warn warn, platform::WaveInClock *clock)
    : m_report(std::move(report))
    , m_warn(std::move(warn))
    , m_ownClock(clock ? nullptr : std::make_unique<platform::MonotonicWaveInClock>())
    , m_clock(clock ? clock : m_ownClock.get())
{
}

EngineTinyFsk::~EngineTinyFsk()
{
    // Read before abort(), since the session may go back to Receiving as soon as it sees the flag.
    const bool onAir = keyed() && configured();
    abort();
    if (onAir) {
        // The session tells the device at its next poll, then ends.
        std::lock_guard lock(m_threadMutex);
        // Must come before join(), whose m_stop would make sleepMs return before it takes up the
        // abort. The lock ends with this block because join() takes the same mutex.
        if (m_tx.joinable())
            m_tx.join();
    }
    join();
    std::lock_guard lock(m_portMutex);
    m_port.reset();
}

bool EngineTinyFsk::open(int portNumber, QString *why)
{
    int error = 0;
    auto port = fsk::openTinyFskPort(portNumber, &error, why);
    if (!port)
        return false;
    std::lock_guard lock(m_portMutex);
    m_port = std::move(port);
    // The earlier check was made on the port just replaced.
    m_configured = 0;
    return true;
}

void EngineTinyFsk::configure(int baudIndex, QChar markPolarity)
{
    m_baudIndex = baudIndex;
    m_polarity = markPolarity.toLatin1();
    std::lock_guard lock(m_threadMutex);
    if (m_configRunning.exchange(true))
        return;
    // The last check has finished but its thread is still joinable, and assigning over a joinable
    // std::thread terminates the program.
    if (m_config.joinable())
        m_config.join();
    platform::ClockParticipation part(*m_clock);
    m_config = std::thread([this, part = std::move(part)]() mutable {
        part.bind();
        Peer peer(*this);
        if (fsk::ConfigureTinyFsk(peer, m_baudIndex.load(), QLatin1Char(m_polarity.load())))
            m_configured = 1;
        m_configRunning = false;
    });
}

void EngineTinyFsk::transmit()
{
    // A repeated command changes nothing, but one that follows an abort goes on and waits below
    // for the old session to end.
    if (keyed() && !m_abortPending.load())
        return;
    std::lock_guard lock(m_threadMutex);
    // The last session has ended, or ends at its next poll.
    if (m_tx.joinable())
        m_tx.join();
    // An abort that met a session already ending may have left this set; the new session's first
    // sleep would then drop it to Receiving.
    m_abortPending = false;
    {
        std::lock_guard text(m_textMutex);
        // Only the stop is cleared: text queued before the transmit command stays for this
        // session.
        m_stopPending = false;
    }
    m_endReported = false;
    // Set before the thread starts, so that keyed() is true at once and a stop sent right after is
    // accepted.
    m_transmitting = fsk::TinyTx::Starting;
    m_report(Report::MMTTY_TX_STATE, 1);
    platform::ClockParticipation part(*m_clock);
    m_tx = std::thread([this, part = std::move(part)]() mutable {
        part.bind();
        Peer peer(*this);
        fsk::TransmitTinyFsk(peer, m_transmitting, m_configured);
    });
}

void EngineTinyFsk::stopWhenEmpty()
{
    std::lock_guard lock(m_textMutex);
    if (keyed())
        m_stopPending = true;
}

void EngineTinyFsk::abort()
{
    {
        std::lock_guard lock(m_textMutex);
        m_text.clear();
        m_stopPending = false;
    }
    if (!keyed())
        return;
    m_abortPending = true;
    // The host hears of the end now, not at the session's next poll.
    ended();
}

void EngineTinyFsk::clearBuffer()
{
    std::lock_guard lock(m_textMutex);
    m_text.clear();
}

void EngineTinyFsk::queue(char16_t character)
{
    if (!sendable(character))
        return; // the device takes plain text only
    std::lock_guard lock(m_textMutex);
    m_text.push_back(char(character));
}

bool EngineTinyFsk::keyed() const
{
    return m_transmitting.load() != fsk::TinyTx::Receiving;
}

void EngineTinyFsk::ended()
{
    // Both abort() and the session may come here for one transmission; the exchange lets the first
    // report and silences the second.
    if (!m_endReported.exchange(true))
        m_report(Report::MMTTY_TX_STATE, 0);
}

void EngineTinyFsk::join()
{
    // Set before the interrupt, so that a sleep it wakes finds the stop already there.
    m_stop = true;
    m_clock->interrupt();
    std::lock_guard lock(m_threadMutex);
    if (m_config.joinable())
        m_config.join();
    if (m_tx.joinable())
        m_tx.join();
}

} // namespace rttyengine
