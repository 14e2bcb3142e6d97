#pragma once

#include "platform/SerialPort.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace rtty {

// How the three hidden port windows (PTT, external modem, CW) differ. They
// share one implementation, CommFamily; each member is a row of values.
struct CommMember
{
    enum class Messages { OnRequest, Modem, CW };
    enum class Writes { Silent, DumpUnlessEmpty, AlwaysDump };

    const char *name;              // "PTTComm": every debug line and error starts with it
    const char *portWord;          // "Port" or "ModemPort" in the open line
    bool closeWhenControlOpen;     // close first when the control says so, else by the flag
    bool rtsAtOpen;
    bool emptyInputAtOpen;
    bool flagFromControlAtClose;   // a port that did not close stays marked open
    bool dumpReads;
    Writes writes;
    Messages messages;
};

inline constexpr CommMember kPTTCommMember{"PTTComm", "Port", false, false, true, false, false,
                                           CommMember::Writes::Silent,
                                           CommMember::Messages::OnRequest};
inline constexpr CommMember kRTTYCommMember{"RTTYComm", "ModemPort", true, true, false, true, true,
                                            CommMember::Writes::DumpUnlessEmpty,
                                            CommMember::Messages::Modem};
inline constexpr CommMember kCWFormMember{"CWForm", "Port", false, false, true, false, false,
                                          CommMember::Writes::AlwaysDump,
                                          CommMember::Messages::CW};

// "<65><66><13>": each byte's value, never through locale text.
QString byteCodes(const QByteArray &bytes);
// The bytes from code 32 up, as Latin-1 text.
QString printableText(const QByteArray &bytes);
// "RTTYComm.WritePort: 3 bytes: AB [<65><66><13>]".
QString writeDumpLine(const CommMember &member, const QByteArray &bytes);
// "RTTYComm.ReadPort: OK <79><75>".
QString readDumpLine(const CommMember &member, const QByteArray &bytes);
// "Overrun" for a line error's event code; empty for any other code.
QString lineErrorText(qint32 eventCode);
// What is logged and shown when the layer closed a port whose device failed:
// "CW serial port Com4 was lost and has been closed: Input/output error".
QString portLostText(const CommMember &member, qint16 port, const QString &description);
// The box a failed opening shows; empty when it shows none.
QString openFailureText(const CommMember &member, qint16 port, int error,
                        const QString &description, bool showMessages);

// The family's operations over one member's port. The window owns the port
// and this; the window only adds what is its own (settings, receive work).
class CommFamily
{
public:
    CommFamily(const CommMember &member, platform::SerialPort &control);

    bool PortOpened() const { return m_open; }
    void InitializePort() { m_open = false; }
    // Closes and reopens the control, every error ignored; the flag stays.
    void FlushPort();
    // Port 0 only writes the open line. True when the port is open after it.
    bool OpenPort(qint16 port, const QString &settings, bool dtr, bool showMessages);
    void ClosePort();
    // Everything waiting; empty while closed or when nothing waits.
    QByteArray ReadPort();
    void WritePort(const QByteArray &bytes);
    void DisableCommRXEvents() { m_control.setRThreshold(0); }
    void EnableCommRXEvents() { m_control.setRThreshold(1); }
    void ClearPortInput();
    void ClearPortOutput();
    void CommError(const QString &text);
    // A line error event becomes its debug line; false for any other code.
    bool HandleLineError(qint32 eventCode);
    // A port the layer closed because its device failed: the flag follows,
    // `release` ends what the port was keying, then the loss is logged and
    // shown. False for any other code.
    bool HandlePortLost(qint32 eventCode, const std::function<void()> &release = {});

private:
    QString procedure(const char *operation) const;

    const CommMember &m_member;
    platform::SerialPort &m_control;
    bool m_open = false;
};

} // namespace rtty
