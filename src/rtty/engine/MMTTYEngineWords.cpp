/*
 * Pure bit arithmetic on the engine's two setting words, plus the colour table of the waterfall.
 * The with... functions take a word and return the changed copy, working in quint32 so that bit 31
 * needs no special care. Only withPendingControls also writes to its argument: it consumes the
 * requests it applies.
 */
#include "rtty/engine/MMTTYEngineWords.h"

#include <algorithm>

namespace rtty {

namespace {

constexpr quint32 rgb(int red, int green, int blue)
{
    // Red goes in the low byte and blue in the third, so rgb(0, 0, 255) is 0x00FF0000. Each part
    // must be 0 to 255, or it spills into its neighbour.
    return quint32(red) | quint32(green) << 8 | quint32(blue) << 16;
}

constexpr int kRampLength = 64;
constexpr int kRampStep = 4; // 64 steps of 4 span 0 to 252

} // namespace

qint32 withBit(qint32 word, int bit, bool on)
{
    const quint32 mask = 1u << bit;
    return qint32(on ? quint32(word) | mask : quint32(word) & ~mask);
}

qint32 withXYQuality(qint32 display, int quality)
{
    // The mask with 3 keeps an out-of-range quality inside its two bits: 5 is stored as 1.
    return qint32((quint32(display) & ~(3u << 10)) | (quint32(quality) & 3u) << 10);
}

qint32 withFFTWidth(qint32 display, int width)
{
    return qint32((quint32(display) & ~7u) | (quint32(width) & 7u));
}

qint32 withFFTGain(qint32 display, int gain)
{
    return qint32((quint32(display) & ~(3u << 4)) | (quint32(gain) & 3u) << 4);
}

qint32 withFFTResponse(qint32 display, int response)
{
    return qint32((quint32(display) & ~(3u << 6)) | (quint32(response) & 3u) << 6);
}

std::array<quint32, 256> waterfallColorTable(int index)
{
    std::array<quint32, 256> table{};
    if (index != 1) {
        for (int i = 0; i < 256; ++i)
            table[std::size_t(i)] = rgb(i, i, i);
        return table;
    }
    for (int k = 0; k < kRampLength; ++k) {
        const int s = k * kRampStep;
        table[std::size_t(k)] = rgb(0, 0, s);
        table[std::size_t(kRampLength + k)] = rgb(0, s, 255);
        // Blue falls as green stays full. At k = 0 the sum is 256, one too many for a byte, hence
        // the cap at 255; k = 1 gives 252.
        table[std::size_t(2 * kRampLength + k)] = rgb(s, 255, std::min(256 - s, 255));
        table[std::size_t(3 * kRampLength + k)] = rgb(255, 255, s);
    }
    // Each ramp ends on its full colour, which the steps of 4 stop short of.
    table[63] = rgb(0, 0, 255);
    table[127] = rgb(0, 255, 255);
    table[191] = rgb(255, 255, 0);
    table[255] = rgb(255, 255, 255);
    return table;
}

bool notchOn(qint32 word)
{
    return rttyengine::bitSet(word, EngineWord::NotchBit) &&
           rttyengine::bitSet(word, EngineWord::NotchSecondBit);
}

qint32 withNotch(qint32 word, bool on)
{
    word = withBit(word, EngineWord::NotchBit, on);
    word = withBit(word, EngineWord::NotchSecondBit, on);
    return withBit(word, EngineWord::NotchClearBit, false);
}

qint32 restoredSwitchWord(qint32 profileWord, qint32 savedWord)
{
    // For example, profile 8288 with saved 644 gives 8932: all bits of 644 lie in the mask, and
    // none of 8288 do.
    return (profileWord & ~EngineWord::RestoreMask) | (savedWord & EngineWord::RestoreMask);
}

qint32 withPendingControls(qint32 word, std::array<qint16, 4> &pending)
{
    for (std::size_t control = 0; control < pending.size(); ++control) {
        const qint16 value = pending[control];
        if (value == -1)
            continue;
        const bool on = value == 1;
        switch (control) {
        case 0:
            word = withBit(word, EngineWord::AFCBit, on);
            break;
        case 1:
            word = withBit(word, EngineWord::BPFBit, on);
            break;
        case 2:
            word = withNotch(word, on);
            break;
        default:
            word = withBit(word, EngineWord::DPFBit, on);
            break;
        }
        // Marks the request as served, so a second call with the same array leaves the word alone.
        pending[control] = -1;
    }
    return word;
}

} // namespace rtty
