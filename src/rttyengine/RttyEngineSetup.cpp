// The engine's side of its setup dialog.
#include "rttyengine/RttyEngine.h"

#include "platform/SharedMemory.h"
#include "rttyengine/EngineProtocol.h"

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
    if (m_block)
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
    // The channel and the port as the host's commands change them.
    take(Command::RXM_SOUND_SOURCE, wanted.soundStereo);
    if (m_block && wanted.pttPort != was.pttPort) {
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
