#include "rtty/PTTComm.h"

#include "common/Version.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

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

void PTTComm::OpenPort(qint16 port, const QString &speed, const QString &parity,
                       const QString &wordLength, const QString &stopBits,
                       bool showFailureMessage, bool /*deselectOnFailure*/)
{
    if (port <= 0)
        return;
    if (CommControl.PortOpen())
        ClosePort();
    int error = CommControl.setCommPort(port);
    if (error == 0)
        error = CommControl.setSettings(speed + QLatin1Char(',') + parity + QLatin1Char(',') +
                                        wordLength + QLatin1Char(',') + stopBits);
    if (error == 0) {
        CommControl.setDTREnable(false);
        CommControl.setRTSEnable(false);
        error = CommControl.setPortOpen(true);
    }
    m_portOpen = error == 0;
    if (!m_portOpen && showFailureMessage)
        platform::prompts().messageBox(QString::fromLatin1(common::kProductName),
                                       QStringLiteral("Unable to open PTT serial port COM") +
                                           QString::number(port));
}

void PTTComm::ClosePort()
{
    CommControl.setDTREnable(false);
    CommControl.setRTSEnable(false);
    CommControl.setPortOpen(false);
    m_portOpen = false;
}

} // namespace rtty
