#pragma once

#include "common/SingleForm.h"
#include "platform/SerialPort.h"
#include "rtty/modem/CommFamily.h"

#include <QTimer>
#include <QWidget>
#include <functional>

namespace rtty {

// The hidden window that owns the external modem's serial port. Its load
// fills the External Modem tab's port-setting lists and sets all five port
// lists from the settings.
class RTTYComm : public QWidget, public common::SingleForm<RTTYComm>
{
    Q_OBJECT

public:
    void Form_Load();
    void InitializePort();

    // One-based list positions: store, save, and reopen an open port.
    void SetModemSpeed(qint16 position);
    void SetModemWordLen(qint16 position);
    void SetModemStopBits(qint16 position);
    void SetModemParity(qint16 position);
    // 0 none; an open port closes for 0 and reopens on another number, a
    // closed one opens when the modem is enabled.
    void SetModemPort(qint16 port);
    qint16 GetModemPort() const { return m_port; }

    // "speed,parity letter,word length,stop bits" ("9600,N,8,1").
    QString SettingsText() const;
    bool OpenPort();
    void ClosePort();
    bool PortOpened() const { return m_family.PortOpened(); }
    // Everything waiting, as single-byte text; empty while closed.
    QString ReadPort();
    // Written only while the port is open and the text is not empty; the
    // text's characters 0-255 go out as those bytes.
    void WritePort(const QString &text);
    void ClearPortInput() { m_family.ClearPortInput(); }
    void ClearPortOutput() { m_family.ClearPortOutput(); }
    void ClearPort();
    void CommError(const QString &text) { m_family.CommError(text); }
    // The port's events: arrivals go to the modem while its pane may take
    // them; line errors become debug lines.
    void OnComm();
    // Where OnComm hands what it read (the modem's character handler unless
    // a test puts another here; empty brings it back).
    void setReceiveHandler(std::function<void(const QString &)> handler);

    platform::SerialPort CommControl;
    // The modem path's auto stop: 500 ms, one-shot.
    QTimer AutoStopTimer;
    void AutoStopTimer_Timer();
    // The modem reset's pause before its delayed command; `then` runs when
    // it ends. Starting it again drops a pause that has not ended.
    // A stop's wait for the modem's last echoes: one-shot, its time set at
    // each start (RTTYModemModule).
    QTimer EchoWaitTimer;
    void EchoWaitTimer_Timer();
    QTimer ModemDelayTimer;
    void StartModemDelay(int ms, std::function<void()> then);
    void ModemDelayTimer_Timer();

private:
    friend class common::SingleForm<RTTYComm>;
    static constexpr auto kUnloadRank = common::UnloadRank::RTTYComm;
    RTTYComm();
    void reopenIfOpen();
    void receive();

    CommFamily m_family{kRTTYCommMember, CommControl};
    std::function<void(const QString &)> m_receiver;

    qint16 m_port = 0;
    qint16 m_speed = 2;    // "9600"
    qint16 m_wordLen = 1;  // "8"
    qint16 m_stopBits = 1; // "1"
    qint16 m_parity = 1;   // "none"
    std::function<void()> m_afterDelay;
};

} // namespace rtty
