#pragma once

#include "rtty/modem/ModemModel.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace rtty {

// --- Commands built from a model -------------------------------------------------

// The pause a "rttycmddelay" or "cwcmddelay" value asks for: 1 to 5000 ms;
// 0 (no pause) for any other number or text.
int modemCommandDelayMs(const QString &value);

// The CW speed table's entry for a WPM box value: rounded to the nearest 5
// (a half to the even neighbour first), at most 50; -1 below 0.
int modemCWSpeedEntry(int wpm);
// The KAM family's own CW speed command (speed at most 50, no rounding).
QString kamCWSpeedCommand(int wpm);

// One step of what the modem is sent: a text, or a pause before the next.
struct ModemStep
{
    QString text;
    int pauseMs = 0;
    bool operator==(const ModemStep &) const = default;
};

// The commands that follow an RTTY reset's pause, already chosen by the
// boxes and the selected speed and shift.
struct ModemResetTail
{
    QString receiveReversal;
    QString transmitReversal;
    QString usos;
    QString speed;
    QString shift;
};

// The reset sequence: initcmd, then cwcmd (CW) or rttycmd (RTTY); then 100 ms
// when the delay key is empty, else its pause (if any) and the delayed
// command; in RTTY the tail last. Empty commands are left out.
std::vector<ModemStep> modemResetSteps(const ModemModel &model, bool cw,
                                       const ModemResetTail &tail);

// How long a stop waits for the echoes the modem still owes: the time to
// send them and three characters more, restarted at each arrival. RTTY at the
// speed entry's baud (45.45 when it does not read as one), 8 bits a
// character; CW at the WPM box's speed (5 when not), 22 dot units a character.
int modemEchoWaitMs(int outstanding, bool cw, const QString &speed);

// --- Received text and echo counting ----------------------------------------------

// The modem path's transmit state and its count of echoes still owed by the
// modem. Pure: the window layer shows, keys and times what this decides.
class ModemTextPath
{
public:
    static constexpr int kMaxOutstanding = 32767;

    // What a received character caused.
    struct Received
    {
        // It was counted as an echo and none are owed any more.
        bool echoesDone = false;
    };

    // Clears every transmit and echo field (an enable, a return to receive).
    void reset();
    // Enters the transmit state; `initialCRLF` CR LF echo pairs are skipped
    // before counting (CW only).
    void beginTransmit(int initialCRLF);
    // Back to receive: all counters cleared.
    void endTransmit();

    Received take(quint8 code);

    // A byte the port accepted; false when the count is full (not written).
    bool canCount() const { return m_outstanding < kMaxOutstanding; }
    void counted() { ++m_outstanding; }

    bool transmitting() const { return m_transmitting; }
    bool stopPending() const { return m_stopPending; }
    void setStopPending(bool pending) { m_stopPending = pending; }
    int outstanding() const { return m_outstanding; }
    int initialCRLFPairs() const { return m_initialCRLF; }
    QString cwEchoText() const { return m_cwEchoText; }
    bool inCW() const { return m_inCW; }
    void setInCW(bool cw) { m_inCW = cw; }

private:
    bool m_inCW = false;
    bool m_transmitting = false;
    bool m_stopPending = false;
    int m_outstanding = 0;
    int m_initialCRLF = 0;
    QString m_cwEchoText; // newest first
};

// --- The transceiver-control application path --------------------------------------

// Text held back while a macro delays output: a backspace removes the last
// held character only when two or more are held.
void bufferHeldText(QString &held, const QString &text);

} // namespace rtty
