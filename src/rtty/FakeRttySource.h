#pragma once

#include "rtty/RTTYXcvr.h"

#include <QStringList>

namespace rtty {

// An RTTY transmitter that records what reaches it, for tests.
class FakeRttySource final : public RTTYXcvr::RttySource
{
public:
    bool enabled = true;
    bool transmitting = false;
    QStringList calls; // "start RYRY", "stop ", "abort", "clear", "id", "char 65"

    bool GetEnabled() override { return enabled; }
    void StartTransmit(const QString &text) override { calls << QStringLiteral("start ") + text; }
    void StopTransmit(const QString &text) override { calls << QStringLiteral("stop ") + text; }
    void AbortTransmit() override { calls << QStringLiteral("abort"); }
    bool Transmitting() override { return transmitting; }
    void ClearTransmitBuffer() override { calls << QStringLiteral("clear"); }
    void TransmitID() override { calls << QStringLiteral("id"); }
    void TransmitCharacter(qint16 code) override
    {
        calls << QStringLiteral("char ") + QString::number(code);
    }
};

} // namespace rtty
