#include "cw/CWForm.h"

#include "common/Version.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

namespace cw {

bool CWForm::OpenPort(qint16 port, qint32 speed, char parity, int dataBits, int stopBits)
{
    CommPort.setPortOpen(false);
    int error = CommPort.setCommPort(port);
    if (error == 0)
        error = CommPort.setSettings(QStringLiteral("%1,%2,%3,%4")
                                         .arg(speed)
                                         .arg(QLatin1Char(parity))
                                         .arg(dataBits)
                                         .arg(stopBits));
    if (error == 0)
        error = CommPort.setPortOpen(true);
    if (error != 0) {
        platform::prompts().messageBox(QString::fromLatin1(common::kProductName),
                                       QStringLiteral("Error while opening CW serial port: ") +
                                           QString::number(error) + QLatin1Char(' ') +
                                           CommPort.lastErrorDescription());
        return false;
    }
    return true;
}

void CWForm::ClosePort()
{
    CommPort.setPortOpen(false);
}

void CWForm::WritePort(const QByteArray &bytes)
{
    if (CommPort.PortOpen())
        CommPort.setOutput(bytes);
}

} // namespace cw
