#pragma once

#include "common/Transceiver.h"

#include <QStringList>

namespace common {

// Records each call by its name, a character with its code
// ("TransmitCharacter 65"); Transmitting answers `transmitting`.
class FakeTransceiver final : public Transceiver
{
public:
    QStringList calls;
    bool transmitting = false;

    void Initialize() override;
    void Enable() override;
    void Disable() override;
    void Terminate() override;
    void StartTransmit() override;
    void StopTransmit() override;
    void AbortTransmit() override;
    void ClearTXBuffer() override;
    void TransmitCharacter(qint16 code) override;
    bool Transmitting() override;
};

} // namespace common
