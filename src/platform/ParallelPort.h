#pragma once

#include "platform/SettingKey.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform {

struct ParallelPortSettings
{
    static constexpr const char *section = "ParallelPorts";
};

// The device of a parallel port's base address, from the application's
// store (key: the base in upper-case hexadecimal, "378"); 378, 278, 3BC and
// 2BC map to /dev/parport0 to 3 unless stored otherwise. Empty for a base
// that maps to no device.
QString parallelDeviceFor(quint32 base, const QString &application = QStringLiteral("Morvane"));

// A parallel port's data register and control register (base + 2), reached
// through the kernel's ppdev driver with the user's own rights; never by
// raw port I/O.
class ParallelPort
{
public:
    virtual ~ParallelPort() = default;
    // Claims the device; false, with a description, when it cannot.
    virtual bool open(const QString &device, QString *description) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool writeData(quint8 value) = 0;
    virtual bool writeControl(quint8 value) = 0;
};

std::unique_ptr<ParallelPort> makePpdevParallelPort();

// Where a parallel port comes from; tests install one that hands out fakes,
// an empty factory restores ppdev.
using ParallelPortFactory = std::function<std::unique_ptr<ParallelPort>()>;
void installParallelPortFactory(ParallelPortFactory factory);
std::unique_ptr<ParallelPort> makeParallelPort();

} // namespace platform
