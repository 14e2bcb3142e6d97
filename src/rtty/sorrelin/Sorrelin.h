#pragma once

#include "common/SingleForm.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {
class EngineClient;
}

namespace rtty {

// The hidden window of the engine-client control that starts and serves the
// decoder program, with the watch of its start-up and the poll for its error
// window; unloaded at shutdown.
class Sorrelin : public QWidget, public common::SingleForm<Sorrelin>
{
public:
    ~Sorrelin() override;

    // The control (XMMR).
    platform::EngineClient &XMMR() { return *m_client; }
    // Puts another control in its place (a test's fake).
    void useClient(std::unique_ptr<platform::EngineClient> client);

    QTimer SorrelinStartupTimer; // 1000 ms, five ticks
    QTimer SorrelinErrorTimer;   // 25 ms, at most 40 ticks
    qint16 StartupCount = 0;

    // Watches the decoder's start-up for five seconds.
    void MonitorStartup();
    void SorrelinStartupTimer_Timer();
    void SorrelinErrorTimer_Timer();
    void XMMR_OnConnected();
    void XMMR_OnCharRcvd(qint16 code);
    void XMMR_OnDisconnected(qint16 status);

private:
    friend class common::SingleForm<Sorrelin>;
    static constexpr auto kUnloadRank = common::UnloadRank::Sorrelin;
    Sorrelin();
    void connectClient();

    std::unique_ptr<platform::EngineClient> m_client;
};

} // namespace rtty
