#include "common/FakeTransceiver.h"

namespace common {

void FakeTransceiver::Initialize()
{
    calls << QStringLiteral("Initialize");
}
void FakeTransceiver::Enable()
{
    calls << QStringLiteral("Enable");
}
void FakeTransceiver::Disable()
{
    calls << QStringLiteral("Disable");
}
void FakeTransceiver::Terminate()
{
    calls << QStringLiteral("Terminate");
}
void FakeTransceiver::StartTransmit()
{
    calls << QStringLiteral("StartTransmit");
}
void FakeTransceiver::StopTransmit()
{
    calls << QStringLiteral("StopTransmit");
}
void FakeTransceiver::AbortTransmit()
{
    calls << QStringLiteral("AbortTransmit");
}
void FakeTransceiver::ClearTXBuffer()
{
    calls << QStringLiteral("ClearTXBuffer");
}
void FakeTransceiver::TransmitCharacter(qint16 code)
{
    calls << QStringLiteral("TransmitCharacter ") + QString::number(code);
}
bool FakeTransceiver::Transmitting()
{
    calls << QStringLiteral("Transmitting");
    return transmitting;
}

} // namespace common
