#include "rtty/RTTYXcvr.h"

#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "rtty/MMTTYModule.h"
#include "rtty/MMTTYMsgHandler.h"

#include <QGroupBox>
#include <QTextEdit>

namespace rtty::RTTYXcvr {

namespace {

void record(const char *procedure, const QStringList &arguments = {})
{
    platform::CallJournal::Record(QLatin1String("RTTYXcvr.") + QLatin1String(procedure), arguments);
}

} // namespace

void Initialize()
{
    record("Initialize");
    // The RTTY and External Modem tabs, in the order their loads depend on.
    LoadRTTYOffsetSettings();
    RTTYModemModule::Initialize();
    MMTTYModule::Initialize();
    SorrelinModule::Initialize();
}
void Enable()
{
    record("Enable");
    SetRTTYControlVisibility(true);
    MMTTYModule::Enable(mainwindow::MorvaneMain::loaded());
}
void Disable()
{
    record("Disable");
    SetRTTYControlVisibility(false);
    MMTTYModule::Disable(mainwindow::MorvaneMain::loaded());
}
void ShutDown()
{
    record("ShutDown");
    SetRTTYControlVisibility(false);
    MMTTYModule::StartShutdown(mainwindow::MorvaneMain::loaded());
}
void SetRTTYControlVisibility(bool visible)
{
    if (mainwindow::MorvaneMain *m = mainwindow::MorvaneMain::loaded()) {
        m->RTTYReceiveFrame->setVisible(visible);
        m->RTTYTransmitFrame->setVisible(visible);
    }
}
void Terminate()
{
    record("Terminate");
    RTTYModemModule::Terminate();
    MMTTYModule::Terminate();
}

namespace {
bool s_stopPending = false;
qint16 activeChannel();
} // namespace

void StartTransmit(const QString &text)
{
    record("StartTransmit", {platform::CallJournal::Quote(text)});
    s_stopPending = false;
    if (activeChannel() == 0)
        MMTTYMsgHandler::StartTransmission(text);
}

void StopTransmit(const QString &text)
{
    record("StopTransmit", {platform::CallJournal::Quote(text)});
    s_stopPending = true;
    if (activeChannel() == 0)
        MMTTYMsgHandler::StopTransmission(text);
}

void AbortTransmit()
{
    record("AbortTransmit");
    s_stopPending = false;
    if (activeChannel() == 0)
        MMTTYMsgHandler::AbortTransmission();
}
void ClearKeyboardOnTXStop()
{
    record("ClearKeyboardOnTXStop");
    if (!s_stopPending)
        return;
    s_stopPending = false;
    if (mainwindow::MorvaneMain *m = mainwindow::MorvaneMain::loaded())
        m->Keyboard->clear();
}

void ClearTransmitBuffer()
{
    record("ClearTransmitBuffer");
}
void TransmitCharacter(qint16 code)
{
    record("TransmitCharacter", {QString::number(code)});
}

namespace {
std::optional<bool> s_transmitting;
qint16 s_activeChannel = 0;
qint16 activeChannel()
{
    return s_activeChannel;
}
} // namespace

std::optional<bool> Transmitting()
{
    record("Transmitting");
    return s_transmitting;
}

void SetTransmitting(std::optional<bool> transmitting)
{
    s_transmitting = transmitting;
}

qint16 GetActiveChannel()
{
    record("GetActiveChannel");
    return s_activeChannel;
}

bool MMTTYSelected()
{
    return s_activeChannel == 0;
}

void SetActiveChannel(qint16 channel)
{
    s_activeChannel = channel;
}

void SelectActiveChannel(qint16 pane)
{
    record("SelectActiveChannel", {QString::number(pane)});
    s_activeChannel = pane;
}

void UpdateReceiveFrequency()
{
    record("UpdateReceiveFrequency");
}
void UpdateNetInvertAvailability()
{
    record("UpdateNetInvertAvailability");
}

void RTTYTransceiver::setAutoFormat(std::function<QString()> beginText,
                                    std::function<QString()> endText)
{
    m_beginText = std::move(beginText);
    m_endText = std::move(endText);
}

void RTTYTransceiver::Initialize()
{
    RTTYXcvr::Initialize();
}
void RTTYTransceiver::Enable()
{
    RTTYXcvr::Enable();
}
void RTTYTransceiver::Disable()
{
    RTTYXcvr::Disable();
}
void RTTYTransceiver::Terminate()
{
    RTTYXcvr::Terminate();
}
void RTTYTransceiver::StartTransmit()
{
    RTTYXcvr::StartTransmit(m_beginText ? m_beginText() : QString());
}
void RTTYTransceiver::StopTransmit()
{
    RTTYXcvr::StopTransmit(m_endText ? m_endText() : QString());
}
void RTTYTransceiver::AbortTransmit()
{
    RTTYXcvr::AbortTransmit();
}
void RTTYTransceiver::ClearTXBuffer()
{
    RTTYXcvr::ClearTransmitBuffer();
}
void RTTYTransceiver::TransmitCharacter(qint16 code)
{
    RTTYXcvr::TransmitCharacter(code);
}
bool RTTYTransceiver::Transmitting()
{
    return RTTYXcvr::Transmitting().value_or(false);
}

RTTYTransceiver &transceiver()
{
    static RTTYTransceiver instance;
    return instance;
}

void UpdateTuneVisibility()
{
    record("UpdateTuneVisibility");
}

} // namespace rtty::RTTYXcvr
