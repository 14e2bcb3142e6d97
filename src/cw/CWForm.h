#pragma once

#include "common/SingleForm.h"
#include "cw/KeyingEngine.h"
#include "platform/ElementTimer.h"
#include "platform/PriorityMutex.h"
#include "platform/SerialPort.h"
#include "rtty/modem/CommFamily.h"

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <mutex>
#include <optional>

#include <pthread.h>

namespace cw {

// The hidden window of the CW serial port and element timer. Its element
// timer ticks on a thread of its own; what the ticks hand to windows comes
// back here as queued calls.
class CWForm : public QWidget, public common::SingleForm<CWForm>, public KeyingHost
{
public:
    ~CWForm() override;

    // Opens COMn at "speed,parity,data,stop", DTR on only for the WinKey
    // keying mode; a failure is shown to the operator and leaves the port
    // closed. True when the port is open.
    bool OpenPort(qint16 port, qint32 speed, char parity, int dataBits, int stopBits);
    void ClosePort();
    bool PortOpened() const { return m_family.PortOpened(); }
    void InitializePort() { m_family.InitializePort(); }
    void FlushPort() { m_family.FlushPort(); }
    QByteArray ReadPort() { return m_family.ReadPort(); }
    // Sends the bytes while the port is open; with debugging on, a dump.
    void WritePort(const QByteArray &bytes);
    void DisableCommRXEvents() { m_family.DisableCommRXEvents(); }
    void EnableCommRXEvents() { m_family.EnableCommRXEvents(); }
    void ClearPortInput() { m_family.ClearPortInput(); }
    void ClearPortOutput() { m_family.ClearPortOutput(); }
    void CommError(const QString &text) { m_family.CommError(text); }

    void Form_Load();
    void Form_Unload();
    void SetElementTimerInterval(int milliseconds) override;
    int GetElementTimerInterval() const;
    bool GetElementTimerEnabled() override;
    void EnableElementTimer(bool enable) override;
    void SetElementTimerDeadline(qint64 ns) override;
    // On the timer's thread: priorities, a re-arm when the period moved, one tick.
    void MMElementTimer_Timer();

    platform::SerialPort CommControl;
    // What the last receive event read, for the keyer chip's module.
    QByteArray CommText;
    std::unique_ptr<platform::ElementTimer> MMElementTimer;
    bool MMTimerAvailable = false;
    int ElementTimerInterval = 0;
    bool ElementTimerEnabled = false;
    // Kept stopped: the element timer does the timing.
    QTimer CWElementTimer;
    // The keyer chip's watchdog (armed at 500 ms by the chip's module) and its
    // arrivals' one-shot hand-over; both stopped at load.
    QTimer WinKeyTimer;
    QTimer WinKeyQueueTimer;
    void WinKeyTimer_Timer();
    void WinKeyQueueTimer_Timer();
    // The port's events: arrivals go to the chip's module, the transmit
    // event runs the element clock, line errors are logged.
    void OnComm();
    KeyingEngine Keying;

    // The element timer's thread as SetPriority last set it.
    struct Priority
    {
        // Taken by every tick, and by the window thread on receive.
        platform::PriorityInheritingMutex mutex;
        std::optional<pthread_t> timerThread;
        bool realtime = false;
        // Its stack locked into memory.
        bool stackLocked = false;
    } priority;
    // Queues a line for the log from any thread.
    void postDebugLine(const QString &text);

private:
    friend class common::SingleForm<CWForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::CWForm;
    CWForm();

    // KeyingHost: the key line on the timer's thread; the rest queued here.
    bool Key(bool down) override;
    void post(const KeyingEvent &event) override;
    void handle(const KeyingEvent &event);

    rtty::CommFamily m_family{rtty::kCWFormMember, CommControl};
};

} // namespace cw
