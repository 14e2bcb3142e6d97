/*
 * Turns typed text into a clock correction and a palette choice into 256 packed colours, keeping
 * no state between calls.
 */
#include "psk/PSKTabValues.h"

#include "platform/Numbers.h"

namespace psk {

namespace {

constexpr qint32 rgb(qint32 red, qint32 green, qint32 blue)
{
    // Red takes the low byte, so full blue is 0xFF0000.
    return red | (green << 8) | (blue << 16);
}

} // namespace

std::optional<qint32> clockAdjustment(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == QLatin1String("-") || trimmed == QLatin1String("-0"))
        return std::nullopt;
    const platform::Result<qint32> value = platform::textToInt32(trimmed);
    // Text that overflows 32 bits also ends as 0. The kMaxClockAdjustPpm limit is not applied
    // here.
    return value ? *value : 0;
}

std::array<qint32, 256> waterfallColorTable(qint16 choice)
{
    std::array<qint32, 256> table{};
    for (qint32 n = 0; n < 256; ++n) {
        // Steps of 4 reach 252 at the ramp's end; its last entry is the full colour.
        const qint32 step = std::min(4 * (n % 64), 255);
        const bool last = n % 64 == 63;
        // The step restarts with each ramp: entry 100 has n % 64 = 36 and step 144, hence rgb(0,
        // 144, 255). In the third ramp blue falls as 256 - step; entry 128 has step 0 and needs
        // its own 255, because 256 would not fit in a byte.
        if (choice == 0)
            table[std::size_t(n)] = rgb(n, n, n);
        else if (n < 64)
            table[std::size_t(n)] = last ? rgb(0, 0, 255) : rgb(0, 0, step);
        else if (n < 128)
            table[std::size_t(n)] = last ? rgb(0, 255, 255) : rgb(0, step, 255);
        else if (n < 192)
            table[std::size_t(n)] = last ? rgb(255, 255, 0)
                                         : rgb(step, 255, n == 128 ? 255 : 256 - step);
        else
            table[std::size_t(n)] = last ? rgb(255, 255, 255) : rgb(255, 255, step);
    }
    return table;
}

} // namespace psk
