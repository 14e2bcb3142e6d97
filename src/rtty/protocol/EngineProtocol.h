#pragma once

// The RTTY engine protocol, shared by the host side, our engine and the
// decoder: message codes both ways, the shared block's layout, and the
// block's text fields written and read within their bounds.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstring>

namespace rttyengine {

// The registered message's name and the engine window's title.
inline const QString kMessageName = QStringLiteral("MMTTY");
inline const QString kBlockName = QStringLiteral("MMTTY");
inline const QString kEngineTitle = QStringLiteral("MMTTY Engine");

// Host-to-engine commands (wParam; the value in lParam).
namespace Command {
constexpr int RXM_HOST_HANDLE = 0;
constexpr int RXM_REQUEST_HANDLE = 1;
constexpr int RXM_EXIT = 2;
constexpr int RXM_PTT = 3;
constexpr int RXM_CHAR = 4;
constexpr int RXM_REQUEST_PARAMETERS = 7;
constexpr int RXM_SET_SPEED = 8;
constexpr int RXM_SET_MARK = 9;
constexpr int RXM_SET_SPACE = 10;
constexpr int RXM_SET_SWITCH = 11;
constexpr int RXM_SET_DEFAULTS = 12;
constexpr int RXM_SHOW_SETUP = 13;
constexpr int RXM_SET_DISPLAY = 14;
constexpr int RXM_SET_SQUELCH = 15;
constexpr int RXM_PORT_UPDATED = 21;
constexpr int RXM_SUSPEND = 22;
constexpr int RXM_SET_NOTCH = 23;
constexpr int RXM_PROFILE = 24;
constexpr int RXM_RESEND_PARAMETERS = 26;
constexpr int RXM_SET_DEFAULT_FREQ = 27;
constexpr int RXM_SOUND_SOURCE = 31;
} // namespace Command

// RXM_PTT values.
namespace Ptt {
constexpr int Abort = 0;
constexpr int StopWhenEmpty = 1;
constexpr int Transmit = 2;
constexpr int ClearBuffer = 4;
} // namespace Ptt

// RXM_PROFILE: n loads profile n, kProfileStore + n stores it.
constexpr qint32 kProfileStore = 65536;
constexpr int kProfiles = 16;

// Bits of the switch word (RXM_SET_SWITCH) the engine obeys.
namespace SwitchBit {
constexpr int Afc = 2;
constexpr int Net = 3;       // transmit on the receive tones
constexpr int Bpf = 5;       // band-pass over the tone pair
constexpr int Notch = 6;     // the notch needs this bit and NotchSecond
constexpr int Squelch = 7;
constexpr int Reverse = 8;   // mark and space exchanged
constexpr int USOS = 9;      // unshift on space
constexpr int NotchSecond = 13;
constexpr int WordMode = 17; // keyboard sends whole words
constexpr int Dpf = 19;      // dual peak filter
} // namespace SwitchBit

// The word before a host sets one: unshift on space, as the host's box
// defaults to.
constexpr qint32 kDefaultSwitchWord = qint32(1) << SwitchBit::USOS;

inline bool bitSet(qint32 word, int bit)
{
    return (quint32(word) >> bit) & 1u;
}

// Bits of the display word (RXM_SET_DISPLAY) the engine obeys.
namespace DisplayBit {
constexpr int XY = 12; // XY data into the block
} // namespace DisplayBit

// Engine-to-host reports (wParam; the value in lParam).
namespace Report {
constexpr int MMTTY_HANDLE = 0x8000;
constexpr int MMTTY_START = 0x8002;
constexpr int MMTTY_CHAR = 0x8003;
constexpr int MMTTY_TX_STATE = 0x8004;
constexpr int MMTTY_8005 = 0x8005;
constexpr int MMTTY_SPEED = 0x8006;
constexpr int MMTTY_MARK = 0x8007;
constexpr int MMTTY_SPACE = 0x8008;
constexpr int MMTTY_SWITCH = 0x8009;
constexpr int MMTTY_800A = 0x800A;
constexpr int MMTTY_LEVEL = 0x800B;
constexpr int MMTTY_800C = 0x800C;
constexpr int MMTTY_800D = 0x800D;
constexpr int MMTTY_800E = 0x800E;
constexpr int MMTTY_THREAD_ID = 0x800F;
constexpr int MMTTY_8011 = 0x8011;
constexpr int MMTTY_SHIFT = 0x8012;
} // namespace Report

// The shared block: byte offsets and field sizes.
namespace Block {
constexpr std::size_t kBytes = 20672;
constexpr std::size_t Title = 4;
constexpr std::size_t TitleBytes = 64;
constexpr std::size_t PortName = 132;
constexpr std::size_t PortNameBytes = 8;
constexpr std::size_t One = 148;
constexpr std::size_t SpectrumReady = 152;
constexpr std::size_t Spectrum = 156;
constexpr std::size_t SpectrumBytes = 4096;
constexpr std::size_t XYReady = 8348;
constexpr std::size_t XYFirst = 8352;
constexpr std::size_t XYSecond = 10400;
constexpr std::size_t XYBytes = 2048;
constexpr std::size_t Version = 12448;
constexpr std::size_t VersionBytes = 16;
constexpr std::size_t SecondPortName = 12464;
constexpr std::size_t ProfileNames = 12500;

// The decoder's fields: its PTT port name, heartbeat flag and number.
constexpr std::size_t DecoderFormat = 0; // 10
constexpr std::size_t DecoderPttPortName = 140;
constexpr std::size_t DecoderHeartbeat = 152;
constexpr std::size_t DecoderNumber = 12492; // 12000
// What the decoder clears at connection (the whole mapping when smaller).
constexpr std::size_t DecoderClearedBytes = 21716;
constexpr std::size_t ProfileNameBytes = 64;

constexpr std::size_t profileName(int n)
{
    return ProfileNames + ProfileNameBytes * std::size_t(n);
}
} // namespace Block

// Writes a text field: the text, one NUL, then blanks, cut to the field.
inline void writeText(unsigned char *block, std::size_t offset, std::size_t field,
                      const QString &text)
{
    QByteArray bytes = text.toLatin1();
    bytes.append('\0');
    bytes = bytes.leftJustified(qsizetype(field), ' ', true);
    std::memcpy(block + offset, bytes.constData(), field);
}

// Reads a text field up to its NUL, never more than limit bytes.
inline QString readText(const unsigned char *block, std::size_t offset, std::size_t limit)
{
    std::size_t n = 0;
    while (n < limit && block[offset + n] != 0)
        ++n;
    return QString::fromLatin1(reinterpret_cast<const char *>(block + offset), qsizetype(n));
}

// The bounded readers of the fields the engine and the host read.
inline QString readTitle(const unsigned char *block)
{
    return readText(block, Block::Title, Block::TitleBytes - 1);
}
inline QString readPortName(const unsigned char *block)
{
    return readText(block, Block::PortName, Block::PortNameBytes).trimmed();
}
inline QString readVersion(const unsigned char *block)
{
    return readText(block, Block::Version, Block::VersionBytes - 1);
}
inline QString readProfileName(const unsigned char *block, int n)
{
    return readText(block, Block::profileName(n), Block::ProfileNameBytes - 1);
}

inline qint32 readInt(const unsigned char *block, std::size_t offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | block[offset + std::size_t(i)];
    return qint32(value);
}

inline void writeInt(unsigned char *block, std::size_t offset, qint32 value)
{
    for (std::size_t i = 0; i < 4; ++i)
        block[offset + i] = static_cast<unsigned char>(quint32(value) >> (8 * i));
}

// The host's fresh block: zeroed, then title, "NONE" ports, the 1 and the
// two cleared ready flags.
inline void initializeBlock(unsigned char *block)
{
    std::memset(block, 0, Block::kBytes);
    writeText(block, Block::Title, Block::TitleBytes, kEngineTitle);
    writeText(block, Block::PortName, Block::PortNameBytes, QStringLiteral("NONE"));
    writeInt(block, Block::One, 1);
    writeInt(block, Block::SpectrumReady, 0);
    writeInt(block, Block::XYReady, 0);
    writeText(block, Block::SecondPortName, Block::PortNameBytes, QStringLiteral("NONE"));
}

} // namespace rttyengine
