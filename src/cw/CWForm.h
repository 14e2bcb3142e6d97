#pragma once

#include "common/SingleForm.h"
#include "platform/SerialPort.h"

#include <QByteArray>
#include <QWidget>

namespace cw {

// The hidden window of the CW serial port and element timer.
class CWForm : public QWidget, public common::SingleForm<CWForm>
{
public:
    // Opens COMn at "speed,parity,data,stop"; a failure is shown to the
    // operator and leaves the port closed. True when the port is open.
    bool OpenPort(qint16 port, qint32 speed, char parity, int dataBits, int stopBits);
    void ClosePort();
    // Sends the bytes while the port is open.
    void WritePort(const QByteArray &bytes);

    platform::SerialPort CommPort;

private:
    friend class common::SingleForm<CWForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::CWForm;
    CWForm() { setObjectName(QStringLiteral("CWForm")); }
};

} // namespace cw
