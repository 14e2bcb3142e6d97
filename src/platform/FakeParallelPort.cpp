#include "platform/FakeParallelPort.h"

#include "platform/MonotonicClock.h"
#include "platform/Services.h"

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

bool FakeParallelPort::record(int offset, quint8 value)
{
    const std::lock_guard lock(m_mutex);
    m_writes.push_back({monotonicClock().nowNs(), offset, value});
    calls << QStringLiteral("%1 %2")
                 .arg(offset == 0 ? QStringLiteral("data") : QStringLiteral("control"))
                 .arg(value, 2, 16, QLatin1Char('0'));
    return m_open;
}

std::vector<FakeParallelPort::Write> FakeParallelPort::writes() const
{
    const std::lock_guard lock(m_mutex);
    return m_writes;
}

bool FakeParallelPort::writeData(quint8 value)
{
    return record(0, value);
}

bool FakeParallelPort::writeControl(quint8 value)
{
    return record(2, value);
}

} // namespace platform
