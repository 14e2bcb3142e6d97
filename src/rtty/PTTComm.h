#pragma once

#include "common/SingleForm.h"
#include "platform/SerialPort.h"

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
    bool PortOpened() const { return m_portOpen; }
    // Opens COMn with DTR and RTS low; 0 does nothing. A failure leaves the
    // port closed and is shown only when asked. True when the port is open.
    bool OpenPort(qint16 port, qint32 speed, const QString &parity, const QString &dataBits,
                  const QString &stopBits, bool showMessages);
    // Drops DTR and RTS and closes the port when it is open.
    void ClosePort();

    platform::SerialPort CommControl;
    QTimer PTTTimer;

private:
    friend class common::SingleForm<PTTComm>;
    static constexpr auto kUnloadRank = common::UnloadRank::PTTComm;
    PTTComm();

    bool m_portOpen = false;
};

} // namespace rtty
