#include "platform/SerialPort.h"

#include <QSerialPort>

#include <sys/ioctl.h>

#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

QSerialPort::Parity parityOf(char letter)
{
    switch (letter) {
    case 'O': return QSerialPort::OddParity;
    case 'E': return QSerialPort::EvenParity;
    case 'M': return QSerialPort::MarkParity; // through CMSPAR
    case 'S': return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

bool configure(QSerialPort &port, const LineSettings &line)
{
    return port.setBaudRate(line.baud)
           && port.setParity(parityOf(line.parity))
           && port.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits))
           && port.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
           && port.setFlowControl(QSerialPort::NoFlowControl);
}

// Qt reports a busy device, a held lock and a device we may not use alike.
bool accessDenied(const QString &device)
{
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0 && errno == EACCES;
}

class QtSerialBackend final : public SerialBackend
{
public:
    QtSerialBackend()
    {
        QObject::connect(&m_port, &QSerialPort::readyRead, [this] { notifyArrival(); });
    }

    int open(const QString &device, const LineSettings &line, QString *description) override
    {
        m_port.setPortName(device);
        // Settings given to a closed port are applied by the open itself.
        if (configure(m_port, line) && m_port.open(QIODevice::ReadWrite)) {
            const std::lock_guard lock(m_lineMutex);
            m_fd = int(m_port.handle());
            return 0;
        }
        const QSerialPort::SerialPortError error = m_port.error();
        if (description)
            *description = m_port.errorString();
        if (m_port.isOpen())
            m_port.close();
        m_port.clearError();
        switch (error) {
        case QSerialPort::DeviceNotFoundError: return SerialErr::PortInvalid;
        case QSerialPort::OpenError: return SerialErr::PortAlreadyOpen;
        case QSerialPort::PermissionError:
            return accessDenied(device) ? SerialErr::PortNotAvailable : SerialErr::PortAlreadyOpen;
        default: return SerialErr::PortNotAvailable;
        }
    }

    void close() override
    {
        {
            // Waits for a keyer's write in progress.
            const std::lock_guard lock(m_lineMutex);
            m_fd = -1;
        }
        m_port.close();
    }
    bool isOpen() const override { return m_port.isOpen(); }

    bool applyLineSettings(const LineSettings &line) override
    {
        const bool ok = configure(m_port, line);
        m_port.clearError();
        return ok;
    }

    bool setRts(bool on) override
    {
        const bool ok = m_port.setRequestToSend(on);
        m_port.clearError();
        return ok;
    }

    bool setBreak(bool on) override
    {
        const bool ok = m_port.setBreakEnabled(on);
        m_port.clearError();
        return ok;
    }

    bool setDtr(bool on) override
    {
        const bool ok = m_port.setDataTerminalReady(on);
        m_port.clearError();
        return ok;
    }

    // The descriptor directly: QSerialPort belongs to the GUI thread.
    bool keyLine(ModemLine line, bool on) override
    {
        const std::lock_guard lock(m_lineMutex);
        if (m_fd < 0)
            return false;
        int bits = line == ModemLine::RTS ? TIOCM_RTS : TIOCM_DTR;
        return ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
    }

    void setInputBufferSize(qint64 bytes) override { m_port.setReadBufferSize(bytes); }
    qint64 bytesAvailable() const override { return m_port.bytesAvailable(); }
    qint64 bytesToWrite() const override { return m_port.bytesToWrite(); }
    QByteArray readAll() override { return m_port.readAll(); }

    bool write(const QByteArray &bytes) override
    {
        return m_port.write(bytes) == bytes.size();
    }

    void clearInput() override { m_port.clear(QSerialPort::Input); }
    void clearOutput() override { m_port.clear(QSerialPort::Output); }

private:
    QSerialPort m_port;
    std::mutex m_lineMutex;
    int m_fd = -1;
};

} // namespace

std::unique_ptr<SerialBackend> makeQtSerialBackend()
{
    return std::make_unique<QtSerialBackend>();
}

} // namespace platform
