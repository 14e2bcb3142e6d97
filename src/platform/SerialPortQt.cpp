/*
 * Drives a real serial device behind the SerialBackend interface in either of two ways. The
 * event-driven way goes through QSerialPort, whose signals become arrival and loss notifications;
 * the byte-protocol way opens the descriptor itself and reads and writes it directly, without
 * QSerialPort. Both publish their descriptor in m_fd under m_lineMutex, so keyLine can switch RTS
 * or DTR from a keyer's thread during either. A fatal error marks the opening as failed at once,
 * and the loss is reported later from the event loop, provided that same opening is still in use.
 */
#include "platform/SerialPort.h"

#include <QSerialPort>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <atomic>
#include <cstring>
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
    // The cast works because the QSerialPort::DataBits values equal the bit counts. The chain
    // stops at the first refused setting, so the ones before it may already be in force on an open
    // port.
    return port.setBaudRate(line.baud)
           && port.setParity(parityOf(line.parity))
           && port.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits))
           && port.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
           && port.setFlowControl(QSerialPort::NoFlowControl);
}

// Qt reports a busy device, a held lock and a device we may not use alike.
bool accessDenied(const QString &device)
{
    // Tells missing rights (EACCES) from a device held by another program, so open() can answer
    // 8010 for the first and 8005 for the second.
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0 && errno == EACCES;
}

// termios takes a rate as one of its own B constants, not as a plain number.
speed_t speedOf(qint32 baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
    }
}

// m_rawFd is non-negative only during a byte-protocol opening, and close(), isOpen() and
// lineErrorCounts() choose their path by it. m_fd holds the descriptor of whichever opening is
// current and is -1 otherwise.
class QtSerialBackend final : public SerialBackend
{
public:
    // Closes a byte-protocol descriptor, which no other member owns, and withdraws m_fd before
    // m_port is destroyed.
    ~QtSerialBackend() override { closeRaw(); }

    // The device itself, for a worker thread's byte protocol: exclusive
    // (TIOCEXCL and a lock), raw, reads returning at once, writes blocking.
    int openRaw(const QString &device, const LineSettings &line, QString *description) override
    {
        // O_NONBLOCK keeps the open from waiting for carrier, and O_NOCTTY keeps the device from
        // becoming the process's controlling terminal.
        const int fd = ::open(QFile::encodeName(device).constData(),
                              O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // Reads errno before closing the descriptor, because close may overwrite it.
        const auto fail = [&](int code) {
            if (description)
                *description = QString::fromLocal8Bit(strerror(errno));
            if (fd >= 0)
                ::close(fd);
            return code;
        };
        if (fd < 0) {
            if (errno == ENOENT)
                return fail(SerialErr::PortInvalid);
            // EBUSY is what the kernel answers when another program holds the device with
            // TIOCEXCL.
            if (errno == EBUSY || errno == EACCES)
                return fail(SerialErr::PortAlreadyOpen);
            return fail(SerialErr::PortNotAvailable);
        }
        // The lock is seen only by programs that also ask for one; TIOCEXCL makes the kernel
        // refuse later ordinary opens.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0)
            return fail(SerialErr::PortAlreadyOpen);
        termios tio{};
        if (::tcgetattr(fd, &tio) != 0)
            return fail(SerialErr::PortNotAvailable);
        ::cfmakeraw(&tio);
        // CLOCAL ignores the modem status lines, so a device without carrier still works; CREAD
        // turns the receiver on.
        tio.c_cflag |= CLOCAL | CREAD;
        // CSIZE is a mask of several bits, so the old size must be cleared before a new one is
        // or-ed in.
        tio.c_cflag &= ~(CSTOPB | PARENB | CSIZE);
        tio.c_cflag |= line.dataBits == 7 ? CS7 : line.dataBits == 6 ? CS6 : CS8;
        if (line.stopBits == 2)
            tio.c_cflag |= CSTOPB;
        if (line.parity == 'E' || line.parity == 'O')
            tio.c_cflag |= PARENB | (line.parity == 'O' ? PARODD : 0);
        // With both at 0, a read returns at once with whatever is there, even on a blocking
        // descriptor.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::cfsetispeed(&tio, speedOf(line.baud));
        ::cfsetospeed(&tio, speedOf(line.baud));
        if (::tcsetattr(fd, TCSANOW, &tio) != 0)
            return fail(SerialErr::PortNotAvailable);
        // Blocking from here: a write waits for the device, a read (VMIN 0) does not.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        ::tcflush(fd, TCIOFLUSH);
        // Published only after every step has succeeded, so a failed opening leaves both
        // descriptors as they were. Setting m_fd as well lets keyLine work during a byte protocol.
        const std::lock_guard lock(m_lineMutex);
        m_rawFd = fd;
        m_fd = fd;
        return 0;
    }

    int readNow(char *into, int most) override
    {
        const int fd = m_rawFd;
        if (fd < 0)
            return -1;
        pollfd p{fd, POLLIN, 0};
        // The zero time-out only samples the state. Hang-up is tested before POLLIN because a dead
        // line can report both.
        if (::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return -1;
        if (!(p.revents & POLLIN))
            return 0;
        const ssize_t got = ::read(fd, into, std::size_t(most));
        // EAGAIN and EINTR mean nothing has arrived yet, not that the device failed.
        return got < 0 ? (errno == EAGAIN || errno == EINTR ? 0 : -1) : int(got);
    }

    bool writeNow(const char *bytes, int count) override
    {
        const int fd = m_rawFd;
        int done = 0;
        // The device may take only part of the bytes: of 10 with 6 accepted, the next round offers
        // the last 4. An interrupted call is simply repeated.
        while (fd >= 0 && done < count) {
            const ssize_t n = ::write(fd, bytes + done, std::size_t(count - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += int(n);
        }
        return fd >= 0;
    }

    void cancel() override
    {
        // Discarding the queued output makes room in the queue, which is what a blocked write is
        // waiting for.
        if (m_rawFd >= 0)
            ::tcflush(m_rawFd, TCOFLUSH);
    }

    QtSerialBackend()
    {
        QObject::connect(&m_port, &QSerialPort::readyRead, [this] { notifyArrival(); });
        QObject::connect(&m_port, &QSerialPort::errorOccurred,
                         [this](QSerialPort::SerialPortError error) { failed(error); });
    }

    int open(const QString &device, const LineSettings &line, QString *description) override
    {
        m_port.setPortName(device);
        // Settings given to a closed port are applied by the open itself.
        if (configure(m_port, line) && m_port.open(QIODevice::ReadWrite)) {
            // keyLine reads m_fd from another thread. The new opening number makes a loss still
            // queued from an earlier opening stale.
            const std::lock_guard lock(m_lineMutex);
            m_fd = int(m_port.handle());
            ++m_opening;
            m_failed = false;
            return 0;
        }
        // Error and text are taken first, because closing and clearing the port would replace
        // them.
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
        // A byte-protocol opening never opened m_port, so only the descriptor has to go.
        if (m_rawFd >= 0) {
            closeRaw();
            return;
        }
        {
            // Waits for a keyer's write in progress.
            const std::lock_guard lock(m_lineMutex);
            // Withdrawn before the port closes, so a keyer cannot reach a descriptor number the
            // system may already have given to something else.
            m_fd = -1;
        }
        m_port.close();
    }
    bool isOpen() const override { return m_rawFd >= 0 || m_port.isOpen(); }

    bool applyLineSettings(const LineSettings &line) override
    {
        const bool ok = configure(m_port, line);
        // A refusal leaves its error on the port; clearing it keeps it from lingering there.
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
        // Held across the ioctl, which is what makes closing wait for a write in progress.
        const std::lock_guard lock(m_lineMutex);
        if (m_fd < 0)
            return false;
        // TIOCMBIS and TIOCMBIC change only the bits given, so keying RTS leaves DTR as it is.
        int bits = line == ModemLine::RTS ? TIOCM_RTS : TIOCM_DTR;
        return ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
    }

    void setInputBufferSize(qint64 bytes) override { m_port.setReadBufferSize(bytes); }
    qint64 bytesAvailable() const override { return m_port.bytesAvailable(); }
    qint64 bytesToWrite() const override { return m_port.bytesToWrite(); }
    QByteArray readAll() override { return m_port.readAll(); }

    // Bytes are only queued here; a device that has failed takes none.
    bool write(const QByteArray &bytes) override
    {
        // m_failed covers the time between the first fatal error and the queued closing, when
        // m_port still counts as open.
        return !m_failed && m_port.write(bytes) == bytes.size();
    }

    std::optional<LineErrorCounts> lineErrorCounts() override
    {
        serial_icounter_struct counts{};
        if (m_fd < 0 || m_rawFd >= 0 || ::ioctl(m_fd, TIOCGICOUNT, &counts) != 0)
            return std::nullopt;
        return LineErrorCounts{counts.frame, counts.overrun, counts.parity, counts.brk,
                               counts.buf_overrun};
    }

    void clearInput() override { m_port.clear(QSerialPort::Input); }
    void clearOutput() override { m_port.clear(QSerialPort::Output); }

private:
    // A hung-up line reads 0 bytes (ReadError) or fails with EIO
    // (ResourceError), and a write to it fails; Qt keeps its notifiers
    // armed, so the event loop would spin on the dead descriptor.
    void failed(QSerialPort::SerialPortError error)
    {
        // The first fatal error of an opening wins; the ones that follow it are dropped.
        if (m_failed || !m_port.isOpen())
            return;
        // Other errors, such as a refused setting, do not mean the device is gone.
        if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError
            && error != QSerialPort::WriteError)
            return;
        m_failed = true;
        // A read of nothing leaves Qt's text to a stale errno.
        pollfd p{m_fd, POLLIN, 0};
        // Asks the kernel directly whether the line hung up, without waiting.
        const bool hungUp = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR));
        const QString description = hungUp && error != QSerialPort::ResourceError
                                        ? QStringLiteral("the device hung up")
                                        : m_port.errorString();
        // Closed from the event loop, not inside the port's own notifier.
        const int opening = m_opening;
        // With m_port as context, the queued call is discarded if the backend is destroyed first.
        QMetaObject::invokeMethod(
            &m_port,
            [this, opening, description] {
                // If opening 3 failed but the port was closed and reopened as 4 before this runs,
                // 3 no longer matches and the new opening is left alone.
                if (opening == m_opening && m_port.isOpen())
                    notifyLoss(description);
            },
            Qt::QueuedConnection);
    }

    void closeRaw()
    {
        // Also correct when nothing is open: both descriptors simply stay or become -1.
        const std::lock_guard lock(m_lineMutex);
        if (m_rawFd >= 0)
            ::close(m_rawFd);
        m_rawFd = -1;
        m_fd = -1;
    }

    QSerialPort m_port;
    // Guards m_fd between keyLine and the opening and closing of the port.
    std::mutex m_lineMutex;
    int m_fd = -1;
    int m_opening = 0; // counts openings, so a late failure of an earlier one is dropped
    // Set by the first fatal error and cleared by the next successful open().
    bool m_failed = false;
    std::atomic<int> m_rawFd{-1}; // a byte-protocol opening, without QSerialPort
};

} // namespace

std::unique_ptr<SerialBackend> makeQtSerialBackend()
{
    return std::make_unique<QtSerialBackend>();
}

} // namespace platform
