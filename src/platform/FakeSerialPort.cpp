#include "platform/FakeSerialPort.h"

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
    m_input += bytes;
    notifyArrival();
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
    return hasModemLines;
}

bool FakeSerialPort::setDtr(bool on)
{
    calls << QStringLiteral("DTR ") + onOff(on);
    return hasModemLines;
}

QByteArray FakeSerialPort::readAll()
{
    return std::exchange(m_input, QByteArray());
}

bool FakeSerialPort::write(const QByteArray &bytes)
{
    written += bytes;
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

} // namespace platform
