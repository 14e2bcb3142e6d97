/*
 * Joins the CW keying code to a serial port and to an element timer that ticks on its own thread.
 * Each tick calls CWXcvr::ProcessTimerEvent there; results meant for the window are posted as
 * events, and handle() runs them later on the window's thread. Form_Load() creates the timer and
 * has to run before ticks can be enabled. Opening, closing or losing the port is followed by a
 * refresh of the key route, which the key consults in place of the port.
 */
#include "cw/CWForm.h"

#include "common/Common.h"
#include "common/Version.h"
#include "common/ErrorTrap.h"
#include "cw/CWXcvr.h"
#include "cw/WinKeyModule.h"
#include "config/LiveSettings.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <algorithm>

namespace cw {

CWForm::CWForm() : Keying(*this, platform::monotonicClock())
{
    setObjectName(QStringLiteral("CWForm"));
    WinKeyQueueTimer.setSingleShot(true);
    connect(&WinKeyTimer, &QTimer::timeout, this, [this] { WinKeyTimer_Timer(); });
    connect(&WinKeyQueueTimer, &QTimer::timeout, this, [this] { WinKeyQueueTimer_Timer(); });
    CommControl.setRThreshold(1);
    connect(&CommControl, &platform::SerialPort::OnComm, this, [this] { OnComm(); });
}

void CWForm::WinKeyTimer_Timer()
{
    common::trapErrors(QStringLiteral("CWForm.WinKeyTimer_Timer"),
                       [] { WinKeyModule::HandleWinKeyTimer(); });
}

void CWForm::WinKeyQueueTimer_Timer()
{
    common::trapErrors(QStringLiteral("CWForm.WinKeyQueueTimer_Timer"), [this] {
        // Stopping comes first, so that a restart made while the character is handled is not
        // cancelled.
        WinKeyQueueTimer.stop();
        WinKeyModule::DeQueueIncomingChar();
    });
}

void CWForm::OnComm()
{
    common::trapErrors(QStringLiteral("CWForm.OnComm"), [this] {
        switch (const qint32 code = CommControl.CommEvent()) {
        case platform::CommEv::Send:
            // The element clock of a port opened with a send threshold.
            CWXcvr::SetPriority(256, 15, 0, 0);
            // The step runs before the refill, so the padding already uses an interval the step
            // may have changed. An interval of 5 queues five spaces, and sending them paces the
            // next event.
            CWXcvr::ProcessTimerEvent();
            CommControl.setOutBufferCount(0);
            WritePort(QByteArray(std::max(ElementTimerInterval, 0), ' '));
            break;
        case platform::CommEv::Receive:
            CommText = CommControl.Input();
            WinKeyModule::HandleIncomingChar(CommText);
            break;
        case platform::CommEv::PortLost:
            // The route is refreshed before the abort, so the abort already works with the route
            // of a lost port.
            m_family.HandlePortLost(code, [] {
                CWXcvr::RefreshKeyRoute();
                if (CWXcvr::CWTransmitting())
                    CWXcvr::AbortTransmit();
            });
            break;
        default:
            m_family.HandleLineError(code);
            break;
        }
    });
}

CWForm::~CWForm()
{
    // The timer's thread reaches the engine: it stops first.
    MMElementTimer.reset();
}

void CWForm::Form_Load()
{
    common::Common::DebugLog(QStringLiteral("CWForm.Form_Load"));
    CWElementTimer.stop();
    WinKeyTimer.stop();
    WinKeyQueueTimer.stop();
    InitializePort();
    ElementTimerEnabled = false;
    MMTimerAvailable = true;
    MMElementTimer = platform::makeElementTimer();
    if (!MMElementTimer->available()) {
        MMTimerAvailable = false;
        common::Common::WriteLogLine(
            QStringLiteral("CWForm.Form_Load: unable to create the element timer: ") +
            MMElementTimer->errorText());
        // The timer object stays, but MMTimerAvailable is false, and the methods that enable it or
        // set its deadline check that first.
        return;
    }
    MMElementTimer->setTickHandler([this] { MMElementTimer_Timer(); });
    MMElementTimer->setEnabled(false);
    // A starting value only: EnableElementTimer() sets ElementTimerInterval before the first tick.
    MMElementTimer->setInterval(5);
    common::Common::DebugLog(QStringLiteral("CWForm.Form_Load complete"));
}

void CWForm::Form_Unload()
{
    MMElementTimer.reset();
    // The program is ending: no key route to keep.
    m_family.ClosePort();
}

// A running element timer is not touched; its next tick notices the difference and takes the new
// period over.
void CWForm::SetElementTimerInterval(int milliseconds)
{
    ElementTimerInterval = milliseconds;
    CWElementTimer.setInterval(milliseconds);
}

int CWForm::GetElementTimerInterval() const
{
    return ElementTimerInterval;
}

bool CWForm::GetElementTimerEnabled()
{
    return ElementTimerEnabled;
}

void CWForm::EnableElementTimer(bool enable)
{
    if (!MMTimerAvailable) {
        ElementTimerEnabled = false;
        return;
    }
    ElementTimerEnabled = enable;
    if (enable) {
        // A timer already running is stopped before it gets its interval, so enabling it twice
        // starts a fresh period.
        MMElementTimer->setEnabled(false);
        MMElementTimer->setInterval(ElementTimerInterval);
    }
    MMElementTimer->setEnabled(enable);
    if (enable)
        CWXcvr::StartCounters();
}

void CWForm::SetElementTimerDeadline(qint64 ns)
{
    if (MMTimerAvailable && ElementTimerEnabled)
        MMElementTimer->setNextDeadlineNs(ns);
}

void CWForm::MMElementTimer_Timer()
{
    CWXcvr::SetPriority(256, 15, 0, 0);
    // If the interval went from 60 to 48 ms, this tick still came after 60; it sets 48 and arms
    // the timer again before doing its own step.
    if (MMElementTimer->interval() != ElementTimerInterval) {
        MMElementTimer->setInterval(ElementTimerInterval);
        MMElementTimer->setEnabled(true);
    }
    CWXcvr::ProcessTimerEvent();
}

bool CWForm::Key(bool down)
{
    return CWXcvr::Key(down);
}

void CWForm::post(const KeyingEvent &event)
{
    // The event is captured by copy because the caller's may be gone when the queue reaches it.
    // The call is queued even from the window's own thread, so post() never runs handle()
    // directly.
    QMetaObject::invokeMethod(this, [this, event] { handle(event); }, Qt::QueuedConnection);
}

void CWForm::postDebugLine(const QString &text)
{
    QMetaObject::invokeMethod(
        this, [text] { common::Common::DebugLog(text); }, Qt::QueuedConnection);
}

// Carries out one posted event on the window's thread. Stale events are dropped whatever their
// kind, debug lines included, whereas lines sent through postDebugLine() are logged without that
// test.
void CWForm::handle(const KeyingEvent &event)
{
    // A start or an abort since the step was posted makes it stale.
    if (event.transmission != Keying.transmission())
        return;
    switch (event.kind) {
    case KeyingEvent::Kind::Echo:
        CWXcvr::Echo(event.text);
        break;
    case KeyingEvent::Kind::WpmBox:
        CWXcvr::ShowSpeedCode(event.text);
        break;
    case KeyingEvent::Kind::DebugLine:
        common::Common::DebugLog(event.text);
        break;
    case KeyingEvent::Kind::Error:
        common::Common::ReportProgramError(event.number, event.text);
        break;
    case KeyingEvent::Kind::EmptyBuffer:
        CWXcvr::HandleEmptyOutputBuffer(event.transmission, event.fromStateStart);
        break;
    case KeyingEvent::Kind::DropPTTAndReceive:
        // PTT is released before the switch to receive; the Receive event makes the switch alone.
        CWXcvr::SetPTT(false);
        CWXcvr::SetReceive();
        break;
    case KeyingEvent::Kind::Receive:
        CWXcvr::SetReceive();
        break;
    case KeyingEvent::Kind::KeyLineFailed: {
        // A line gone (an adapter unplugged) or never there (a port without
        // modem lines): nothing more can be keyed. The transmitter stops
        // before the operator is told, once for the transmission.
        const QString text = CWXcvr::KeyLineFailureText();
        common::Common::ReportProgramError(platform::SerialErr::PortNotAvailable,
                                           QStringLiteral("CWXcvr.Key"));
        CWXcvr::AbortTransmit();
        platform::prompts().messageBox(QString::fromLatin1(common::kProductName), text);
        break;
    }
    }
}

bool CWForm::OpenPort(qint16 port, qint32 speed, char parity, int dataBits, int stopBits)
{
    // Speed 1200, parity N, 8 data bits and 1 stop bit give "1200,N,8,1".
    const QString settings = QStringLiteral("%1,%2,%3,%4")
                                 .arg(speed)
                                 .arg(QLatin1Char(parity))
                                 .arg(dataBits)
                                 .arg(stopBits);
    // The chip takes its power from DTR.
    const bool dtr = config::cwKeyingMode() == config::CWKeyingMode::WinKey;
    const bool opened = m_family.OpenPort(port, settings, dtr, true);
    // The key reads whether the port is open from the route, never the port.
    CWXcvr::RefreshKeyRoute();
    return opened;
}

void CWForm::ClosePort()
{
    // The port closes first, so that the refreshed route finds it closed.
    m_family.ClosePort();
    CWXcvr::RefreshKeyRoute();
}

void CWForm::WritePort(const QByteArray &bytes)
{
    m_family.WritePort(bytes);
}

} // namespace cw
