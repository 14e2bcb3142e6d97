#pragma once

// The small values that the subsystems hand each other, each defined once.
// Header-only and free of widgets, so that the pure engines may include it
// without linking anything.

#include "platform/SampleRates.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace common {

// ---------------------------------------------------------------------------
// Operating mode: the index of the main window's mode button. Plain
// enumerators, because the index also addresses button and setting arrays.
namespace OperatingMode {
enum Index : qint16 { NoMode = -1, PSK31 = 0, RTTY = 1, PSK63 = 2, CW = 3, Phone = 4, PSK125 = 5 };
inline constexpr int kCount = 6;
// The fixed order in which the selected mode button is looked for.
inline constexpr Index kSearchOrder[kCount] = {PSK31, PSK63, PSK125, RTTY, CW, Phone};
} // namespace OperatingMode

constexpr bool isOperatingMode(qint16 mode)
{
    return mode >= 0 && mode < OperatingMode::kCount;
}

constexpr bool isPskMode(qint16 mode)
{
    return mode == OperatingMode::PSK31 || mode == OperatingMode::PSK63 ||
           mode == OperatingMode::PSK125;
}

// The mode's name as the program shows it and the suite sees it
// ("Phone" stands in for the phone mode's own name); "" outside 0 to 5.
constexpr const char *operatingModeName(qint16 mode)
{
    constexpr const char *kNames[] = {"PSK31", "RTTY", "PSK63", "CW", "Phone", "PSK125"};
    return isOperatingMode(mode) ? kNames[mode] : "";
}

// Which transceiver a mode runs on.
enum class ModeFamily { None, PSK, RTTY, CW, Phone };

constexpr ModeFamily familyOf(qint16 mode)
{
    if (isPskMode(mode))
        return ModeFamily::PSK;
    switch (mode) {
    case OperatingMode::RTTY:
        return ModeFamily::RTTY;
    case OperatingMode::CW:
        return ModeFamily::CW;
    case OperatingMode::Phone:
        return ModeFamily::Phone;
    default:
        return ModeFamily::None;
    }
}

// ---------------------------------------------------------------------------
// PSK variant: the symbol rate of the PSK modes.
enum class PskVariant : qint16 { PSK31 = 0, PSK63 = 1, PSK125 = 2 };

constexpr std::optional<PskVariant> pskVariantOf(qint16 mode)
{
    switch (mode) {
    case OperatingMode::PSK31:
        return PskVariant::PSK31;
    case OperatingMode::PSK63:
        return PskVariant::PSK63;
    case OperatingMode::PSK125:
        return PskVariant::PSK125;
    default:
        return std::nullopt;
    }
}

// 256 samples a symbol at the engine's 8000 Hz; each variant doubles it.
inline constexpr double kPsk31Baud = 31.25;

constexpr double pskBaud(PskVariant variant)
{
    return kPsk31Baud * static_cast<double>(1 << static_cast<int>(variant));
}

// PSK modulation index: the configuration window's receive and transmit
// modulation buttons. Receive uses all but the two tune entries.
enum class PskModulation : qint16 {
    BpskUsb = 0,
    QpskUsb = 1,
    QpskLsb = 2,
    Tune = 3,
    TuneId = 4,
    BpskLsb = 5,
};

// The engine's mode code: BPSK 0, QPSK USB 1 or QPSK LSB 2, plus 8 for PSK63
// and 16 for PSK125; to start a transmission also 3 (tune) and 4 (tune with
// identification), which carry no speed offset. Parsed once, here, by the
// engine and by the transceiver alike.
class PskModeCode
{
public:
    enum class Modulation : qint16 { Bpsk = 0, QpskUsb = 1, QpskLsb = 2, Tune = 3, TuneId = 4 };

    constexpr PskModeCode() = default;
    constexpr PskModeCode(PskVariant variant, Modulation modulation)
        : m_variant(modulation == Modulation::Tune || modulation == Modulation::TuneId
                        ? PskVariant::PSK31
                        : variant)
        , m_modulation(modulation)
    {
    }

    // nullopt for a code the engine does not know.
    static constexpr std::optional<PskModeCode> parse(int code)
    {
        if (code == 3)
            return PskModeCode(PskVariant::PSK31, Modulation::Tune);
        if (code == 4)
            return PskModeCode(PskVariant::PSK31, Modulation::TuneId);
        const int speed = code >> 3;
        const int modulation = code & 7;
        if (code < 0 || speed > 2 || modulation > 2)
            return std::nullopt;
        return PskModeCode(static_cast<PskVariant>(speed), static_cast<Modulation>(modulation));
    }

    // What the configuration window's modulation index sends in a variant:
    // BPSK LSB goes as BPSK, which is the same signal on either sideband.
    static constexpr PskModeCode fromModulationIndex(PskModulation index, PskVariant variant)
    {
        return PskModeCode(variant, index == PskModulation::BpskLsb
                                        ? Modulation::Bpsk
                                        : static_cast<Modulation>(index));
    }

    constexpr int code() const
    {
        return tune() ? static_cast<int>(m_modulation)
                      : 8 * static_cast<int>(m_variant) + static_cast<int>(m_modulation);
    }
    constexpr PskVariant variant() const { return m_variant; }
    constexpr Modulation modulation() const { return m_modulation; }

    constexpr bool tune() const
    {
        return m_modulation == Modulation::Tune || m_modulation == Modulation::TuneId;
    }
    // QPSK is the modulations 1 (USB) and 2 (LSB) and nothing else: 3 and 4
    // are tune carriers, and within a speed no code lies above 4.
    constexpr bool qpsk() const
    {
        return m_modulation == Modulation::QpskUsb || m_modulation == Modulation::QpskLsb;
    }
    constexpr bool lsb() const { return m_modulation == Modulation::QpskLsb; }
    // Tune keeps the PSK31 rate for its keying edges.
    constexpr double baud() const { return pskBaud(m_variant); }

    constexpr bool operator==(const PskModeCode &) const = default;

private:
    PskVariant m_variant = PskVariant::PSK31;
    Modulation m_modulation = Modulation::Bpsk;
};

// ---------------------------------------------------------------------------
// Sample rates, defined with the sound devices that default to them.
using platform::kEngineRateHz;
using platform::kSoundCardRateHz;

// ---------------------------------------------------------------------------
// PTT method of the PSK engine and the shared PTT port.
enum class PttMethod : qint16 { None = 0, RTS = 1, DTR = 2, RTSAndDTR = 3, XcvrControl = 4 };

constexpr bool keysRts(PttMethod method)
{
    return method == PttMethod::RTS || method == PttMethod::RTSAndDTR;
}
constexpr bool keysDtr(PttMethod method)
{
    return method == PttMethod::DTR || method == PttMethod::RTSAndDTR;
}

// ---------------------------------------------------------------------------
// Suite partner (server) numbers, the three digits that open a DDE command.
namespace Server {
enum Number : qint16 {
    XcvrControl = 0,
    Logging = 1,
    QSLRoute = 2,
    Lookup = 3,
    Spots = 4,
    Propagation = 5,
    ThisProgram = 6,
};
inline constexpr int kCount = 7;
} // namespace Server

// "000" to "006": what a command to that partner starts with.
inline QString commandPrefix(Server::Number server)
{
    return QString::number(server).rightJustified(3, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------
// Receive panes and PSK channels. In PSK a pane's index is its channel; in
// RTTY each pane has its own source.
inline constexpr int kReceivePaneCount = 3;

namespace RttyPane {
enum Index : qint16 { MMTTYEngine = 0, ExternalModem = 1, Decoder = 2 };
} // namespace RttyPane

namespace PskChannel {
inline constexpr qint16 kEcho = -1; // a transmitted character's echo
inline constexpr qint16 kFirstMonitor = kReceivePaneCount;
inline constexpr int kCount = 50;
} // namespace PskChannel

// ---------------------------------------------------------------------------
// Macro slot: 0-7 F5 to F12, +8 with Alt, +16 with Shift, +24 with both;
// 32-35 the start-up macros of PSK, RTTY, CW and Phone.
namespace MacroSlot {
inline constexpr qint16 kAltOffset = 8;
inline constexpr qint16 kShiftOffset = 16;
inline constexpr qint16 kFirstStartup = 32;
inline constexpr int kCount = 36;
} // namespace MacroSlot

} // namespace common
