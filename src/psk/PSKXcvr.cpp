#include "psk/PSKXcvr.h"

#include "platform/CallJournal.h"
#include "psk/PSKCore.h"

namespace psk::PSKXcvr {

namespace {

void record(const char *procedure, const QStringList &arguments = {})
{
    platform::CallJournal::Record(QLatin1String("PSKXcvr.") + QLatin1String(procedure), arguments);
}

bool &soundCardAvailable()
{
    static bool available = false;
    return available;
}

QString flag(bool value)
{
    return platform::CallJournal::Flag(value);
}

} // namespace

void Initialize()
{
    record("Initialize");
}
void Enable()
{
    record("Enable");
}
void Disable()
{
    record("Disable");
}
void Terminate()
{
    record("Terminate");
}

void StartTransmit()
{
    record("StartTransmit");
}
void StopTransmit()
{
    record("StopTransmit");
}
void AbortTransmit()
{
    record("AbortTransmit");
}
void TransmitCharacter(qint16 code)
{
    record("TransmitCharacter", {QString::number(code)});
}

namespace {
bool s_transmitting = false;
} // namespace

bool Transmitting()
{
    record("Transmitting");
    return s_transmitting;
}

void SetTransmitting(bool transmitting)
{
    s_transmitting = transmitting;
}

void SelectActiveChannel(qint16 channel, bool copyToTransmit)
{
    record("SelectActiveChannel", {QString::number(channel), flag(copyToTransmit)});
}

void SetReceiveModulation()
{
    record("SetReceiveModulation");
}
void SetOptimalTXFrequency()
{
    record("SetOptimalTXFrequency");
}
void SetOptimalRcvFrequency()
{
    record("SetOptimalRcvFrequency");
}

bool PTTandSoundCardAvailable()
{
    record("PTTandSoundCardAvailable");
    return soundCardAvailable();
}

void SetPTTandSoundCardAvailable(bool available)
{
    soundCardAvailable() = available;
}

void ClearReceiveDisplay()
{
    record("ClearReceiveDisplay");
}
void DrawFrequencyScale()
{
    record("DrawFrequencyScale");
}
void UpdateTransmitPanelCaption()
{
    record("UpdateTransmitPanelCaption");
}

void UpdateMonitorModulation()
{
    record("UpdateMonitorModulation");
}
void ScanMonitorChannels()
{
    record("ScanMonitorChannels");
}
void MonitorTimerTick()
{
    record("MonitorTimerTick");
}
void OptRestoreSearchAFC()
{
    record("OptRestoreSearchAFC");
}

namespace {

class PSKTransceiver final : public common::Transceiver
{
public:
    void Initialize() override { PSKXcvr::Initialize(); }
    void Enable() override { PSKXcvr::Enable(); }
    void Disable() override { PSKXcvr::Disable(); }
    void Terminate() override { PSKXcvr::Terminate(); }
    void StartTransmit() override { PSKXcvr::StartTransmit(); }
    void StopTransmit() override { PSKXcvr::StopTransmit(); }
    void AbortTransmit() override { PSKXcvr::AbortTransmit(); }
    void ClearTXBuffer() override { PSKCore::fnClearTXBuffer(); }
    void TransmitCharacter(qint16 code) override { PSKXcvr::TransmitCharacter(code); }
    bool Transmitting() override { return PSKXcvr::Transmitting(); }
};

} // namespace

common::Transceiver &transceiver()
{
    static PSKTransceiver instance;
    return instance;
}

} // namespace psk::PSKXcvr
