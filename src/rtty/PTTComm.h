#pragma once

#include "common/SingleForm.h"
#include "platform/SerialPort.h"
#include "rtty/modem/CommFamily.h"

#include <QByteArray>
#include <QTimer>
#include <QWidget>

namespace rtty {

// The hidden window that owns the PTT serial port shared by the external
// modem, CW and Phone; whoever closes it closes it for all.
class PTTComm : public QWidget, public common::SingleForm<PTTComm>
{
    Q_OBJECT

public:
    void Form_Load();
    void InitializePort();
    bool PortOpened() const { return m_family.PortOpened(); }
    // Closes and reopens the device, errors ignored.
    void FlushPort() { m_family.FlushPort(); }
    // Opens COMn with DTR and RTS low; 0 does nothing. A failure leaves the
    // port closed and is shown only when asked. True when the port is open.
    bool OpenPort(qint16 port, qint32 speed, const QString &parity, const QString &dataBits,
                  const QString &stopBits, bool showMessages);
    // Drops DTR and RTS and closes the port when it is open.
    void ClosePort();
    QByteArray ReadPort() { return m_family.ReadPort(); }
    void WritePort(const QByteArray &bytes) { m_family.WritePort(bytes); }
    void DisableCommRXEvents() { m_family.DisableCommRXEvents(); }
    void EnableCommRXEvents() { m_family.EnableCommRXEvents(); }
    void CommError(const QString &text) { m_family.CommError(text); }
    // Received data is not this port's business; line errors are logged.
    void OnComm();

    platform::SerialPort CommControl;
    QTimer PTTTimer;
    // Ends the modem path's wait for this port.
    void PTTTimer_Timer();

private:
    friend class common::SingleForm<PTTComm>;
    static constexpr auto kUnloadRank = common::UnloadRank::PTTComm;
    PTTComm();

    CommFamily m_family{kPTTCommMember, CommControl};
};

} // namespace rtty
