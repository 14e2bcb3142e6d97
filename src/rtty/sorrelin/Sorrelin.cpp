/*
 * Ties the decoder's client to the state kept by SorrelinModule and limits how long startup waits
 * for the decoder. MonitorStartup begins a countdown that ends when the client reports a
 * connection, when a tick finds it active, or when the ticks run out; in the last case the decoder
 * is given up and MMTTY is enabled if it was not. Received characters pass from the client to
 * SorrelinModule, and a disconnection may clear its running state.
 */
#include "rtty/sorrelin/Sorrelin.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "platform/EngineClient.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/MMTTYSharedBlock.h"
#include "rtty/RttyLifecycle.h"

namespace rtty {

namespace {
using common::Common::DebugLog;
constexpr int kStartupTickMs = 1000;
constexpr int kErrorPollMs = 25;
constexpr qint16 kStartupTicks = 5;
} // namespace

// Neither timer starts here; the startup timer waits for MonitorStartup.
Sorrelin::Sorrelin() : m_client(std::make_unique<platform::EngineClient>(DecoderClientProtocol()))
{
    setObjectName(QStringLiteral("Sorrelin"));
    setWindowTitle(QStringLiteral("Sorrelin"));
    SorrelinStartupTimer.setInterval(kStartupTickMs);
    // Five ticks bound how long a silent decoder holds the engine back.
    SorrelinStartupTimer.setTimerType(Qt::PreciseTimer);
    SorrelinErrorTimer.setInterval(kErrorPollMs);
    connect(&SorrelinStartupTimer, &QTimer::timeout, this, [this] { SorrelinStartupTimer_Timer(); });
    connect(&SorrelinErrorTimer, &QTimer::timeout, this, [this] { SorrelinErrorTimer_Timer(); });
    connectClient();
}

Sorrelin::~Sorrelin() = default;

// The assignment destroys the former client and its connections with it, so the signals must be
// connected again. The new client must not be null.
void Sorrelin::useClient(std::unique_ptr<platform::EngineClient> client)
{
    m_client = std::move(client);
    connectClient();
}

void Sorrelin::connectClient()
{
    connect(m_client.get(), &platform::EngineClient::OnConnected, this,
            [this] { XMMR_OnConnected(); });
    connect(m_client.get(), &platform::EngineClient::OnCharRcvd, this,
            [this](qint16 code) { XMMR_OnCharRcvd(code); });
    connect(m_client.get(), &platform::EngineClient::OnDisconnected, this,
            [this](qint16 status) { XMMR_OnDisconnected(status); });
}

// The count is set afresh, so a repeated call begins a full new wait.
void Sorrelin::MonitorStartup()
{
    announceStep(QStringLiteral("Sorrelin.MonitorStartup"));
    DebugLog(QStringLiteral("Sorrelin.MonitorStartup"));
    StartupCount = kStartupTicks;
    SorrelinStartupTimer.setInterval(kStartupTickMs);
    SorrelinStartupTimer.start();
}

void Sorrelin::SorrelinStartupTimer_Timer()
{
    common::trapErrors(QStringLiteral("Sorrelin.SorrelinStartupTimer_Timer"), [this] {
        DebugLog(QStringLiteral("Sorrelin.SorrelinStartupTimer_Timer, StartupCount = ") +
                 QString::number(StartupCount));
        // Backs up the connected signal: whichever comes first ends the wait.
        if (XMMR().active()) {
            SorrelinStartupTimer.stop();
            DebugLog(QStringLiteral("Sorrelin.SorrelinStartupTimer_Timer: XMMR is active"));
            SorrelinModule::SetRunning(true);
            return;
        }
        // From 5, the first four ticks leave 4, 3, 2 and 1 and return; the fifth reaches 0, about
        // five seconds after the start.
        if (--StartupCount > 0)
            return;
        SorrelinStartupTimer.stop();
        // A decoder that never connects is let go, so that the engine starts.
        SorrelinModule::GiveUpStartup();
        if (!MMTTYModule::GetEnabled()) {
            DebugLog(QStringLiteral("Sorrelin.SorrelinStartupTimer_Timer: enabling MMTTY"));
            MMTTYModule::EnableClick();
        }
    });
}

void Sorrelin::SorrelinErrorTimer_Timer()
{
    // Stopping first makes this one check per start of the timer.
    SorrelinErrorTimer.stop();
    SorrelinModule::CheckForError();
}

void Sorrelin::XMMR_OnConnected()
{
    DebugLog(QStringLiteral("Sorrelin.XMMR_OnConnected"));
    // Without this stop, the countdown could run out and give up a decoder that has connected.
    SorrelinStartupTimer.stop();
    SorrelinModule::SetRunning(true);
    DebugLog(QStringLiteral("Sorrelin.XMMR_OnConnected complete"));
}

void Sorrelin::XMMR_OnCharRcvd(qint16 code)
{
    // Stored before the timer starts, so the character is there when it fires.
    SorrelinModule::SaveNewChar(code);
    SorrelinModule::StartCharTimer();
}

void Sorrelin::XMMR_OnDisconnected(qint16 status)
{
    DebugLog(QStringLiteral("Sorrelin.XMMR_OnDisconnected, status = ") + QString::number(status));
    // Other statuses, such as 1, are only logged and leave the running state as it was.
    if (status == 0 || status == 2)
        SorrelinModule::SetRunning(false);
    DebugLog(QStringLiteral("Sorrelin.XMMR_OnDisconnected complete"));
}

} // namespace rtty
