#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace psk {

// The PSK rate variant that every later call to the engine uses.
namespace PSKSpec {

// 0 PSK31, 1 PSK63, 2 PSK125 (the engine's mode codes move by 8 and 16).
void SetPsk(qint16 variant);
qint16 GetPsk();

// The engine's receive mode for a modulation code (0 BPSK, 1 QPSK USB,
// 2 QPSK LSB) on a channel, in the current variant; nothing for an unknown
// variant.
void SetRXPSKMode(qint32 mode, qint32 channel);
// The engine's code SetRXPSKMode sends; none for an unknown variant.
std::optional<qint32> RXPSKModeCode(qint32 mode);
// Starts the transmitter; modes 3 (Tune) and 4 (Tune with identification)
// carry no variant offset. False when the engine was not given the start or
// refused it.
bool StartTx(qint32 mode);
// The text of an engine start error, with its leading blank; "" for any
// other code.
QString ErrorCodeText(qint32 code);

} // namespace PSKSpec
} // namespace psk
