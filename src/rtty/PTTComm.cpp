#include "rtty/PTTComm.h"

#include "mainwindow/ErrorTrap.h"
#include "rtty/MMTTYModule.h"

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
    mainwindow::trapErrors(QStringLiteral("PTTComm.OnComm"),
                           [this] { m_family.HandleLineError(CommControl.CommEvent()); });
}

void PTTComm::PTTTimer_Timer()
{
    PTTTimer.stop();
    mainwindow::trapErrors(QStringLiteral("PTTComm.PTTTimer_Timer"),
                           [] { RTTYModemModule::SetAbandonPTTPortAccess(); });
}

} // namespace rtty
