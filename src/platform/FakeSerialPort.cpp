#include "platform/FakeSerialPort.h"

#include "platform/MonotonicClock.h"
#include "platform/Services.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

QString settingsText(const LineSettings &line)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(line.baud)
        .arg(QLatin1Char(line.parity))
        .arg(line.dataBits)
        .arg(line.stopBits);
}

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

void FakeSerialPort::arrive(const QByteArray &bytes)
{
    {
        const std::lock_guard lock(m_bytesMutex);
        m_input += bytes;
    }
    notifyArrival();
}

int FakeSerialPort::readNow(char *into, int most)
{
    if (m_unplugged.load() || !m_open)
        return -1;
    const std::lock_guard lock(m_bytesMutex);
    const int n = std::min(most, int(m_input.size()));
    std::copy_n(m_input.constData(), n, into);
    m_input.remove(0, n);
    return n;
}

bool FakeSerialPort::writeNow(const char *bytes, int count)
{
    if (m_unplugged.load() || !m_open)
        return false;
    const QByteArray sent(bytes, count);
    {
        const std::lock_guard lock(m_bytesMutex);
        written += sent;
    }
    if (onWrite)
        onWrite(sent);
    return true;
}

QByteArray FakeSerialPort::writtenNow() const
{
    const std::lock_guard lock(m_bytesMutex);
    return written;
}

int FakeSerialPort::open(const QString &device, const LineSettings &line, QString *description)
{
    calls << QStringLiteral("open ") + device + QLatin1Char(' ') + settingsText(line);
    if (failNextOpen != 0) {
        const int error = failNextOpen;
        failNextOpen = 0;
        if (description)
            *description = failDescription;
        return error;
    }
    m_open = true;
    return 0;
}

void FakeSerialPort::close()
{
    calls << QStringLiteral("close");
    m_open = false;
    m_input.clear();
    m_pendingOutput = 0;
}

bool FakeSerialPort::applyLineSettings(const LineSettings &line)
{
    calls << QStringLiteral("settings ") + settingsText(line);
    return true;
}

bool FakeSerialPort::setRts(bool on)
{
    calls << QStringLiteral("RTS ") + onOff(on);
    return hasModemLines;
}

bool FakeSerialPort::setBreak(bool on)
{
    calls << QStringLiteral("break ") + onOff(on);
    breakTimes.push_back(std::chrono::steady_clock::now());
    const std::lock_guard lock(m_lineMutex);
    m_breakStates.push_back(on);
    return hasModemLines;
}

std::vector<bool> FakeSerialPort::breakStates() const
{
    const std::lock_guard lock(m_lineMutex);
    return m_breakStates;
}

bool FakeSerialPort::setDtr(bool on)
{
    calls << QStringLiteral("DTR ") + onOff(on);
    return hasModemLines;
}

bool FakeSerialPort::keyLine(ModemLine line, bool on)
{
    const std::lock_guard lock(m_lineMutex);
    const int index = int(m_lineWrites.size());
    m_lineWrites.push_back({monotonicClock().nowNs(), line, on});
    return m_open && hasModemLines && (m_failLinesFrom < 0 || index < m_failLinesFrom);
}

std::vector<FakeSerialPort::LineWrite> FakeSerialPort::lineWrites() const
{
    const std::lock_guard lock(m_lineMutex);
    return m_lineWrites;
}

void FakeSerialPort::failLineWritesFrom(int index)
{
    const std::lock_guard lock(m_lineMutex);
    m_failLinesFrom = index;
}

QByteArray FakeSerialPort::readAll()
{
    return std::exchange(m_input, QByteArray());
}

bool FakeSerialPort::write(const QByteArray &bytes)
{
    written += bytes;
    if (holdOutput)
        m_pendingOutput += bytes.size();
    return true;
}

void FakeSerialPort::clearInput()
{
    calls << QStringLiteral("clear input");
    m_input.clear();
}

void FakeSerialPort::clearOutput()
{
    calls << QStringLiteral("clear output");
    m_pendingOutput = 0;
}

void installFakeSerialPorts(std::vector<FakeSerialPort *> &made)
{
    installSerialBackendFactory([&made] {
        auto port = std::make_unique<FakeSerialPort>();
        made.push_back(port.get());
        return port;
    });
}

} // namespace platform
