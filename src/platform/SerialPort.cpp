#include "platform/SerialPort.h"

#include "platform/ErrorNumbers.h"
#include "platform/SettingsStore.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

SerialBackendFactory &installedFactory()
{
    static SerialBackendFactory factory;
    return factory;
}

std::unique_ptr<SerialBackend> makeBackend()
{
    if (const SerialBackendFactory &factory = installedFactory())
        return factory();
    return makeQtSerialBackend();
}

qint16 clampCount(qint64 count)
{
    return static_cast<qint16>(std::clamp<qint64>(count, 0, 32767));
}

// Line errors are debug lines only: a second's delay costs nothing.
constexpr int kLineErrorPollMs = 1000;

bool grew(qint32 before, qint32 after)
{
    // Modulo 2^32, so a total that wrapped still grew.
    return qint32(quint32(after) - quint32(before)) > 0;
}

} // namespace

std::optional<LineSettings> parseLineSettings(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4)
        return std::nullopt;
    LineSettings line;
    bool ok = false;
    line.baud = fields.at(0).trimmed().toInt(&ok);
    if (!ok || line.baud <= 0)
        return std::nullopt;
    const QString parity = fields.at(1).trimmed().toUpper();
    if (parity.size() != 1 || !QStringLiteral("NOEMS").contains(parity))
        return std::nullopt;
    line.parity = parity.at(0).toLatin1();
    line.dataBits = fields.at(2).trimmed().toInt(&ok);
    if (!ok || line.dataBits < 6 || line.dataBits > 8)
        return std::nullopt;
    // "1.5" fails here: Linux offers only one or two stop bits.
    line.stopBits = fields.at(3).trimmed().toInt(&ok);
    if (!ok || (line.stopBits != 1 && line.stopBits != 2))
        return std::nullopt;
    return line;
}

std::vector<qint32> lineErrorEvents(const LineErrorCounts &before, const LineErrorCounts &after)
{
    std::vector<qint32> events;
    const std::pair<qint32 LineErrorCounts::*, qint32> counters[] = {
        {&LineErrorCounts::brk, CommEv::Break},
        {&LineErrorCounts::frame, CommEv::Frame},
        {&LineErrorCounts::overrun, CommEv::Overrun},
        {&LineErrorCounts::bufOverrun, CommEv::RxOver},
        {&LineErrorCounts::parity, CommEv::RxParity},
    };
    for (const auto &[counter, code] : counters) {
        if (grew(before.*counter, after.*counter))
            events.push_back(code);
    }
    return events;
}

QString serialDeviceFor(int portNumber, const QString &application)
{
    // Any int may arrive here; the lowest has no predecessor in int.
    const QString fallback = QStringLiteral("/dev/ttyS") + QString::number(qint64(portNumber) - 1);
    const SettingKey key = SerialPortSettings::COM.at(portNumber).orElse(fallback);
    const QString device = settingsFor(application).value(key).trimmed();
    return device.isEmpty() ? fallback : device;
}

void installSerialBackendFactory(SerialBackendFactory factory)
{
    installedFactory() = std::move(factory);
}

SerialPort::SerialPort(std::unique_ptr<SerialBackend> backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend ? std::move(backend) : makeBackend())
{
    m_backend->setArrivalHandler([this] { arrival(); });
    m_backend->setLineErrorHandler([this](qint32 eventCode) { raise(eventCode); });
    m_backend->setLossHandler([this](const QString &description) { lost(description); });
    m_lineErrorPoll.setInterval(kLineErrorPollMs);
    connect(&m_lineErrorPoll, &QTimer::timeout, this, &SerialPort::pollLineErrors);
}

SerialPort::~SerialPort()
{
    m_backend->setArrivalHandler({});
    m_backend->setLineErrorHandler({});
    m_backend->setLossHandler({});
    if (m_backend->isOpen())
        m_backend->close();
}

QString SerialPort::versionText()
{
    return QStringLiteral(QT_VERSION_STR);
}

int SerialPort::setCommPort(qint16 portNumber)
{
    if (portNumber < 1)
        return SerialErr::InvalidPropertyValue;
    if (PortOpen())
        return SerialErr::PortOpen;
    m_commPort = portNumber;
    return 0;
}

int SerialPort::setSettings(const QString &text)
{
    if (PortOpen()) {
        const std::optional<LineSettings> line = parseLineSettings(text);
        if (!line || !m_backend->applyLineSettings(*line))
            return SerialErr::InvalidPropertyValue;
    }
    m_settings = text;
    return 0;
}

bool SerialPort::PortOpen() const
{
    return m_backend->isOpen();
}

int SerialPort::setPortOpen(bool open)
{
    m_lost = false;
    if (!open) {
        stopWatching();
        if (m_backend->isOpen())
            m_backend->close();
        return 0;
    }
    if (m_backend->isOpen()) {
        m_lastErrorDescription = ErrorText(SerialErr::PortAlreadyOpen);
        return SerialErr::PortAlreadyOpen;
    }
    const std::optional<LineSettings> line = parseLineSettings(m_settings);
    if (!line) {
        m_lastErrorDescription = ErrorText(SerialErr::InvalidPropertyValue);
        return SerialErr::InvalidPropertyValue;
    }
    m_backend->setInputBufferSize(m_inBufferSize);
    QString description;
    const int error = m_backend->open(serialDeviceFor(m_commPort), *line, &description);
    if (error != 0) {
        m_lastErrorDescription = description.isEmpty() ? ErrorText(error) : description;
        return error;
    }
    m_lastErrorDescription.clear();
    // Opening a UART raises both lines; put them where the caller wants them at once.
    m_backend->setRts(m_rts);
    m_backend->setDtr(m_dtr);
    watchLineErrors();
    return 0;
}

int SerialPort::openForBytes()
{
    m_lost = false;
    if (m_backend->isOpen())
        return SerialErr::PortAlreadyOpen;
    const std::optional<LineSettings> line = parseLineSettings(m_settings);
    if (!line)
        return SerialErr::InvalidPropertyValue;
    QString description;
    const int error = m_backend->openRaw(serialDeviceFor(m_commPort), *line, &description);
    m_lastErrorDescription = error == 0 ? QString() : description.isEmpty() ? ErrorText(error) : description;
    return error;
}

void SerialPort::setRTSEnable(bool on)
{
    m_rts = on;
    if (m_backend->isOpen())
        m_backend->setRts(on);
}

bool SerialPort::setBreak(bool on)
{
    if (!m_backend->isOpen())
        return !m_lost;
    return m_backend->setBreak(on);
}

void SerialPort::setDTREnable(bool on)
{
    m_dtr = on;
    if (m_backend->isOpen())
        m_backend->setDtr(on);
}

bool SerialPort::keyLine(ModemLine line, bool on)
{
    // A keyer must learn that its line is gone, and must not leave it
    // raised for the next opening.
    if (m_lost)
        return false;
    (line == ModemLine::RTS ? m_rts : m_dtr) = on;
    if (!m_backend->isOpen())
        return true;
    return m_backend->keyLine(line, on);
}

void SerialPort::setInBufferSize(qint16 bytes)
{
    m_inBufferSize = std::max<qint16>(bytes, 1);
    if (m_backend->isOpen())
        m_backend->setInputBufferSize(m_inBufferSize);
}

qint16 SerialPort::InBufferCount() const
{
    return m_backend->isOpen() ? clampCount(m_backend->bytesAvailable()) : 0;
}

void SerialPort::setInBufferCount(qint16 count)
{
    if (count == 0 && m_backend->isOpen())
        m_backend->clearInput();
}

qint16 SerialPort::OutBufferCount() const
{
    return m_backend->isOpen() ? clampCount(m_backend->bytesToWrite()) : 0;
}

void SerialPort::setOutBufferCount(qint16 count)
{
    if (count == 0 && m_backend->isOpen())
        m_backend->clearOutput();
}

QByteArray SerialPort::Input()
{
    return m_backend->isOpen() ? m_backend->readAll() : QByteArray();
}

int SerialPort::setOutput(const QByteArray &bytes)
{
    if (!m_backend->isOpen())
        return SerialErr::PortNotOpen;
    if (bytes.isEmpty())
        return 0;
    return m_backend->write(bytes) ? 0 : SerialErr::PortNotAvailable;
}

void SerialPort::arrival()
{
    // The errors first: they tell about the bytes that came with them.
    pollLineErrors();
    if (!m_backend->isOpen())
        return;
    if (m_rThreshold > 0 && m_backend->bytesAvailable() >= m_rThreshold)
        raise(CommEv::Receive);
}

void SerialPort::raise(qint32 code)
{
    m_commEvent = code;
    emit OnComm();
}

void SerialPort::lost(const QString &description)
{
    if (!m_backend->isOpen())
        return;
    m_lost = true;
    stopWatching();
    m_backend->setRts(false);
    m_backend->setDtr(false);
    m_backend->close();
    // Whoever opens the port again must not find PTT or the key down.
    m_rts = false;
    m_dtr = false;
    m_lastErrorDescription = description.isEmpty() ? ErrorText(SerialErr::PortNotAvailable)
                                                   : description;
    raise(CommEv::PortLost);
}

void SerialPort::watchLineErrors()
{
    m_counts = m_backend->lineErrorCounts();
    if (m_counts)
        m_lineErrorPoll.start();
}

void SerialPort::stopWatching()
{
    m_lineErrorPoll.stop();
    m_counts.reset();
}

void SerialPort::pollLineErrors()
{
    if (!m_counts)
        return;
    const std::optional<LineErrorCounts> now = m_backend->lineErrorCounts();
    // A device that stops answering is the loss path's business.
    if (!now)
        return;
    const std::vector<qint32> events = lineErrorEvents(*m_counts, *now);
    m_counts = now;
    for (const qint32 code : events) {
        raise(code);
        // A handler may have closed the port.
        if (!m_counts)
            return;
    }
}

} // namespace platform
