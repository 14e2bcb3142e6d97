#include "decoder/ComPorts.h"

#include "decoder/AudioTransmitter.h"
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"

#include "fsk/FskLines.h"
#include "platform/PromptService.h"
#include "platform/SerialPort.h"
#include "platform/WaveInClock.h"

namespace decoder {

int ComPortNumber(const QString &name)
{
    if (!name.startsWith(QLatin1String("COM")) || name.size() < 4 || name.size() > 6)
        return 0;
    int n = 0;
    for (const QChar c : name.mid(3)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n >= 1 && n <= kHighestComPort && name[3] != QLatin1Char('0') ? n : 0;
}

ComPortTransmitters::ComPortTransmitters(DecoderState &state, DecoderOutput &output, TxRing &ring)
    : ComPortTransmitters(state)
{
    attach(output, ring);
}

ComPortTransmitters::ComPortTransmitters(DecoderState &state)
    : m_state(state)
    , m_ownTinyClock(std::make_unique<platform::MonotonicWaveInClock>())
    , m_tinyClock(m_ownTinyClock.get())
{}

void ComPortTransmitters::attach(DecoderOutput &output, TxRing &ring)
{
    m_output = &output;
    m_ring = &ring;
}

ComPortTransmitters::~ComPortTransmitters()
{
    shutdown();
}

void ComPortTransmitters::shutdown()
{
    if (m_audio)
        m_audio->stop();
    joinKeying();
    m_stopTiny = true;
    m_tinyClock->interrupt();
    joinTinyThreads();
}

void ComPortTransmitters::attachAudio(platform::WaveInDevices &devices,
                                      std::function<void()> startPttRelease)
{
    m_audio = std::make_unique<AudioTransmitter>(m_state, *m_output, *m_ring, *this, devices,
                                                 std::move(startPttRelease));
}

void ComPortTransmitters::OpenWaveOut()
{
    if (m_audio)
        m_audio->OpenWaveOut();
}

void ComPortTransmitters::Prime()
{
    if (m_audio)
        m_audio->Prime();
}

void ComPortTransmitters::ResetOutput()
{
    if (m_audio)
        m_audio->ResetOutput();
}

void ComPortTransmitters::StartTXOutputRestartThread()
{
    if (m_audio)
        m_audio->StartTXOutputRestartThread();
}

int ComPortTransmitters::DoneBuffers() const
{
    return m_audio ? m_audio->DoneBuffers() : 0;
}

void ComPortTransmitters::joinKeying()
{
    if (m_keying.joinable())
        m_keying.join();
}

std::unique_ptr<platform::SerialPort> ComPortTransmitters::openPort(const QString &name, int *error)
{
    const int number = ComPortNumber(name);
    if (number == 0) {
        *error = platform::SerialErr::PortInvalid;
        return nullptr;
    }
    auto port = std::make_unique<platform::SerialPort>();
    port->setCommPort(qint16(number));
    *error = port->setPortOpen(true);
    return *error == 0 ? std::move(port) : nullptr;
}

int ComPortTransmitters::openFskPort(const QString &name)
{
    {
        std::lock_guard lock(m_portMutex);
        m_pttPort.reset();
        m_fskPort.reset();
    }
    int error = 0;
    auto port = openPort(name, &error);
    if (!port) {
        QString text = QStringLiteral("Sorrelin Unable to Open FSK COM port");
        if (error == platform::SerialErr::PortInvalid)
            text += QStringLiteral("\nCOM port unavailble");
        else if (error == platform::SerialErr::PortAlreadyOpen)
            text += QStringLiteral("\nCOM port in use by other software");
        m_output->MessageBox(text, kDefaultCaption, 0, true);
        return 1;
    }
    {
        std::lock_guard lock(m_portMutex);
        m_fskPort = std::move(port);
    }
    restLines();
    return 0;
}

void ComPortTransmitters::closePorts()
{
    std::lock_guard lock(m_portMutex);
    m_fskPort.reset();
    m_pttPort.reset();
}

void ComPortTransmitters::restLines()
{
    {
        std::lock_guard lock(m_portMutex);
        if (m_fskPort)
            fsk::restLines(*m_fskPort, fsk::KeyingLine(m_state.settings.FskLine.load()),
                           m_state.settings.FskInvert.load() == 1);
    }
    ptt(false);
}

void ComPortTransmitters::CloseFskPort()
{
    std::lock_guard lock(m_portMutex);
    m_fskPort.reset();
}

int ComPortTransmitters::openPttPort(const QString &name, int pttLine)
{
    {
        std::lock_guard lock(m_portMutex);
        m_fskPort.reset();
        m_pttPort.reset();
    }
    if (pttLine == 0)
        return 0;
    int error = 0;
    auto port = openPort(name, &error);
    if (!port) {
        m_output->MessageBox(QStringLiteral("Unable to Open PTT COM port\nCOM port may be in use or absent"),
                            kDefaultCaption, 0, true);
        return 0;
    }
    port->keyLine(platform::ModemLine::DTR, false);
    port->keyLine(platform::ModemLine::RTS, false);
    port->setBreak(false);
    std::lock_guard lock(m_portMutex);
    m_pttPort = std::move(port);
    return 1;
}

bool ComPortTransmitters::fskPortOpen() const
{
    std::lock_guard lock(m_portMutex);
    return m_fskPort && m_fskPort->PortOpen();
}

bool ComPortTransmitters::pttPortOpen() const
{
    std::lock_guard lock(m_portMutex);
    return m_pttPort && m_pttPort->PortOpen();
}

bool ComPortTransmitters::key(bool space)
{
    std::lock_guard lock(m_portMutex);
    if (!m_fskPort)
        return true;
    return fsk::keyFsk(*m_fskPort, fsk::KeyingLine(m_state.settings.FskLine.load()),
                       m_state.settings.FskInvert.load() == 1, space);
}

void ComPortTransmitters::ptt(bool on)
{
    std::lock_guard lock(m_portMutex);
    platform::SerialPort *port = m_state.settings.TxMode.load() == TxModes::Fsk ? m_fskPort.get()
                                                                                : m_pttPort.get();
    if (!port)
        return;
    switch (m_state.settings.PttLine.load()) {
    case 1: port->keyLine(platform::ModemLine::DTR, on); break;
    case 2: port->keyLine(platform::ModemLine::RTS, on); break;
    default: break;
    }
}

void ComPortTransmitters::StartFskKeyingThread()
{
    joinKeying();
    m_keying = std::thread([this] {
        FskKeying keying(m_state, *m_ring, *m_output, *this, *m_clock, &m_priority);
        keying.FskKeyingThread();
    });
}

} // namespace decoder
