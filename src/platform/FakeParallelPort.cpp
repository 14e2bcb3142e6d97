#include "platform/FakeParallelPort.h"

namespace platform {

bool FakeParallelPort::open(const QString &device, QString *description)
{
    calls << QStringLiteral("open ") + device;
    if (!failNextOpen.isEmpty()) {
        *description = failNextOpen;
        failNextOpen.clear();
        return false;
    }
    m_open = true;
    return true;
}

void FakeParallelPort::close()
{
    calls << QStringLiteral("close");
    m_open = false;
}

bool FakeParallelPort::writeData(quint8 value)
{
    calls << QStringLiteral("data %1").arg(value, 2, 16, QLatin1Char('0'));
    return m_open;
}

bool FakeParallelPort::writeControl(quint8 value)
{
    calls << QStringLiteral("control %1").arg(value, 2, 16, QLatin1Char('0'));
    return m_open;
}

} // namespace platform
