#pragma once

#include <QString>

#include <optional>

namespace platform {
class SerialPort;
} // namespace platform

namespace fsk {

// The control line that carries FSK, numbered as Sorrelin's settings keep
// it; TxD is keyed through the port's break state (space = break).
enum class KeyingLine : int { Dtr = 0, Rts = 1, TxD = 2 };

// "DTR", "RTS" or "TXD" in any case; none for anything else.
std::optional<KeyingLine> keyingLineNamed(const QString &name);
QString keyingLineName(KeyingLine line);

// The keying line at mark (space false) or space; `invert` exchanges the
// two levels. False when the port has failed (an adapter unplugged).
bool keyFsk(platform::SerialPort &port, KeyingLine line, bool invert, bool space);

// A port at rest: the keying line at mark, the other control lines cleared.
void restLines(platform::SerialPort &port, KeyingLine line, bool invert);

// PTT on every control line the keying leaves free: RTS and DTR when TxD
// keys, else the other one. False when the port has failed.
bool keyPtt(platform::SerialPort &port, KeyingLine keying, bool on);

} // namespace fsk
