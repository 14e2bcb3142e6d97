#pragma once

#include "platform/SettingKey.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Error numbers of the serial-port layer, beside the common ones of Err::.
namespace SerialErr {
constexpr int InvalidPropertyValue = 380;  // a settings text the port cannot take
constexpr int PortOpen = 8000;             // operation not valid while the port is open
constexpr int PortInvalid = 8002;          // the device does not exist
constexpr int PortAlreadyOpen = 8005;      // busy or locked by another program
constexpr int PortNotAvailable = 8010;     // any other open failure; see lastErrorDescription()
constexpr int PortNotOpen = 8018;          // operation valid only while the port is open
} // namespace SerialErr

// Event codes of OnComm.
namespace CommEv {
constexpr int Send = 1;
constexpr int Receive = 2;
constexpr int Break = 1001;
constexpr int Frame = 1004;
constexpr int Overrun = 1006;
constexpr int RxOver = 1008;
constexpr int RxParity = 1009;
constexpr int TxFull = 1010;
constexpr int DCB = 1011;
// The device failed or went away (an adapter unplugged, the far end of a
// pseudo-terminal closed): the port is closed already and its lines dropped.
// Raised once per opening; lastErrorDescription() says why.
constexpr int PortLost = 1100;
} // namespace CommEv

// The kernel's running totals of a UART's line errors since the driver
// loaded; they only grow (modulo 2^32).
struct LineErrorCounts
{
    qint32 frame = 0;
    qint32 overrun = 0;    // the UART's own receive register
    qint32 parity = 0;
    qint32 brk = 0;
    qint32 bufOverrun = 0; // the driver's buffer
    bool operator==(const LineErrorCounts &) const = default;
};

// One event code per counter that grew from `before` to `after`, in the
// order of the codes (Break, Frame, Overrun, RxOver, RxParity); a counter
// that went down (a driver reloaded) raises nothing.
std::vector<qint32> lineErrorEvents(const LineErrorCounts &before, const LineErrorCounts &after);

// "baud,P,D,S" taken apart. Parity is the upper-case letter N, O, E, M or S.
struct LineSettings
{
    qint32 baud = 9600;
    char parity = 'N';
    int dataBits = 8;  // 6 to 8
    int stopBits = 1;  // 1 or 2; Linux has no 1.5
    bool operator==(const LineSettings &) const = default;
};

// nullopt for an empty field, an unknown letter, a value out of range or 1.5
// stop bits. Blanks around each field are ignored.
std::optional<LineSettings> parseLineSettings(const QString &text);

struct SerialPortSettings
{
    static constexpr const char *section = "SerialPorts";
    // Per port number N; default "/dev/ttyS<N-1>".
    static inline const SettingKey COM{section, "COM"};
};

// The device of port number N, from the application's store.
QString serialDeviceFor(int portNumber, const QString &application = QStringLiteral("Morvane"));

// The modem lines a keyer drives.
enum class ModemLine { RTS, DTR };

// What a serial facility must do for SerialPort. Implemented over QSerialPort
// and by FakeSerialPort for tests.
class SerialBackend
{
public:
    virtual ~SerialBackend() = default;

    // 0 on success, else a SerialErr number with the facility's description.
    virtual int open(const QString &device, const LineSettings &line, QString *description) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Applies new line settings to an open port; false when refused.
    virtual bool applyLineSettings(const LineSettings &line) = 0;
    // False when the device has no such line (a pseudo-terminal).
    virtual bool setRts(bool on) = 0;
    virtual bool setDtr(bool on) = 0;
    // Sets one line from any thread, never touching the port's event side;
    // closing waits for a write in progress. False when refused or closed.
    virtual bool keyLine(ModemLine line, bool on) = 0;
    // Holds TXD at space while on (a break).
    virtual bool setBreak(bool on) = 0;
    virtual void setInputBufferSize(qint64 bytes) = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual qint64 bytesToWrite() const = 0;
    virtual QByteArray readAll() = 0;
    virtual bool write(const QByteArray &bytes) = 0;
    virtual void clearInput() = 0;
    virtual void clearOutput() = 0;

    // Byte access from any thread, on the device itself, for a port opened
    // with openRaw (nothing on the event side reads first): readNow returns at
    // once with what has arrived (0 none, -1 the device failed or went away);
    // writeNow waits for the device without a time-out (false on failure);
    // cancel() lets a waiting write go.
    virtual int openRaw(const QString &device, const LineSettings &line, QString *description)
    {
        return open(device, line, description);
    }
    virtual int readNow(char *into, int most)
    {
        (void)into;
        (void)most;
        return -1;
    }
    virtual bool writeNow(const char *bytes, int count)
    {
        (void)bytes;
        (void)count;
        return false;
    }
    virtual void cancel() {}

    // The line-error totals of an open port; nullopt when the device keeps
    // none (a pseudo-terminal, a USB adapter whose driver counts nothing).
    virtual std::optional<LineErrorCounts> lineErrorCounts() { return std::nullopt; }

    // SerialPort is told of each arrival of bytes through this.
    void setArrivalHandler(std::function<void()> handler) { m_arrival = std::move(handler); }
    // ... and of each line error the facility reports (CommEv::Break to DCB).
    void setLineErrorHandler(std::function<void(qint32)> handler)
    {
        m_lineError = std::move(handler);
    }
    // ... and when an open port's device fails or goes away, with the
    // facility's description; from the event loop, never inside a call of
    // SerialPort's.
    void setLossHandler(std::function<void(const QString &)> handler)
    {
        m_loss = std::move(handler);
    }

protected:
    void notifyArrival()
    {
        if (m_arrival)
            m_arrival();
    }
    void notifyLineError(qint32 eventCode)
    {
        if (m_lineError)
            m_lineError(eventCode);
    }
    void notifyLoss(const QString &description)
    {
        if (m_loss)
            m_loss(description);
    }

private:
    std::function<void()> m_arrival;
    std::function<void(qint32)> m_lineError;
    std::function<void(const QString &)> m_loss;
};

// The QSerialPort backend.
std::unique_ptr<SerialBackend> makeQtSerialBackend();

// Where a SerialPort built without a backend gets one. Tests install a factory
// that hands out fakes; an empty factory restores the QSerialPort backend.
using SerialBackendFactory = std::function<std::unique_ptr<SerialBackend>()>;
void installSerialBackendFactory(SerialBackendFactory factory);

// One serial port with the properties the port windows use. Property setters
// that can fail return 0 or an error number; nothing throws.
class SerialPort : public QObject
{
    Q_OBJECT

public:
    explicit SerialPort(std::unique_ptr<SerialBackend> backend = nullptr,
                        QObject *parent = nullptr);
    ~SerialPort() override;

    // The serial facility's version, shown by the configuration window.
    static QString versionText();

    qint16 CommPort() const { return m_commPort; }
    int setCommPort(qint16 portNumber); // 380 below 1, 8000 while open

    QString Settings() const { return m_settings; }
    // Kept while closed and checked at open; applied at once while open
    // (380 and the old settings kept when refused).
    int setSettings(const QString &text);

    bool PortOpen() const;
    // A port whose device failed is closed by this class, raises
    // CommEv::PortLost once and opens again like any closed port.
    // Opening: 380 for bad settings, 8002, 8005 or 8010 from the device; the
    // port then stays closed. Closing never fails.
    int setPortOpen(bool open);
    QString lastErrorDescription() const { return m_lastErrorDescription; }

    // Kept while closed and applied right after open; never an error. A line
    // the device cannot carry is kept, not reported.
    bool RTSEnable() const { return m_rts; }
    void setRTSEnable(bool on);
    bool DTREnable() const { return m_dtr; }
    void setDTREnable(bool on);
    // A keyer's write from its own thread: RTSEnable and DTREnable follow.
    // False when the device refused it or was lost; true while closed (kept
    // for the open).
    bool keyLine(ModemLine line, bool on);
    // TXD held at space while on; for keying FSK through the data line.
    // False when the port has failed (as after an unplug).
    bool setBreak(bool on);

    // 1 (or more): OnComm with CommEv::Receive once that many bytes wait
    // after an arrival; 0: no receive events.
    qint16 RThreshold() const { return m_rThreshold; }
    void setRThreshold(qint16 count) { m_rThreshold = count; }

    qint16 InBufferSize() const { return m_inBufferSize; }
    void setInBufferSize(qint16 bytes);
    qint16 OutBufferSize() const { return m_outBufferSize; }
    void setOutBufferSize(qint16 bytes) { m_outBufferSize = bytes; }

    // Bytes waiting; writing 0 discards them. 0 on a closed port.
    qint16 InBufferCount() const;
    void setInBufferCount(qint16 count);
    qint16 OutBufferCount() const;
    void setOutBufferCount(qint16 count);

    // Every waiting byte, unchanged; empty on a closed port.
    QByteArray Input();
    // Sends the bytes unchanged: 0, 8018 on a closed port, 8010 on a failed write.
    int setOutput(const QByteArray &bytes);

    // A byte-protocol device driven from a worker thread: opened exclusively,
    // raw, at the port's settings, with no receive events; then the backend's
    // readNow, writeNow and cancel. Errors as setPortOpen's.
    int openForBytes();
    int readNow(char *into, int most) { return m_backend->readNow(into, most); }
    bool writeNow(const QByteArray &bytes)
    {
        return m_backend->writeNow(bytes.constData(), int(bytes.size()));
    }
    void cancel() { m_backend->cancel(); }

    // The code of the event being raised (CommEv::).
    qint32 CommEvent() const { return m_commEvent; }

signals:
    void OnComm();

private:
    void arrival();
    void raise(qint32 code);
    void lost(const QString &description);
    void watchLineErrors();
    void stopWatching();
    void pollLineErrors();

    std::unique_ptr<SerialBackend> m_backend;
    qint16 m_commPort = 1;
    QString m_settings = QStringLiteral("9600,N,8,1");
    std::atomic<bool> m_rts = false;
    std::atomic<bool> m_dtr = false;
    // Closed by the layer after its device failed, until the owner opens or
    // closes it: a keyer's writes then fail.
    std::atomic<bool> m_lost = false;
    qint16 m_rThreshold = 0;
    qint16 m_inBufferSize = 1024;
    qint16 m_outBufferSize = 1024;
    qint32 m_commEvent = 0;
    QString m_lastErrorDescription;
    // The line-error totals last seen; empty while the device keeps none.
    std::optional<LineErrorCounts> m_counts;
    // Errors that come without data (a break, bytes dropped for bad
    // framing) raise no arrival; this looks for them.
    QTimer m_lineErrorPoll;
};

} // namespace platform
