#include "rtty/PTTComm.h"

#include "common/Common.h"
#include "common/Version.h"
#include "platform/PromptService.h"

#include <memory>

namespace rtty {

PTTComm::PTTComm()
{
    setObjectName(QStringLiteral("PTTComm"));
    PTTTimer.setSingleShot(true);
}

void PTTComm::Form_Load()
{
    PTTTimer.stop();
    InitializePort();
}

void PTTComm::InitializePort()
{
    m_portOpen = false;
}

bool PTTComm::OpenPort(qint16 port, qint32 speed, const QString &parity, const QString &dataBits,
                       const QString &stopBits, bool showMessages)
{
    common::Common::DebugLog(QStringLiteral("PTTComm.OpenPort, Port = ") + QString::number(port));
    if (port == 0)
        return m_portOpen;
    if (m_portOpen)
        CommControl.setPortOpen(false);
    m_portOpen = false;
    int error = CommControl.setCommPort(port);
    if (error == 0) {
        CommControl.setDTREnable(false);
        CommControl.setRTSEnable(false);
        error = CommControl.setSettings(QStringList{QString::number(speed), parity, dataBits, stopBits}
                                            .join(QLatin1Char(',')));
    }
    if (error != 0) {
        common::Common::ReportProgramError(error, QStringLiteral("PTTComm.OpenPort"));
        return false;
    }
    error = CommControl.setPortOpen(true);
    if (error != 0) {
        common::Common::DebugLog(QStringLiteral("PTTComm.OpenPort: failed, Err.Number = ") +
                                 QString::number(error));
        if (showMessages) {
            const QString reason = error == platform::SerialErr::PortAlreadyOpen
                                       ? QStringLiteral("port is already in use")
                                       : CommControl.lastErrorDescription();
            platform::prompts().messageBox(QString::fromLatin1(common::kProductName),
                                           QStringLiteral("Error while opening PTT serial port ") +
                                               QString::number(port) + QStringLiteral(": ") +
                                               reason);
        }
        return false;
    }
    CommControl.setInBufferCount(0);
    m_portOpen = true;
    common::Common::DebugLog(QStringLiteral("PTTComm.OpenPort: complete"));
    return true;
}

void PTTComm::ClosePort()
{
    common::Common::DebugLog(QStringLiteral("PTTComm.ClosePort"));
    if (m_portOpen) {
        CommControl.setDTREnable(false);
        CommControl.setRTSEnable(false);
        CommControl.setPortOpen(false);
        m_portOpen = false;
    }
    common::Common::DebugLog(QStringLiteral("PTTComm.ClosePort: complete"));
}

} // namespace rtty
