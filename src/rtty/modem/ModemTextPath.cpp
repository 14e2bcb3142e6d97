/*
 * Holds the decisions of the modem text path that need no port or window: which commands a reset
 * sends, how long to wait for echoes, and when the echoes are complete. The free functions compute
 * their results from their arguments alone. ModemTextPath keeps the state between calls: the
 * caller reports bytes sent with counted() and bytes received with take(), which pays them off
 * against each other.
 */
#include "rtty/modem/ModemTextPath.h"

#include <cmath>
#include <limits>

#include "platform/Numbers.h"

#include <algorithm>

namespace rtty {

namespace {

constexpr int kMaxDelayMs = 5000;
constexpr int kResetPauseMs = 100;
constexpr int kMaxCWSpeed = 50;
constexpr int kModemLF = 10;
constexpr int kModemCR = 13;
constexpr int kBS = 8;

} // namespace

// Text that does not convert to a 16-bit number and numbers outside the range both end as 0, so
// the caller has a single case for "no pause".
int modemCommandDelayMs(const QString &value)
{
    const platform::Result<qint16> ms = platform::textToInt16(value, platform::standardSymbols());
    return ms && *ms >= 1 && *ms <= kMaxDelayMs ? *ms : 0;
}

int modemEchoWaitMs(int outstanding, bool cw, const QString &speed)
{
    constexpr int kSpareCharacters = 3;
    // The number the entry begins with ("45", "45.45 baud", "20").
    const QString digits = speed.trimmed().section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const double value = digits.toDouble(&ok);
    double characterMs = 0.0;
    if (cw) {
        // A dot lasts 1200 / wpm milliseconds, so at 20 WPM it is 60 ms and a character of 22
        // units takes 1320 ms.
        const double wpm = ok && value >= 5.0 && value <= 99.0 ? value : 5.0;
        characterMs = 22.0 * 1200.0 / wpm;
    } else {
        const double baud = ok && value >= 10.0 && value <= 1200.0 ? value : 45.45;
        characterMs = 8.0 * 1000.0 / baud;
    }
    const double characters = double(std::max(outstanding, 0) + kSpareCharacters);
    // The limit is applied while the value is still a double, because converting one too large for
    // int is undefined. Example: nothing owed at 45 baud is 3 x 8000 / 45 = 533.3, rounded up to
    // 534 ms.
    return int(std::min(std::ceil(characters * characterMs), double(std::numeric_limits<int>::max())));
}

int modemCWSpeedEntry(int wpm)
{
    // Adding 2.5 and cutting down to a multiple of 5 rounds to the nearest one: 13 becomes 15.5,
    // then 16, then 15. At a half the even rounding decides: 7 gives 9.5, 10 and 10, but 12 gives
    // 14.5, 14 and 10. Integer division cuts toward zero, so -3 gives 0 and -8 gives -1.
    const int n = int(platform::roundHalfEven(wpm + 2.5)) / 5 * 5;
    if (n < 0)
        return -1;
    return std::min(n, kMaxCWSpeed);
}

QString kamCWSpeedCommand(int wpm)
{
    const int speed = std::clamp(wpm, 0, kMaxCWSpeed);
    return QString(QChar(3)) + QStringLiteral("X") + QChar(kModemCR) + QStringLiteral("CW ") +
           QStringLiteral("%1").arg(speed, 2, 10, QLatin1Char('0')) + QChar(kModemCR);
}

std::vector<ModemStep> modemResetSteps(const ModemModel &model, bool cw,
                                       const ModemResetTail &tail)
{
    std::vector<ModemStep> steps;
    const auto text = [&steps](const QString &command) {
        if (!command.isEmpty())
            steps.push_back({command, 0});
    };
    text(model.commands[ModemSlot::InitCmd]);
    text(model.commands[cw ? ModemSlot::CwCmd : ModemSlot::RttyCmd]);
    const QString delay = model.commands[cw ? ModemSlot::CwCmdDelay : ModemSlot::RttyCmdDelay];
    // With an empty delay key the delayed command is not sent at all. With an unusable one, such
    // as "abc", the pause is dropped but the delayed command still follows.
    if (delay.isEmpty()) {
        steps.push_back({QString(), kResetPauseMs});
    } else {
        if (const int ms = modemCommandDelayMs(delay); ms > 0)
            steps.push_back({QString(), ms});
        text(model.commands[cw ? ModemSlot::CwDelayedCmd : ModemSlot::RttyDelayedCmd]);
    }
    if (!cw) {
        text(tail.receiveReversal);
        text(tail.transmitReversal);
        text(tail.usos);
        text(tail.speed);
        text(tail.shift);
    }
    return steps;
}

// The CW flag is left alone, since it describes the mode and not a transmission.
void ModemTextPath::reset()
{
    m_transmitting = false;
    m_stopPending = false;
    m_outstanding = 0;
    m_initialCRLF = 0;
    m_cwEchoText.clear();
}

// The outstanding count is deliberately not cleared here: bytes counted before the transmit state
// begins still owe their echoes.
void ModemTextPath::beginTransmit(int initialCRLF)
{
    m_transmitting = true;
    m_initialCRLF = std::max(initialCRLF, 0);
    m_cwEchoText.clear();
}

void ModemTextPath::endTransmit()
{
    m_transmitting = false;
    m_stopPending = false;
    m_outstanding = 0;
    m_initialCRLF = 0;
    m_cwEchoText.clear();
}

ModemTextPath::Received ModemTextPath::take(quint8 code)
{
    Received r;
    if (m_inCW)
        m_cwEchoText.prepend(QChar(code));
    if (m_transmitting || m_stopPending) {
        // While start pairs remain, no character lowers the outstanding count. The text is newest
        // first, so LF at 0 and CR at 1 means that CR LF has just arrived, which uses up one pair.
        if (m_inCW && m_initialCRLF > 0) {
            if (m_cwEchoText.size() >= 2 && m_cwEchoText.at(0) == QChar(kModemLF) &&
                m_cwEchoText.at(1) == QChar(kModemCR))
                --m_initialCRLF;
        } else {
            --m_outstanding;
        }
        r.echoesDone = m_outstanding <= 0;
    }
    return r;
}

// The size test looks at the whole held buffer, so a backspace can also remove a character held by
// an earlier call.
void bufferHeldText(QString &held, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() == kBS) {
            if (held.size() >= 2)
                held.chop(1);
        } else {
            held += c;
        }
    }
}

} // namespace rtty
