/*
 * Runs a serial port for the PTT, external modem and CW windows, with the differences read from a
 * CommMember row instead of subclasses. OpenPort configures and opens the control, and m_open then
 * decides whether reads, writes and buffer clearing reach it. That flag is kept apart from the
 * control's own state, so the two can differ. Port events come in through HandleLineError and
 * HandlePortLost, which return false for codes that are not theirs. The free functions build the
 * log and message texts.
 */
#include "rtty/modem/CommFamily.h"

#include "common/Common.h"
#include "common/Version.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"

namespace rtty {

namespace {

constexpr qint16 kBufferBytes = 1024;

void debug(const QString &text)
{
    common::Common::DebugLog(text);
}

} // namespace

QString byteCodes(const QByteArray &bytes)
{
    QString codes;
    // Five characters is the longest form a byte can take, as in <255>.
    codes.reserve(bytes.size() * 5);
    for (const char byte : bytes)
        codes += QLatin1Char('<') + QString::number(quint8(byte)) + QLatin1Char('>');
    return codes;
}

QString printableText(const QByteArray &bytes)
{
    QByteArray printable;
    printable.reserve(bytes.size());
    for (const char byte : bytes) {
        // The cast matters where char is signed: byte 0xE9 would compare as -23 and be dropped,
        // though it is printable as Latin-1.
        if (quint8(byte) >= 32)
            printable += byte;
    }
    return platform::fromSingleByte(printable);
}

QString writeDumpLine(const CommMember &member, const QByteArray &bytes)
{
    return QLatin1String(member.name) + QStringLiteral(".WritePort: ") +
           QString::number(bytes.size()) + QStringLiteral(" bytes: ") + printableText(bytes) +
           QStringLiteral(" [") + byteCodes(bytes) + QLatin1Char(']');
}

// Unlike the write dump, the text keeps its control characters, so a received carriage return goes
// into the log line as it came.
QString readDumpLine(const CommMember &member, const QByteArray &bytes)
{
    return QLatin1String(member.name) + QStringLiteral(".ReadPort: ") +
           platform::fromSingleByte(bytes) + QLatin1Char(' ') + byteCodes(bytes);
}

// The empty result doubles as the answer "not a line error", which HandleLineError relies on.
QString lineErrorText(qint32 eventCode)
{
    switch (eventCode) {
    case platform::CommEv::Break:
        return QStringLiteral("Break");
    case platform::CommEv::Frame:
        return QStringLiteral("Framing Error");
    case platform::CommEv::Overrun:
        return QStringLiteral("Overrun");
    case platform::CommEv::RxOver:
        return QStringLiteral("RX buffer overflow");
    case platform::CommEv::RxParity:
        return QStringLiteral("RC parity");
    case platform::CommEv::TxFull:
        return QStringLiteral("TX buffer full");
    case platform::CommEv::DCB:
        return QStringLiteral("DCB error");
    default:
        return {};
    }
}

QString portLostText(const CommMember &member, qint16 port, const QString &description)
{
    QString name;
    switch (member.messages) {
    case CommMember::Messages::OnRequest: name = QStringLiteral("PTT serial port Com"); break;
    case CommMember::Messages::Modem:
        name = QStringLiteral("External RTTY modem serial port Com");
        break;
    case CommMember::Messages::CW: name = QStringLiteral("CW serial port Com"); break;
    }
    return name + QString::number(port) + QStringLiteral(" was lost and has been closed: ") +
           description;
}

// Only the OnRequest member heeds showMessages; the modem and CW members give a text for every
// failure. The CW text keeps the error number and description even when the port is busy, while
// the other two replace the description with "already in use".
QString openFailureText(const CommMember &member, qint16 port, int error,
                        const QString &description, bool showMessages)
{
    const QString number = QString::number(port);
    const bool busy = error == platform::SerialErr::PortAlreadyOpen;
    switch (member.messages) {
    case CommMember::Messages::OnRequest:
        if (!showMessages)
            return {};
        return QStringLiteral("Error while opening PTT serial port ") + number +
               QStringLiteral(": ") +
               (busy ? QStringLiteral("port is already in use") : description);
    case CommMember::Messages::Modem:
        return busy ? QStringLiteral("External RTTY modem serial port Com") + number +
                          QStringLiteral(" is already in use")
                    : QStringLiteral("Unable to open External RTTY modem serial port Com") + number;
    case CommMember::Messages::CW:
        // The description alone ("No such file or directory") does not say which.
        return QStringLiteral("Error while opening CW serial port: ") + QString::number(error) +
               QLatin1Char(' ') + description + QStringLiteral(" (") +
               platform::serialDeviceFor(port) + QLatin1Char(')');
    }
    return {};
}

CommFamily::CommFamily(const CommMember &member, platform::SerialPort &control)
    : m_member(member)
    , m_control(control)
{
}

QString CommFamily::procedure(const char *operation) const
{
    return QLatin1String(m_member.name) + QLatin1Char('.') + QLatin1String(operation);
}

// Neither looks at nor updates m_open: if the reopening fails, PortOpened() still gives the
// earlier answer.
void CommFamily::FlushPort()
{
    m_control.setPortOpen(false);
    m_control.setPortOpen(true);
}

bool CommFamily::OpenPort(qint16 port, const QString &settings, bool dtr, bool showMessages)
{
    debug(procedure("OpenPort, ") + QLatin1String(m_member.portWord) + QStringLiteral(" = ") +
          QString::number(port));
    // Port 0 leaves the control and the flag untouched, so the result tells whether an earlier
    // opening still stands.
    if (port == 0)
        return m_open;
    // The modem row asks the control itself, which also closes a port that was opened without
    // going through this object. The other rows trust the flag.
    if (m_member.closeWhenControlOpen ? m_control.PortOpen() : m_open)
        m_control.setPortOpen(false);
    // Cleared before the first step that can fail, so each failure return below leaves the port
    // marked closed.
    m_open = false;
    int error = m_control.setCommPort(port);
    if (error == 0)
        error = m_control.setSettings(settings);
    if (error != 0) {
        // A refused port number or settings string is reported as a program error, not through the
        // message box used for a failed opening.
        common::Common::ReportProgramError(error, procedure("OpenPort"));
        return false;
    }
    // RTS and DTR are set before the opening so that the port comes up with the levels this member
    // needs; on a keying line a wrong level could key the transmitter.
    m_control.setRTSEnable(m_member.rtsAtOpen);
    m_control.setDTREnable(dtr);
    m_control.setInBufferSize(kBufferBytes);
    m_control.setRThreshold(1);
    m_control.setOutBufferSize(kBufferBytes);
    error = m_control.setPortOpen(true);
    if (error != 0) {
        const QString description = m_control.lastErrorDescription();
        if (m_member.messages == CommMember::Messages::OnRequest)
            debug(procedure("OpenPort: failed, Err.Number = ") + QString::number(error));
        else if (m_member.messages == CommMember::Messages::CW)
            debug(procedure("OpenPort: ") + QString::number(error) + QLatin1Char(' ') +
                  description);
        // Empty for the OnRequest member when showMessages is false; the failure is then only in
        // the debug log and the return value.
        const QString text = openFailureText(m_member, port, error, description, showMessages);
        if (!text.isEmpty())
            platform::prompts().messageBox(QString::fromLatin1(common::kProductName), text);
        return false;
    }
    // Whatever arrived before this opening belongs to an earlier user.
    if (m_member.emptyInputAtOpen)
        m_control.setInBufferCount(0);
    m_open = true;
    if (m_member.messages == CommMember::Messages::OnRequest)
        debug(procedure("OpenPort: complete"));
    return true;
}

void CommFamily::ClosePort()
{
    debug(procedure("ClosePort"));
    const bool cw = m_member.messages == CommMember::Messages::CW;
    if (m_open) {
        if (cw)
            debug(procedure("ClosePort: was open"));
        // The control lines are dropped while the port is still open, so that keying has ended
        // before the device is let go.
        m_control.setDTREnable(false);
        m_control.setRTSEnable(false);
        m_control.setPortOpen(false);
        // With flagFromControlAtClose the flag repeats what the control says after the attempt, so
        // a port that refused to close stays open here and can be closed again. For the other rows
        // the result is plainly false.
        m_open = m_member.flagFromControlAtClose && m_control.PortOpen();
    }
    if (m_member.messages == CommMember::Messages::OnRequest)
        debug(procedure("ClosePort: complete"));
    else if (cw && !m_open)
        debug(procedure("ClosePort: closed"));
}

QByteArray CommFamily::ReadPort()
{
    if (!m_open || m_control.InBufferCount() <= 0)
        return {};
    const QByteArray bytes = m_control.Input();
    if (m_member.dumpReads && !bytes.isEmpty() && common::Common::GetDebug())
        debug(readDumpLine(m_member, bytes));
    return bytes;
}

// The three policies differ in what they tell: Silent ignores the result, DumpUnlessEmpty reports
// an error and dumps only what was accepted, and AlwaysDump dumps the bytes even when they were
// not sent.
void CommFamily::WritePort(const QByteArray &bytes)
{
    switch (m_member.writes) {
    case CommMember::Writes::Silent:
        if (m_open)
            m_control.setOutput(bytes);
        return;
    case CommMember::Writes::DumpUnlessEmpty: {
        if (!m_open || bytes.isEmpty())
            return;
        const int error = m_control.setOutput(bytes);
        if (error != 0) {
            common::Common::ReportProgramError(error, procedure("WritePort"));
            return;
        }
        if (common::Common::GetDebug())
            debug(writeDumpLine(m_member, bytes));
        return;
    }
    case CommMember::Writes::AlwaysDump: {
        QString noted;
        if (!m_open) {
            noted = QStringLiteral("port not open");
        } else if (const int error = m_control.setOutput(bytes); error != 0) {
            noted = platform::ErrorText(error);
        }
        if (!common::Common::GetDebug())
            return;
        // The reason comes before the dump, so a reader of the log knows that the bytes on the
        // next line did not go out.
        if (!noted.isEmpty())
            debug(procedure("WritePort: ") + noted);
        debug(writeDumpLine(m_member, bytes));
        return;
    }
    }
}

void CommFamily::ClearPortInput()
{
    if (m_open)
        m_control.setInBufferCount(0);
}

void CommFamily::ClearPortOutput()
{
    if (m_open)
        m_control.setOutBufferCount(0);
}

void CommFamily::CommError(const QString &text)
{
    debug(procedure("CommError: ") + text);
}

bool CommFamily::HandleLineError(qint32 eventCode)
{
    const QString text = lineErrorText(eventCode);
    if (text.isEmpty())
        return false;
    CommError(text);
    return true;
}

bool CommFamily::HandlePortLost(qint32 eventCode, const std::function<void()> &release)
{
    if (eventCode != platform::CommEv::PortLost)
        return false;
    // Cleared first, so that release and anything that runs while the box waits find the port
    // closed; a WritePort from there sends nothing.
    m_open = false;
    // Before the box, which waits for the operator: nothing stays on the air.
    if (release)
        release();
    const QString text =
        portLostText(m_member, m_control.CommPort(), m_control.lastErrorDescription());
    // Logged whether or not debugging is on: the operator needs the reason.
    common::Common::WriteLogLine(procedure("CommError: ") + text);
    platform::prompts().messageBox(QString::fromLatin1(common::kProductName), text);
    return true;
}

} // namespace rtty
