// The TinyFSK device: its port, the set-up check and the transmit thread,
// over the protocol our RTTY engine speaks too.
#include "decoder/ComPorts.h"

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/TxRing.h"

#include "fsk/TinyFskSession.h"
#include "platform/SerialPort.h"
#include "platform/WaveInClock.h"

#include <cstdio>

namespace decoder {

// The session's side of Sorrelin: the FSK port's handle, the ring, the host.
class ComPortTransmitters::TinyPeer final : public fsk::TinyFskPeer
{
public:
    explicit TinyPeer(ComPortTransmitters &ports) : m(ports) {}

    bool write(const QByteArray &bytes) override
    {
        std::lock_guard lock(m.m_portMutex);
        return m.m_fskPort && m.m_fskPort->writeNow(bytes);
    }
    int read(char *into, int most) override
    {
        std::lock_guard lock(m.m_portMutex);
        return m.m_fskPort ? m.m_fskPort->readNow(into, most) : -1;
    }
    void cancel() override
    {
        std::lock_guard lock(m.m_portMutex);
        if (m.m_fskPort)
            m.m_fskPort->cancel();
    }
    bool sleepMs(double ms) override { return m.tinySleep(ms); }
    char nextCharacter() override
    {
        return char(m.m_ring->TXBufferCommand(0, TxRing::kNextCharacter));
    }
    void echo(char c) override
    {
        m.m_output->PostToHost(HostCode::MMTTY_CHAR, std::int32_t(static_cast<signed char>(c)));
    }
    void ended() override { m.m_output->PostToHost(HostCode::MMTTY_TX_STATE, 0); }
    void message(const QString &text) override
    {
        m.m_output->MessageBox(text, kDefaultCaption, 0, true);
    }
    void portFailed() override
    {
        std::fprintf(stderr, "Sorrelin: the TinyFSK port failed (unplugged?); transmission ended\n");
    }

private:
    ComPortTransmitters &m;
};

void ComPortTransmitters::setTinyClock(platform::WaveInClock *clock)
{
    m_tinyClock = clock ? clock : m_ownTinyClock.get();
}

bool ComPortTransmitters::tinySleep(double ms)
{
    return m_tinyClock->sleepMs(ms, &m_stopTiny) && !m_stopTiny.load();
}

void ComPortTransmitters::joinTinyThreads()
{
    std::lock_guard lock(m_tinyThreadMutex);
    if (m_tinyConfig.joinable())
        m_tinyConfig.join();
    if (m_tinyTx.joinable())
        m_tinyTx.join();
}

int ComPortTransmitters::OpenTinyFskPort(const QString &name)
{
    closePorts();
    int error = 0;
    auto port = fsk::openTinyFskPort(ComPortNumber(name), &error);
    if (!port) {
        QString text = QStringLiteral("Sorrelin Unable to Open TinyFSK COM port");
        if (error == platform::SerialErr::PortInvalid)
            text += QStringLiteral("\nCOM port unavailble");
        else if (error == platform::SerialErr::PortAlreadyOpen)
            text += QStringLiteral("\nCOM port in use by other software?");
        m_output->MessageBox(text, kDefaultCaption, 0, true);
        return 1;
    }
    {
        std::lock_guard lock(m_portMutex);
        m_fskPort = std::move(port);
    }
    TinyConfigDone = 0;
    return 0;
}

void ComPortTransmitters::OpenTinyFskPort()
{
    OpenTinyFskPort(m_state.settings.fskPortName());
}

void ComPortTransmitters::StartTinyFskConfigThread()
{
    std::lock_guard lock(m_tinyThreadMutex);
    if (m_configRunning.exchange(true))
        return;
    if (m_tinyConfig.joinable())
        m_tinyConfig.join();
    platform::ClockParticipation part(*m_tinyClock);
    m_tinyConfig = std::thread([this, part = std::move(part)]() mutable {
        part.bind();
        TinyFskConfigThread();
        m_configRunning = false;
    });
}

void ComPortTransmitters::StartTinyFskTXThread()
{
    std::lock_guard lock(m_tinyThreadMutex);
    if (m_tinyTx.joinable())
        m_tinyTx.join();
    platform::ClockParticipation part(*m_tinyClock);
    m_tinyTx = std::thread([this, part = std::move(part)]() mutable {
        part.bind();
        TinyFskTXThread();
    });
}

void ComPortTransmitters::TinyFskConfigThread()
{
    TinyPeer peer(*this);
    if (fsk::ConfigureTinyFsk(peer, m_state.settings.BaudIndex.load(), m_state.settings.markPolarity()))
        TinyConfigDone = 1;
}

void ComPortTransmitters::TinyFskTXThread()
{
    TinyPeer peer(*this);
    fsk::TransmitTinyFsk(peer, m_state.run.Transmitting, TinyConfigDone);
}

} // namespace decoder
