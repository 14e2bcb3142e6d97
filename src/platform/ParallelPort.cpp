#include "platform/ParallelPort.h"

#include "platform/SettingsStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

class PpdevParallelPort final : public ParallelPort
{
public:
    ~PpdevParallelPort() override { close(); }

    bool open(const QString &device, QString *description) override
    {
        close();
        const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            *description = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (::ioctl(fd, PPCLAIM) != 0) {
            *description = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return false;
        }
        m_fd = fd;
        return true;
    }

    void close() override
    {
        if (m_fd < 0)
            return;
        ::ioctl(m_fd, PPRELEASE);
        ::close(m_fd);
        m_fd = -1;
    }

    bool isOpen() const override { return m_fd >= 0; }

    bool writeData(quint8 value) override
    {
        unsigned char byte = value;
        return m_fd >= 0 && ::ioctl(m_fd, PPWDATA, &byte) == 0;
    }

    bool writeControl(quint8 value) override
    {
        unsigned char byte = value;
        return m_fd >= 0 && ::ioctl(m_fd, PPWCONTROL, &byte) == 0;
    }

private:
    int m_fd = -1;
};

ParallelPortFactory &installedParallelFactory()
{
    static ParallelPortFactory factory;
    return factory;
}

} // namespace

QString parallelDeviceFor(quint32 base, const QString &application)
{
    static const quint32 standard[] = {0x378, 0x278, 0x3BC, 0x2BC};
    QString fallback;
    for (int i = 0; i < 4; ++i) {
        if (standard[i] == base)
            fallback = QStringLiteral("/dev/parport") + QString::number(i);
    }
    const SettingKey key{QString::fromLatin1(ParallelPortSettings::section),
                         QString::number(base, 16).toUpper(), fallback};
    return settingsFor(application).value(key).trimmed();
}

std::unique_ptr<ParallelPort> makePpdevParallelPort()
{
    return std::make_unique<PpdevParallelPort>();
}

void installParallelPortFactory(ParallelPortFactory factory)
{
    installedParallelFactory() = std::move(factory);
}

std::unique_ptr<ParallelPort> makeParallelPort()
{
    if (installedParallelFactory())
        return installedParallelFactory()();
    return makePpdevParallelPort();
}

} // namespace platform
