#pragma once

#include "common/SingleForm.h"
#include "platform/SerialPort.h"

#include <QTimer>
#include <QWidget>

namespace rtty {

// The hidden window that owns the PTT serial port shared by the external
// modem, CW and Phone. Only its loading is here so far: the start-up loads it
// to prove that the serial layer works.
class PTTComm : public QWidget, public common::SingleForm<PTTComm>
{
    Q_OBJECT

public:
    void Form_Load();
    void InitializePort();
    bool PortOpened() const { return m_portOpen; }
    // Opens the shared PTT port with the settings "speed,parity,bits,stop",
    // DTR and RTS off; port 0 does nothing. A failure shows a message only
    // when asked to.
    void OpenPort(qint16 port, const QString &speed, const QString &parity,
                  const QString &wordLength, const QString &stopBits, bool showFailureMessage,
                  bool deselectOnFailure);
    // Drops DTR and RTS and closes the port.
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
