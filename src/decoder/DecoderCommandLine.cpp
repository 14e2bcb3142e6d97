/*
 * Counts option letters in one pass over neighbouring character pairs and reads the hexadecimal
 * handle that follows "-h".
 */
#include "decoder/DecoderCommandLine.h"

#include <QByteArrayView>

namespace decoder {

namespace {

constexpr int kMostHandleDigits = 8;

quint32 handleAfter(const QString &line, qsizetype from)
{
    qsizetype end = from;
    while (end < line.size() && line[end] != QLatin1Char(' '))
        ++end;
    const qsizetype digits = end - from;
    // Refusing more than 8 digits keeps the shifts below within 32 bits. In "-h 1A2B" the blank
    // comes at once, so there are no digits.
    if (digits == 0 || digits > kMostHandleDigits)
        return 0;
    quint32 value = 0;
    for (qsizetype i = from; i < end; ++i) {
        const int digit = QChar(line[i]).toUpper().unicode() < 0x80
                              ? QByteArrayView("0123456789ABCDEF").indexOf(char(line[i].toUpper().unicode()))
                              : -1;
        if (digit < 0)
            return 0;
        value = value << 4 | quint32(digit);
    }
    return value;
}

} // namespace

DecoderCommandLine ScanCommandLine(const QString &line)
{
    DecoderCommandLine result;
    // A pair counts even inside a word, as in "x-ray"; a final '-' has no partner and is passed
    // over.
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        if (line[i] != QLatin1Char('-'))
            continue;
        const QChar option = line[i + 1];
        if (option == QLatin1Char('r') || option == QLatin1Char('a')) {
            ++result.OptionCount;
        } else if (option == QLatin1Char('h')) {
            ++result.OptionCount;
            // A later "-h" replaces an earlier handle, even with 0.
            result.HostWindow = handleAfter(line, i + 2);
        }
    }
    return result;
}

} // namespace decoder
