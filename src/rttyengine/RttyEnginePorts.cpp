// The engine's side of its serial ports: a host's "COM<n>", and the FSK
// plug-in names keyed here on the setup's PTT port.
#include "rttyengine/RttyEngine.h"

#include "fsk/FskLines.h"
#include "platform/SerialPort.h"
#include "platform/SharedMemory.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QtDebug>

namespace rttyengine {

namespace {

// The FSK plug-ins' names that key through the setup's PTT port.
bool keysOnLines(const QString &name)
{
    // Both names take the same path through openLinePort; the name itself is afterwards used just
    // for log messages.
    return name == QLatin1String("EXTFSK") || name == QLatin1String("EXTFSK64");
}
bool keysOnDevice(const QString &name)
{
    return name == QLatin1String("TINYFSK");
}

} // namespace

bool RttyEngine::portOpen() const
{
    // The audio thread also uses these ports through setPtt and keyFsk, so the pointers are read
    // under the lock. A TinyFSK device counts as open as soon as it exists, because openTinyFsk
    // stores it only after its open succeeded.
    std::lock_guard lock(m_portMutex);
    return (m_port && m_port->isOpen()) || (m_linePort && m_linePort->PortOpen()) || m_tiny;
}

bool RttyEngine::fskDeviceReady() const
{
    return m_tiny && m_tiny->configured();
}

// Needs a TinyFSK device: m_tiny is dereferenced without a test, so a caller has to know that one
// is held.
void RttyEngine::tinyFsk(EngineAction action, qint32 value)
{
    switch (action) {
    case EngineAction::Transmit: m_tiny->transmit(); break;
    case EngineAction::StopWhenEmpty: m_tiny->stopWhenEmpty(); break;
    case EngineAction::Abort: m_tiny->abort(); break;
    case EngineAction::ClearBuffer: m_tiny->clearBuffer(); break;
    // Any action not named above is taken as a character to send: the value is cut to one 16-bit
    // code unit and queued.
    default: m_tiny->queue(char16_t(value)); break;
    }
}

// Turns hundredths of a baud into the device's index: 5000 gives 1 and 7500 gives 2. 4545 has no
// case of its own and shares 0 with every other speed, so an unlisted 11000 would also key at
// 45.45.
int RttyEngine::baudIndex() const
{
    switch (m_commands.parameters().speedCenti) {
    case 5000: return 1;
    case 7500: return 2;
    default: return 0;
    }
}

// Switches PTT on whichever port is held; with neither open it does nothing to the lines, and the
// transmission is sound only.
void RttyEngine::setPtt(bool on)
{
    std::lock_guard lock(m_portMutex);
    if (m_port && m_port->isOpen())
        m_port->setLines(on, on);
    if (m_linePort)
        fsk::keyPtt(*m_linePort, m_keyingLine, on);
    // The keyer is told after the lines have dropped and with m_portMutex held. That is the same
    // non-recursive mutex it was given when built, so unkeyed, keyed and bit must not lock it
    // themselves.
    if (!on && m_keyer)
        m_keyer->unkeyed();
}

void RttyEngine::keyFsk(const TxEvent &event)
{
    std::lock_guard lock(m_portMutex);
    // No keyer means that no port keys FSK: the event is dropped and the sound goes on alone.
    if (!m_keyer)
        return;
    // Both calls pass the event's sample position, from which the keyer can time the bits at
    // kRateHz. Every kind other than Keyed is handled as a bit.
    if (event.kind == TxEvent::Kind::Keyed)
        m_keyer->keyed(event.sample);
    else
        m_keyer->bit(event.sample, event.value != 0);
}

// Chooses one of three routes by the name in the host's block: lines on the setup's port, a
// TinyFSK device on that port, or the host's own COM port. Each failure leaves the members unset
// and returns, so the engine carries on with AFSK.
void RttyEngine::openPort()
{
    if (!m_block)
        return;
    const QString name = readPortName(m_block->data());
    if (keysOnLines(name)) {
        openLinePort(name);
        return;
    }
    if (keysOnDevice(name)) {
        openTinyFsk();
        return;
    }
    const int number = comPortNumber(name);
    if (number == 0) {
        // "NONE" is an ordinary choice and stays silent; any other name without a COM number is
        // logged once per engine, not at each reopening.
        if (name != QLatin1String("NONE") && !m_loggedPlugIn) {
            qInfo("RTTY engine: port \"%s\" keys nothing here; AFSK only", qPrintable(name));
            m_loggedPlugIn = true;
        }
        return;
    }
    auto port = m_environment.makePort ? m_environment.makePort() : pskengine::makeSerialPttLine();
    if (!port->open(number)) {
        qWarning("RTTY engine: COM%d did not open", number);
        return;
    }
    // PTT and break are released before the port is stored, so that opening it does not leave the
    // transmitter keyed.
    port->setLines(false, false);
    port->setBreak(false);
    // The host's PTT port is the one the FSK plug-in names key on later.
    if (number != m_settings.plugInPort) {
        // A plug-in name carries no port number, so it is kept from here: after a host's "COM3", a
        // later "EXTFSK" opens COM3, also in the next run because the key is written to mmtty.ini.
        m_settings.plugInPort = number;
        writeIniKeys(m_environment.iniPath, QStringLiteral("Engine"),
                     {{QStringLiteral("PttPort"), name}});
    }
    // Locked only for the hand-over, since the audio thread can use the port from then on. The
    // port has to be stored before the keyer is built, as the keyer is given a reference to
    // *m_port.
    std::lock_guard lock(m_portMutex);
    m_port = std::move(port);
    m_keyer = std::make_unique<FskKeyer>(
        *m_port, m_portMutex,
        m_environment.deadlineClock ? *m_environment.deadlineClock : m_monotonic, kRateHz);
}

void RttyEngine::openLinePort(const QString &plugIn)
{
    const int number = m_settings.plugInPort;
    const QString line = fsk::keyingLineName(m_settings.fskLine);
    if (number == 0) {
        qWarning("RTTY engine: %s keys %s on the setup's PTT port, and none is set; AFSK only",
                 qPrintable(plugIn), qPrintable(line));
        return;
    }
    auto port = std::make_unique<platform::SerialPort>();
    // Linux raises both lines when a port opens: down again at once.
    port->setRTSEnable(false);
    port->setDTREnable(false);
    port->setCommPort(qint16(number));
    if (port->setPortOpen(true) != 0) {
        qWarning("RTTY engine: %s: COM%d did not open (%s); AFSK only", qPrintable(plugIn), number,
                 qPrintable(port->lastErrorDescription()));
        return;
    }
    // Puts the lines at rest for the chosen keying line before anything can key them.
    fsk::restLines(*port, m_settings.fskLine, false);
    // The raw pointer is good for as long as the connection, because the connection goes with the
    // port that sends the signal.
    connect(port.get(), &platform::SerialPort::OnComm, this, [this, p = port.get()] {
        if (p->CommEvent() == platform::CommEv::PortLost)
            portLost();
    });
    std::lock_guard lock(m_portMutex);
    m_linePort = std::move(port);
    m_linePortNumber = number;
    // Kept apart from m_settings because applySetup changes the setting before it calls closePort,
    // which must still rest the line that was really in use.
    m_keyingLine = m_settings.fskLine;
    m_portLost = false;
    // The callable dereferences m_linePort at each bit, so the port is stored first here and
    // released last in closePort.
    m_keyer = std::make_unique<FskKeyer>(
        [this](bool mark) { return fsk::keyFsk(*m_linePort, m_keyingLine, false, !mark); },
        m_portMutex, m_environment.deadlineClock ? *m_environment.deadlineClock : m_monotonic,
        kRateHz, [this] {
            // Nothing keys the transmitter any more: the transmission ends.
            portLost();
            // Queued for the processing thread like any host's abort, rather than ending the
            // transmission from inside the keyer's callback.
            pushTx({EngineAction::Abort});
        });
}

void RttyEngine::openTinyFsk()
{
    const int number = m_settings.plugInPort;
    if (number == 0) {
        qWarning("RTTY engine: TINYFSK keys the device on the setup's PTT port, and none is set; "
                 "AFSK only");
        return;
    }
    auto tiny = std::make_unique<EngineTinyFsk>(
        [this](int code, qint32 value) {
            // Notes the keyed state on its way to the host: a value of 1 means keyed, any other
            // value not keyed.
            if (code == Report::MMTTY_TX_STATE)
                m_fskDeviceKeyed = value == 1;
            report(code, value);
        },
        [](const QString &text) { qWarning("RTTY engine: %s", qPrintable(text)); },
        m_environment.tinyFskClock);
    if (QString why; !tiny->open(number, &why)) {
        qWarning("RTTY engine: TINYFSK: COM%d did not open (%s); AFSK only", number,
                 qPrintable(why));
        return;
    }
    // The index given to the device is remembered beside it; at 75 baud, speedCenti 7500, it is 2.
    m_tinyBaudIndex = baudIndex();
    tiny->configure(m_tinyBaudIndex, m_settings.markPolarity);
    m_tiny = std::move(tiny);
}

bool RttyEngine::plugInNamed() const
{
    if (!m_block)
        return false;
    // Read afresh from the block at each call, so the answer follows a name that has changed since
    // the port was opened.
    const QString name = readPortName(m_block->data());
    return keysOnLines(name) || keysOnDevice(name);
}

void RttyEngine::portLost()
{
    // A lost port can be noticed both by its own signal and by the keyer; the exchange lets only
    // the first of them log. openLinePort clears the flag for the next port.
    if (!m_portLost.exchange(true))
        qWarning("RTTY engine: COM%d was lost (unplugged?); FSK keying ended", m_linePortNumber);
}

void RttyEngine::closePort()
{
    // The device lets PTT go before its port closes.
    m_tiny.reset();
    m_fskDeviceKeyed = false;
    std::unique_ptr<FskKeyer> keyer;
    {
        std::lock_guard lock(m_portMutex);
        // Once moved out, setPtt and keyFsk find no keyer. It is destroyed after the lock is
        // released: ending its thread while holding the mutex that thread wants would deadlock.
        keyer = std::move(m_keyer);
    }
    keyer.reset(); // its thread takes the port's lock
    std::lock_guard lock(m_portMutex);
    if (m_linePort) {
        // Lines go to rest while the port is still open, so that closing does not leave PTT or the
        // keying line raised.
        fsk::restLines(*m_linePort, m_keyingLine, false);
        m_linePort->setPortOpen(false);
        m_linePort.reset();
    }
    if (!m_port)
        return;
    m_port->setBreak(false);
    m_port->setLines(false, false);
    m_port->close();
    m_port.reset();
}

} // namespace rttyengine
