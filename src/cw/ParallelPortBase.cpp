/*
 * Reads a hexadecimal port address digit by digit and returns either the base or a message, with
 * base 0 on error: "378" goes through 3 and 55 to 888.
 */
#include "cw/ParallelPortBase.h"

namespace cw {

ParallelPortBase parseParallelPortBase(const QString &text)
{
    const QString digits = text.trimmed().toUpper();
    quint64 value = 0;
    for (const QChar c : digits) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        // A prefix is refused too: "0x378" stops at the X.
        if (digit < 0)
            return {0, digits + QStringLiteral(" is not a hexadecimal value")};
        // Past the limit the remaining digits only need checking.
        if (value <= kMaxParallelPortBase)
            value = value * 16 + quint64(digit);
    }
    // The value stops growing once past the limit, so it never exceeds 0xFFF8F, however long the
    // text.
    if (value > kMaxParallelPortBase)
        return {0, QStringLiteral("Morvane does not support parallel port base addresses larger "
                                  "than FFF8 (hexadecimal)")};
    return {quint32(value), {}};
}

} // namespace cw
