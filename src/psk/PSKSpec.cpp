/*
 * Holds the one rate variant of the process and turns mode numbers into engine codes by adding the
 * variant's offset. SetPsk stores its value unchecked; an unknown variant shows only when a code
 * is wanted, and then the engine is not called. ErrorCodeText stands apart from this state.
 */
#include "psk/PSKSpec.h"

#include "pskengine/EngineCalls.h"

#include <array>
#include <optional>

namespace psk::PSKSpec {

namespace {

qint16 &variant()
{
    static qint16 v = 0;
    return v;
}

constexpr qint32 kFirstTuneMode = 3;

// The engine's code offset of the current variant, or nothing for an unknown one.
std::optional<qint32> variantOffset()
{
    switch (variant()) {
    case 0:
        return 0;
    case 1:
        return 8;
    case 2:
        return 16;
    default:
        return std::nullopt;
    }
}

} // namespace

void SetPsk(qint16 v)
{
    variant() = v;
}

qint16 GetPsk()
{
    return variant();
}

std::optional<qint32> RXPSKModeCode(qint32 mode)
{
    // Mode 1 in variant 1 gives 1 + 8 = 9. The mode itself is not range-checked.
    if (const std::optional<qint32> offset = variantOffset())
        return mode + *offset;
    return std::nullopt;
}

void SetRXPSKMode(qint32 mode, qint32 channel)
{
    if (const std::optional<qint32> code = RXPSKModeCode(mode))
        pskengine::fnSetRXPSKMode(*code, channel);
}

bool StartTx(qint32 mode)
{
    const std::optional<qint32> offset = variantOffset();
    // Mode 1 in variant 2 goes out as 17, while mode 3 stays 3 in each variant. The offset is
    // tested first, so an unknown variant stops even the tune modes. The engine reports an
    // accepted start as 0.
    return offset && pskengine::fnStartTX(mode < kFirstTuneMode ? mode + *offset : mode) == 0;
}

QString ErrorCodeText(qint32 code)
{
    static constexpr qint32 kFirst = 10;
    static constexpr std::array<const char *, 24> kTexts = {
        " Memory Allocation error",
        " Tried to read and soundcard is not open",
        " Input buffers over-flowed",
        " Timed out waiting for input buffers",
        " Tried to write and soundcard is not open",
        " Output buffers under-flowed",
        " Timed out waiting for output buffers",
        " Card doesn't support 16 bit, 8000Hz, Mono format",
        " Still something playing on soundcard",
        " Header not prepared",
        " Device is synchronous",
        " Bad Device ID, Soundcard Not Present",
        " Driver failed to enable",
        " Device already allocated",
        " Device handle is invalid",
        " No device driver present",
        " Function isn't supported",
        " Error value out of range",
        " Invalid flag passed",
        " Invalid parameter passed",
        " Handle being used",
        " Driver does not call DriverCallback",
        " Registry error",
        " Unknown Error",
    };
    // The texts cover codes 10 to 33 without gaps, so the index is code - 10: code 21 gives entry
    // 11, the bad device ID. Codes 9 and 34 already fall outside. A new text must keep its place
    // in the sequence.
    if (code < kFirst || code >= kFirst + qint32(kTexts.size()))
        return {};
    return QString::fromLatin1(kTexts[std::size_t(code - kFirst)]);
}

} // namespace psk::PSKSpec
