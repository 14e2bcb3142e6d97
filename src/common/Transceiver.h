#pragma once

#include <QtGlobal>

namespace common {

// What the program asks of each mode's transceiver (PSK, RTTY, CW, Phone),
// so that the transmit pane's keys reach the current one without asking
// which it is. An operation a transceiver does not have does nothing there.
class Transceiver
{
public:
    virtual ~Transceiver() = default;

    virtual void Initialize() = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual void Terminate() = 0;

    virtual void StartTransmit() = 0;
    // Ends after the queued text has gone.
    virtual void StopTransmit() = 0;
    // Ends at once, the queued text dropped.
    virtual void AbortTransmit() = 0;
    virtual void ClearTXBuffer() = 0;
    // One single-byte character code.
    virtual void TransmitCharacter(qint16 code) = 0;
    virtual bool Transmitting() = 0;
};

} // namespace common
