/*
 * Sets up and reads the memory block shared with the engine, and describes how to launch the
 * engine and connect to it. Display data is guarded by ready flags in the block: 1 means there is
 * data to read, and the reader writes 0 when it has finished. The Take functions check the flag,
 * copy and clear it in one call, while the Copy functions leave the flag to DisplayDataReady and
 * ClearDisplayDataReady.
 */
#include "rtty/engine/MMTTYSharedBlock.h"

#include "platform/EngineClient.h"
#include "platform/SharedMemory.h"
#include "rtty/protocol/EngineProtocol.h"

#include <bit>
#include <cstring>

namespace rtty {

namespace Block = rttyengine::Block;

// The caller owns the block. If it cannot be created the result is null and nothing is
// initialised.
std::unique_ptr<platform::SharedMemory> CreateEngineBlock(quint32 mainWindow)
{
    auto block = platform::SharedMemory::create(rttyengine::kBlockName, mainWindow, Block::kBytes);
    if (block)
        rttyengine::initializeBlock(block->data());
    return block;
}

// Returns false and leaves the array untouched unless the flag is 1. The flag is cleared only
// after the last value has been read.
bool TakeSpectrum(unsigned char *block, std::array<qint32, 1024> &spectrum)
{
    if (rttyengine::readInt(block, Block::SpectrumReady) != 1)
        return false;
    // Each value takes four bytes, so index 1023 is read at offset 4092 from the start of the
    // spectrum.
    for (std::size_t i = 0; i < spectrum.size(); ++i)
        spectrum[i] = rttyengine::readInt(block, Block::Spectrum + 4 * i);
    rttyengine::writeInt(block, Block::SpectrumReady, 0);
    return true;
}

bool TakeXY(unsigned char *block, std::array<unsigned char, 1024> &first,
            std::array<unsigned char, 1024> &second)
{
    if (rttyengine::readInt(block, Block::XYReady) != 1)
        return false;
    std::memcpy(first.data(), block + Block::XYFirst, first.size());
    std::memcpy(second.data(), block + Block::XYSecond, second.size());
    rttyengine::writeInt(block, Block::XYReady, 0);
    return true;
}

namespace {

std::size_t readyFlag(DisplayData which)
{
    return which == DisplayData::Spectrum ? Block::SpectrumReady : Block::XYReady;
}

} // namespace

bool DisplayDataReady(const unsigned char *block, DisplayData which)
{
    const qint32 flag = rttyengine::readInt(block, readyFlag(which));
    return flag == 1;
}

void ClearDisplayDataReady(unsigned char *block, DisplayData which)
{
    rttyengine::writeInt(block, readyFlag(which), 0);
}

// The block holds little-endian numbers, as this host does.
static_assert(std::endian::native == std::endian::little);

void CopySpectrum(const unsigned char *block, std::array<qint32, 1024> &spectrum)
{
    static_assert(sizeof(spectrum) == Block::SpectrumBytes);
    std::memcpy(spectrum.data(), block + Block::Spectrum, sizeof(spectrum));
}

// Copies 512 four-byte numbers, 2048 bytes, for each axis. TakeXY reads single bytes from the same
// two places and stops after 1024.
void CopyXY(const unsigned char *block, std::array<qint32, 512> &x, std::array<qint32, 512> &y)
{
    static_assert(sizeof(x) == Block::XYBytes);
    std::memcpy(x.data(), block + Block::XYFirst, sizeof(x));
    std::memcpy(y.data(), block + Block::XYSecond, sizeof(y));
}

EngineCommandLine BuildEngineCommandLine(const QString &folder, bool engineWindowEnabled,
                                         bool onTop, quint32 mainWindow)
{
    EngineCommandLine line;
    line.program = folder + QStringLiteral("/morvane-rtty-engine");
    if (!engineWindowEnabled)
        line.arguments << QStringLiteral("-m");
    else if (onTop)
        line.arguments << QStringLiteral("-t");
    else
        line.arguments << QStringLiteral("-t") << QStringLiteral("-a");
    // The window handle is written as eight upper-case hex digits padded with zeros: 0x1A2B
    // becomes 00001A2B.
    line.arguments << QStringLiteral("-h")
                   << QStringLiteral("%1").arg(mainWindow, 8, 16, QLatin1Char('0')).toUpper();
    return line;
}

platform::EngineClientProtocol DecoderClientProtocol()
{
    platform::EngineClientProtocol protocol;
    protocol.messageName = rttyengine::kMessageName;
    protocol.blockName = rttyengine::kBlockName;
    protocol.blockBytes = Block::kBytes;
    protocol.prepareBlock = [](unsigned char *block) { rttyengine::initializeBlock(block); };
    protocol.connectedReports = {rttyengine::Report::MMTTY_HANDLE, rttyengine::Report::MMTTY_START};
    protocol.handleReport = rttyengine::Report::MMTTY_HANDLE;
    protocol.charReport = rttyengine::Report::MMTTY_CHAR;
    protocol.exitCommand = rttyengine::Command::RXM_EXIT;
    return protocol;
}

} // namespace rtty
