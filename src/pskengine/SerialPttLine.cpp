#include "platform/SerialPort.h"
#include "pskengine/PttLine.h"

#include <sys/stat.h>

#include <limits>

namespace pskengine {

namespace {

// The port table may name any path; only a terminal device can carry PTT,
// so a regular file or a directory is never opened.
bool namesCharacterDevice(int portNumber)
{
    const QByteArray path = platform::serialDeviceFor(portNumber).toLocal8Bit();
    struct stat info{};
    return ::stat(path.constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

// The port object lives in the thread that made it; the engine's processing
// thread only changes its two lines, under the engine's lock, which the
// port does by a line-state call on the device and nothing else.
class SerialPttLine final : public PttLine
{
public:
    bool open(int portNumber) override
    {
        close();
        // Written while closed, they are dropped right after the open:
        // Linux raises both lines when a port opens.
        m_port.setRTSEnable(false);
        m_port.setDTREnable(false);
        // Port numbers are 16-bit: a larger one must not wrap onto another port.
        if (portNumber < 1 || portNumber > std::numeric_limits<qint16>::max()
            || !namesCharacterDevice(portNumber)
            || m_port.setCommPort(static_cast<qint16>(portNumber)) != 0)
            return false;
        return m_port.setPortOpen(true) == 0;
    }

    void close() override
    {
        if (!m_port.PortOpen())
            return;
        m_port.setRTSEnable(false);
        m_port.setDTREnable(false);
        m_port.setPortOpen(false);
    }

    bool isOpen() const override { return m_port.PortOpen(); }

    void setBreak(bool on) override { m_port.setBreak(on); }

    void setLines(bool rts, bool dtr) override
    {
        m_port.setRTSEnable(rts);
        m_port.setDTREnable(dtr);
    }

private:
    platform::SerialPort m_port;
};

} // namespace

std::unique_ptr<PttLine> makeSerialPttLine()
{
    return std::make_unique<SerialPttLine>();
}

} // namespace pskengine
