#include "fsk/FskLines.h"

#include "platform/SerialPort.h"

namespace fsk {

std::optional<KeyingLine> keyingLineNamed(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("DTR"))
        return KeyingLine::Dtr;
    if (n == QLatin1String("RTS"))
        return KeyingLine::Rts;
    if (n == QLatin1String("TXD"))
        return KeyingLine::TxD;
    return std::nullopt;
}

QString keyingLineName(KeyingLine line)
{
    switch (line) {
    case KeyingLine::Dtr: return QStringLiteral("DTR");
    case KeyingLine::Rts: return QStringLiteral("RTS");
    default: return QStringLiteral("TXD");
    }
}

bool keyFsk(platform::SerialPort &port, KeyingLine line, bool invert, bool space)
{
    const bool level = invert ? !space : space;
    switch (line) {
    case KeyingLine::Dtr: return port.keyLine(platform::ModemLine::DTR, level);
    case KeyingLine::Rts: return port.keyLine(platform::ModemLine::RTS, level);
    default: return port.setBreak(level);
    }
}

void restLines(platform::SerialPort &port, KeyingLine line, bool invert)
{
    keyFsk(port, line, invert, false);
    if (line != KeyingLine::Dtr)
        port.keyLine(platform::ModemLine::DTR, false);
    if (line != KeyingLine::Rts)
        port.keyLine(platform::ModemLine::RTS, false);
}

bool keyPtt(platform::SerialPort &port, KeyingLine keying, bool on)
{
    bool ok = true;
    if (keying != KeyingLine::Rts)
        ok = port.keyLine(platform::ModemLine::RTS, on) && ok;
    if (keying != KeyingLine::Dtr)
        ok = port.keyLine(platform::ModemLine::DTR, on) && ok;
    return ok;
}

} // namespace fsk
