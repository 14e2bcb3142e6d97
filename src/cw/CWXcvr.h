#pragma once

#include "common/Transceiver.h"

#include <QString>

namespace cw {

// The CW transceiver and keyer. Until its own work fills it, every operation
// records its call in the call journal and returns its default.
namespace CWXcvr {

void Initialize();
void Enable();
void Disable();
void Terminate();

void StartTransmit();
void StopTransmit();
void AbortTransmit();
void ClearTXBuffer();
void TransmitCharacters(const QString &text);
bool TransmitTrigger(const QString &text);
bool CWTransmitting();
// The keyer's transmitting flag until the CW work keeps it.
void SetCWTransmitting(bool transmitting);
bool PTTPortAvailable();
// What the probe answers until the module's own work probes the ports.
void SetPTTPortAvailable(bool available);

// Least forms of what the transceiver-control link reaches: SaveWPM sends
// the speed box's text through the partner in keying mode 3; the others
// record their calls.
void SaveWPM();
void UpdateCWKeyingMode();
void ActivateParallelPort();

void Dequeue();
void UpdateCWAutoStartStop();
void UpdateReceiveFrequency();

// The operations above as the common transceiver interface; a character
// goes out as a one-character text.
common::Transceiver &transceiver();


// The shared PTT, as the configuration window's PTT tab hands it over
// (mode 0-4, port 0 none).
void UpdatePTTMode(qint16 mode);
void UpdatePTTPort(qint16 port);
void UpdatePTTPortKeyingCaptions();

} // namespace CWXcvr
} // namespace cw
