#pragma once

#include "platform/SerialPort.h"

#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// A serial backend that records what the port does to it and plays arrivals
// and open failures from the test. It never touches a device.
class FakeSerialPort final : public SerialBackend
{
public:
    // One entry per call, in order: "open /dev/ttyS2 2400,N,8,1", "close",
    // "RTS on", "DTR off", "settings 9600,E,7,2", "clear input", "clear output".
    QStringList calls;
    // Every byte written while open, in order.
    QByteArray written;
    // The next open fails with this number and description (0: succeeds).
    int failNextOpen = 0;
    QString failDescription = QStringLiteral("Device or resource busy");
    // A pseudo-terminal carries no modem lines: setRts/setDtr answer false.
    bool hasModemLines = true;

    // One keyer's line write: the installed monotonic clock's ns at the write.
    struct LineWrite
    {
        qint64 ns;
        ModemLine line;
        bool on;
    };
    std::vector<LineWrite> lineWrites() const;
    // Line writes from this one on (counted from 0) fail, as after an
    // adapter was unplugged; -1 never.
    void failLineWritesFrom(int index);

    // Bytes arriving from the far end: one arrival.
    void arrive(const QByteArray &bytes);
    // A line error the facility reports (CommEv::Overrun ...).
    void lineError(qint32 eventCode) { notifyLineError(eventCode); }
    // The device goes away while open, as the facility reports it from the
    // event loop.
    void hangUp(const QString &description = QStringLiteral("Input/output error"))
    {
        notifyLoss(description);
    }
    // The kernel's line-error totals while open; nullopt as a pseudo-terminal.
    std::optional<LineErrorCounts> counts;
    std::optional<LineErrorCounts> lineErrorCounts() override
    {
        return m_open ? counts : std::nullopt;
    }

    int open(const QString &device, const LineSettings &line, QString *description) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool applyLineSettings(const LineSettings &line) override;
    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    bool keyLine(ModemLine line, bool on) override;
    // Recorded as "break on" / "break off", with its time in `breakTimes`.
    bool setBreak(bool on) override;
    std::vector<std::chrono::steady_clock::time_point> breakTimes;
    // The break's changes in order, readable while a keyer's thread makes them.
    std::vector<bool> breakStates() const;
    void setInputBufferSize(qint64 bytes) override { m_inputBufferSize = bytes; }
    qint64 bytesAvailable() const override { return m_input.size(); }
    qint64 bytesToWrite() const override { return m_pendingOutput; }
    QByteArray readAll() override;
    bool write(const QByteArray &bytes) override;
    void clearInput() override;
    void clearOutput() override;

    // A stalled far end: every byte written stays in the output buffer.
    bool holdOutput = false;
    // The byte-protocol side (openForBytes): readNow takes what arrive() gave,
    // writeNow adds to `written` and hands the bytes to onWrite (a scripted
    // device answering); after unplug() both fail.
    int readNow(char *into, int most) override;
    bool writeNow(const char *bytes, int count) override;
    void cancel() override { m_cancels.fetch_add(1); }
    int cancels() const { return m_cancels.load(); }
    std::function<void(const QByteArray &)> onWrite;
    void unplug() { m_unplugged = true; }
    QByteArray writtenNow() const;

    // Bytes written but not yet "sent", as OutBufferCount sees them.
    void setPendingOutput(qint64 bytes) { m_pendingOutput = bytes; }
    qint64 inputBufferSize() const { return m_inputBufferSize; }

private:
    mutable std::mutex m_bytesMutex;
    std::atomic<int> m_cancels{0};
    std::atomic<bool> m_unplugged{false};
    mutable std::mutex m_lineMutex;
    std::vector<LineWrite> m_lineWrites;
    std::vector<bool> m_breakStates;
    int m_failLinesFrom = -1;
    bool m_open = false;
    QByteArray m_input;
    qint64 m_pendingOutput = 0;
    qint64 m_inputBufferSize = 0;
};

// Every port opened from now on is a fake, listed in `made` as it is made;
// `made` must outlive the factory.
void installFakeSerialPorts(std::vector<FakeSerialPort *> &made);

} // namespace platform
