#pragma once

#include "platform/ParallelPort.h"

#include <QStringList>

namespace platform {

// Records what is done to the port: "open /dev/parport1", "close",
// "data 04", "control 0b" (values in hexadecimal). It never touches a device.
class FakeParallelPort final : public ParallelPort
{
public:
    QStringList calls;
    // The next open fails with this description (empty: it succeeds).
    QString failNextOpen;

    bool open(const QString &device, QString *description) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool writeData(quint8 value) override;
    bool writeControl(quint8 value) override;

private:
    bool m_open = false;
};

} // namespace platform
