// The engine's side of its setup dialog.
#include "rttyengine/RttyEngine.h"

#include "platform/SharedMemory.h"
#include "rtty/protocol/EngineProtocol.h"

namespace rttyengine {

const unsigned char *RttyEngine::blockData() const
{
    return m_block ? m_block->data() : nullptr;
}

EngineSetup RttyEngine::setup() const
{
    EngineSetup s = EngineSetup::load(m_environment.iniPath);
    s.takeParameters(m_commands.parameters());
    s.soundDevice = m_settings.soundDevice;
    s.soundOutDevice = m_settings.soundOutDevice;
    s.soundStereo = int(m_commands.soundSource());
    s.txLevel = qBound(1, int(m_settings.txLevel * 100.0 + 0.5), 100);
    // With a plug-in's name the PTT port is the engine's own choice.
    s.pttPort = m_settings.plugInPort == 0 ? QStringLiteral("NONE")
                                           : QStringLiteral("COM%1").arg(m_settings.plugInPort);
    s.fskLine = m_settings.fskLine;
    if (m_block && !plugInNamed())
        s.pttPort = cleanPortName(readPortName(m_block->data()));
    return s;
}

bool RttyEngine::applySetup(const EngineSetup &wanted)
{
    const EngineSetup was = setup();
    m_commands.parameters() = wanted.applied(m_commands.parameters());
    pushTones();

    // The transmitter and the devices belong to the audio thread while it
    // runs: they change with the audio closed.
    const bool reopen = wanted.soundDevice != was.soundDevice
                        || wanted.soundOutDevice != was.soundOutDevice
                        || wanted.txLevel != was.txLevel
                        || wanted.stopBits != was.stopBits;
    const bool audio = audioOpen();
    if (reopen && audio)
        closeAudio();
    m_settings.soundDevice = wanted.soundDevice;
    m_settings.soundOutDevice = wanted.soundOutDevice;
    m_settings.txLevel = wanted.txLevel / 100.0;
    m_transmitter.setLevel(m_settings.txLevel);
    m_transmitter.setStopBits(wanted.stopBits / 10.0);
    if (reopen && audio)
        openAudio();
    // The channel and the port as the host's commands change them; with a
    // plug-in's name the host's choice stays and the port is reopened.
    take(Command::RXM_SOUND_SOURCE, wanted.soundStereo);
    m_settings.plugInPort = comPortNumber(cleanPortName(wanted.pttPort));
    m_settings.fskLine = wanted.fskLine;
    if (m_block && plugInNamed()) {
        if ((wanted.pttPort != was.pttPort || wanted.fskLine != was.fskLine) && !m_suspended) {
            closePort();
            openPort();
        }
    } else if (m_block && wanted.pttPort != was.pttPort) {
        writeText(m_block->data(), Block::PortName, Block::PortNameBytes, wanted.pttPort);
        take(Command::RXM_PORT_UPDATED, 0);
    }

    const bool saved = wanted.save(m_environment.iniPath);
    if (!saved)
        qWarning("RTTY engine: %s could not be written", qPrintable(m_environment.iniPath));
    for (const auto &[code, value] : parameterReports(m_commands.parameters()))
        report(code, value);
    return saved;
}

} // namespace rttyengine
