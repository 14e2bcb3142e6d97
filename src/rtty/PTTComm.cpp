#include "rtty/PTTComm.h"

#include "common/ErrorTrap.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RttyShellLinks.h"

#include <QStringList>

namespace rtty {

PTTComm::PTTComm()
{
    setObjectName(QStringLiteral("PTTComm"));
    PTTTimer.setSingleShot(true);
    connect(&PTTTimer, &QTimer::timeout, this, &PTTComm::PTTTimer_Timer);
    connect(&CommControl, &platform::SerialPort::OnComm, this, &PTTComm::OnComm);
}

void PTTComm::Form_Load()
{
    PTTTimer.stop();
    InitializePort();
}

void PTTComm::InitializePort()
{
    m_family.InitializePort();
}

bool PTTComm::OpenPort(qint16 port, qint32 speed, const QString &parity, const QString &dataBits,
                       const QString &stopBits, bool showMessages)
{
    const QString settings =
        QStringList{QString::number(speed), parity, dataBits, stopBits}.join(QLatin1Char(','));
    return m_family.OpenPort(port, settings, false, showMessages);
}

void PTTComm::ClosePort()
{
    m_family.ClosePort();
}

void PTTComm::OnComm()
{
    common::trapErrors(QStringLiteral("PTTComm.OnComm"), [this] {
        const qint32 code = CommControl.CommEvent();
        // CW keying modes 7 and 8 key through this port.
        if (!m_family.HandlePortLost(code, [] { shellLinks().refreshCwKeyRoute(); }))
            m_family.HandleLineError(code);
    });
}

void PTTComm::PTTTimer_Timer()
{
    PTTTimer.stop();
    common::trapErrors(QStringLiteral("PTTComm.PTTTimer_Timer"),
                           [] { RTTYModemModule::SetAbandonPTTPortAccess(); });
}

} // namespace rtty
