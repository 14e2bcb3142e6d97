#pragma once

#include "platform/ParallelPort.h"

#include <QStringList>

#include <mutex>
#include <vector>

namespace platform {

// Records what is done to the port: "open /dev/parport1", "close",
// "data 04", "control 0b" (values in hexadecimal). It never touches a device.
class FakeParallelPort final : public ParallelPort
{
public:
    QStringList calls;
    // The next open fails with this description (empty: it succeeds).
    QString failNextOpen;

    // Each register write with the installed monotonic clock's ns: register
    // 0 data, 2 control. Kept under a lock, as a keyer writes from its thread.
    struct Write
    {
        qint64 ns;
        int offset;
        quint8 value;
    };
    std::vector<Write> writes() const;

    bool open(const QString &device, QString *description) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool writeData(quint8 value) override;
    bool writeControl(quint8 value) override;

private:
    bool record(int offset, quint8 value);

    mutable std::mutex m_mutex;
    std::vector<Write> m_writes;
    bool m_open = false;
};

} // namespace platform
