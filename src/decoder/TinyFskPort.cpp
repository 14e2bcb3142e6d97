// The TinyFSK device: its port, the set-up check and the transmit thread.
#include "decoder/ComPorts.h"

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/TinyFsk.h"
#include "decoder/TxRing.h"

#include "platform/SerialPort.h"
#include "platform/WaveInClock.h"

#include <array>
#include <cstdio>

namespace decoder {

namespace {
constexpr double kTinySettleMs = 2000.0;
constexpr double kTinyReplyMs = 500.0;
constexpr double kTinyPollMs = 33.0;
constexpr double kTinyLookMs = 10.0;
constexpr int kTinyLooks = 20;
constexpr int kTinyReplyBytes = 499;
constexpr int kTinyPollBytes = 490;
enum TinyTxState { TinyReceiving = 0, TinyCharacters = 3, TinyStopAsked = 4 };
} // namespace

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
    auto port = std::make_unique<platform::SerialPort>();
    const int number = ComPortNumber(name);
    int error = platform::SerialErr::PortInvalid;
    if (number != 0) {
        port->setCommPort(qint16(number));
        port->setSettings(QStringLiteral("9600,n,8,1"));
        error = port->openForBytes();
    }
    if (error != 0) {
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

bool ComPortTransmitters::tinyWrite(const QByteArray &bytes, const char *failure)
{
    bool ok = false;
    {
        std::lock_guard lock(m_portMutex);
        ok = m_fskPort && m_fskPort->writeNow(bytes);
    }
    if (!ok)
        m_output->MessageBox(QString::fromLatin1(failure), kDefaultCaption, 0, true);
    return ok;
}

int ComPortTransmitters::tinyRead(char *into, int most)
{
    std::lock_guard lock(m_portMutex);
    return m_fskPort ? m_fskPort->readNow(into, most) : -1;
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
    if (!tinySleep(kTinySettleMs))
        return;
    std::array<char, kTinyReplyBytes> buffer{};
    while (tinyRead(buffer.data(), kTinyReplyBytes) > 0) {
    }
    tinyWrite("~?", "Error in Writefile sending ~? to Tiny");
    if (!tinySleep(kTinyReplyMs))
        return;
    const int got = std::max(0, tinyRead(buffer.data(), kTinyReplyBytes));
    const TinySetup setup = CheckTinyReply(std::span<const char>(buffer.data(), std::size_t(got)),
                                           m_state.settings.BaudIndex.load(),
                                           m_state.settings.markPolarity());
    for (const QByteArray &command : setup.commands) {
        const char *failure = command == "~1"   ? "Tiny TX WriteFile ~1 error"
                              : command == "~0" ? "Tiny TX WriteFile ~0 error"
                                                : "Tiny TX WriteFile ~4 error";
        tinyWrite(command, failure);
    }
    for (const QString &message : setup.messages)
        m_output->MessageBox(message, kDefaultCaption, 0, true);
    if (setup.done)
        TinyConfigDone = 1;
}

void ComPortTransmitters::TinyFskTXThread()
{
    std::atomic<int> &transmitting = m_state.run.Transmitting;
    const auto endTransmission = [&] {
        transmitting = TinyReceiving;
        m_output->PostToHost(HostCode::MMTTY_TX_STATE, 0);
    };
    for (int look = 1; TinyConfigDone.load() == 0; ++look) {
        if (look == kTinyLooks) {
            m_output->MessageBox(
                QStringLiteral("Sorrelin TinyFSK config taking too long\nTinyFSK connected?"),
                kDefaultCaption, 0, true);
            endTransmission();
            return;
        }
        if (!tinySleep(kTinyLookMs))
            return;
    }
    std::array<char, kTinyPollBytes> buffer{};
    tinyRead(buffer.data(), kTinyPollBytes);
    tinyWrite("[", "Tiny TX WriteFile [ error");
    transmitting = TinyCharacters;
    int remembered = TinyCharacters;
    TinyEcho echo;
    for (;;) {
        if (!tinySleep(kTinyPollMs))
            return;
        if (transmitting.load() == TinyReceiving) {
            {
                std::lock_guard lock(m_portMutex);
                if (m_fskPort)
                    m_fskPort->cancel();
            }
            tinyWrite("\\", "Tiny TX WriteFile \\ error 67");
            m_output->PostToHost(HostCode::MMTTY_TX_STATE, 0);
            return;
        }
        if (remembered == TinyCharacters && transmitting.load() == TinyStopAsked)
            tinyWrite("]", "Tiny TX WriteFile ] error");
        remembered = transmitting.load();
        const char c = TinyCharacter(char(m_ring->TXBufferCommand(0, TxRing::kNextCharacter)));
        if (c != 0) {
            tinyWrite(QByteArray(1, c), "Tiny TX WriteFile character send error");
        } else {
            if (remembered == TinyCharacters && transmitting.load() == TinyStopAsked)
                tinyWrite("]", "Tiny TX WriteFile ] error");
            remembered = transmitting.load();
        }
        const int got = tinyRead(buffer.data(), kTinyPollBytes);
        if (got < 0) {
            // The device went away (unplugged): no poll can reach it again.
            std::fprintf(stderr, "Sorrelin: the TinyFSK port failed (unplugged?); transmission ended\n");
            endTransmission();
            return;
        }
        const TinyEcho::Result result = echo.take(std::span<const char>(buffer.data(), std::size_t(got)));
        for (const char byte : result.forHost)
            m_output->PostToHost(HostCode::MMTTY_CHAR, std::int32_t(static_cast<signed char>(byte)));
        if (result.finished)
            transmitting = TinyReceiving;
        if (remembered == TinyReceiving) {
            transmitting = TinyReceiving;
            return;
        }
    }
}

} // namespace decoder
