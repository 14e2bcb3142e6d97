// The monitor's text and callsign capture: the character ring, each
// channel's text and words, and the "X DE Y" call-ups in them.
#include "monitor/BroadbandMonitor.h"

#include "common/Checks.h"
#include "common/Common.h"
#include "display/WordDelimiter.h"
#include "monitor/MonitorTrap.h"
#include "platform/ErrorNumbers.h"

#include <QStringList>
#include <new>

namespace monitor {

namespace {

// Besides erasing from the current word, this code can be stored in the channel's text as a mark
// for the windows.
constexpr quint8 kBackspace = 8;

// The calling words that stand for a called station.
bool isCallingWord(const QString &word)
{
    // The match is exact and in capitals, which suffices because received words are capitalized as
    // they are built.
    static const QStringList words{QStringLiteral("CQ DX"), QStringLiteral("CQ"),
                                   QStringLiteral("CQDX"), QStringLiteral("QRZ"),
                                   QStringLiteral("QRZ?")};
    return words.contains(word);
}

// Capitals for a-z only: every other code stays as received, 0-255.
QChar capital(QChar c)
{
    // The distance from 'a' (97) to 'A' (65) is 32. QChar::toUpper() would also change codes above
    // 127, and would turn 255 into U+0178, outside the byte range.
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c;
}

// A slot's word, or "" when it is not filled.
QString wordOf(const MonitorWord &slot)
{
    // Unfilled slots all read as "" and so compare equal, which is why captureStep tests the
    // filled flags before it compares words.
    return slot.filled ? slot.word : QString();
}

int errorOf(std::exception_ptr e)
{
    // Rethrows to sort the exception by type: an int already is an error number and passes
    // through, and the last branch covers whatever is left. The pointer must not be null, so this
    // is called from inside a catch block.
    try {
        std::rethrow_exception(e);
    } catch (int number) {
        return number;
    } catch (const std::bad_alloc &) {
        return platform::Err::OutOfMemory;
    } catch (...) {
        return platform::Err::InvalidProcedureCall;
    }
}

} // namespace

bool MonitorCharRing::save(quint8 character, qint16 channel)
{
    // The slot's own flag tells whether the ring is full, so no count is kept and all slots can be
    // used. When the writer catches up with the reader, the new character is refused and the older
    // ones stay.
    Entry &e = m_entries[m_write];
    if (e.full)
        return false;
    e = {channel, character, true};
    m_write = quint16((m_write + 1) % kSlots);
    return true;
}

bool MonitorCharRing::take(Entry &out)
{
    Entry &e = m_entries[m_read];
    if (!e.full)
        return false;
    // Copied out and released before the caller handles it, so characters arriving meanwhile can
    // use the slot.
    out = e;
    e.full = false;
    m_read = quint16((m_read + 1) % kSlots);
    return true;
}

void BroadbandMonitor::SaveMonitorChar(qint32 character, qint32 channel)
{
    trapped("PSKXcvr.SaveMonitorChar", [&] {
        // Checked before the narrowing below: 256 would become 0 as a byte and pass for a real
        // character.
        if (character < 0 || character > 255)
            throw int(platform::Err::Overflow);
        if (!isMonitorChannel(channel))
            throw int(platform::Err::SubscriptOutOfRange);
        MonitorCharBuffer.save(quint8(character), qint16(channel));
    });
}

void BroadbandMonitor::HandleNewMonitorChar(const MonitorPorts &ports)
{
    // ProcessMonitorChar catches its own errors, so a character that fails does not end the drain.
    trapped("PSKXcvr.HandleNewMonitorChar", [&] {
        MonitorCharRing::Entry e;
        // A report may let the message loop run and queue more: this drain
        // takes them too.
        while (MonitorCharBuffer.take(e))
            ProcessMonitorChar(ports, e.character, e.channel);
    });
}

void BroadbandMonitor::ProcessMonitorChar(const MonitorPorts &ports, quint8 code,
                                          qint16 channel)
{
    // Records how far the work got, for the error report; no decision depends on it.
    int step = 0;
    try {
        // Must come first, because the record and the word slots are looked up by channel.
        if (!isMonitorChannel(channel))
            throw int(platform::Err::SubscriptOutOfRange);
        MonitorChannelRecord &r = record(channel);
        WordSlots &words = MonitorWordHistory[slotOf(channel)];
        MonitorWord &w0 = words[0];
        if (code == kBackspace) {
            step = 1;
            // Removing the last letter also marks the slot unfilled. With the word already empty,
            // nothing is taken from the finished words: after "K1ABC " a backspace removes the
            // space from the text, but K1ABC stays in the history.
            if (w0.word.size() <= 1) {
                w0.word.clear();
                w0.filled = false;
            } else {
                w0.word.chop(1);
            }
            if (r.Data.size() <= 1)
                r.Data.clear();
            else if (ports.inputs.scrolling())
                r.Data.chop(1);
            else
                // The windows paint one character a call: this one takes
                // their last painted character away.
                r.Data += QChar(kBackspace);
        } else if (display::isWordDelimiter(code)) {
            step = 2;
            // A second delimiter in a row finds no word, so it moves nothing and just adds its
            // space to the text.
            if (w0.filled && !w0.word.isEmpty()) {
                // Runs from the oldest slot down, so a word is copied before it is overwritten.
                // The oldest word drops out, and slot 1 receives the word just finished.
                for (int i = kMonitorWords - 1; i > 0; --i)
                    words[std::size_t(i)] = words[std::size_t(i - 1)];
                w0 = MonitorWord{};
                step = 3;
                captureStep(ports, channel);
            }
            r.Data += QLatin1Char(' ');
        } else {
            step = 4;
            // Control codes that are not delimiters become spaces. The word is kept in capitals
            // and the text as received: "k1abc" shows unchanged but is compared as K1ABC.
            const QChar c = code < 32 ? QChar(u' ') : QChar(char16_t(code));
            w0.word += capital(c);
            w0.filled = true;
            // A word this long is no callsign: bounded like the text.
            if (w0.word.size() > kDataKept)
                w0.word = w0.word.right(kDataCut);
            r.Data += c;
        }
        // The newest characters are kept, and the cut precedes both displays so they receive the
        // bounded text.
        if (r.Data.size() > kDataKept)
            r.Data = r.Data.right(kDataCut);
        step = 5;
        if (ports.inputs.channelMonitorVisible())
            ports.rows.SetData(channel, r.Data);
        step = 6;
        // Comes after the capture, so a station reported by this same character is known before
        // its text is passed on.
        ports.heard.SetData(channel, r.Data);
    } catch (...) {
        const int error = errorOf(std::current_exception());
        common::Common::ReportProgramError(
            error, QStringLiteral("PSKXcvr.ProcessMonitorChar, State = %1, Channel = %2, theByte = %3")
                       .arg(step)
                       .arg(channel)
                       .arg(code));
        // Asked again because a bad channel may be the very error being reported, and it has no
        // word slots to list.
        if (isMonitorChannel(channel)) {
            QString line = QStringLiteral("   theChannel = ") + QString::number(channel);
            const WordSlots &words = MonitorWordHistory[slotOf(channel)];
            for (int i = 0; i < kMonitorWords; ++i) {
                if (words[std::size_t(i)].filled)
                    line += QStringLiteral(", W%1 = ").arg(i) + words[std::size_t(i)].word;
            }
            common::Common::WriteLogLine(line);
        }
    }
}

// The call-up X DE Y, seen word by word.
void BroadbandMonitor::captureStep(const MonitorPorts &ports, qint16 channel)
{
    // Runs once per finished word, with history[1] the newest. CaptureState 0 waits for DE; 1, 2
    // and 3 expect the first, second and third word after it. For "CQ DE K1ABC K1ABC", DE captures
    // CQ as Call1, the first K1ABC captures Call2, and the second confirms it, reports it again
    // and returns to 0.
    MonitorChannelRecord &r = record(channel);
    const WordSlots &history = MonitorWordHistory[slotOf(channel)];
    const bool f1 = history[1].filled, f2 = history[2].filled, f3 = history[3].filled,
               f4 = history[4].filled;
    const QString w1 = wordOf(history[1]), w2 = wordOf(history[2]), w3 = wordOf(history[3]),
                  w4 = wordOf(history[4]);
    // The roles of a known contact turned: the sender before is called now.
    const auto callSender = [&] {
        r.Call1 = r.Call2;
        ports.rows.SetCall1(channel, r.Call2);
    };
    // The word after DE is the station called before, so it is sending now. After "K1ABC DE W1AW",
    // the reply "W1AW DE K1ABC" saves K1ABC in PrevCall1 at its DE, and the next word matches it.
    // An empty PrevCall1 cannot match, as finished words are never empty.
    const auto answerFromKnown = [&] {
        r.Call2 = r.PrevCall1;
        ports.rows.SetCall2(channel, r.PrevCall1);
        r.CaptureState = 0;
    };
    switch (r.CaptureState) {
    case 0:
        if (!(f1 && w1 == QLatin1String("DE")))
            return;
        // Saved before a capture below can replace Call1; the later states compare with it.
        r.PrevCall1 = r.Call1;
        r.CaptureState = 1;
        // With DE as the very first word nobody is named as called, but the state has already
        // moved on, so the sender is still captured.
        if (!f2)
            return;
        if (!f3 || w3 == w2) {
            CaptureCall1(ports, channel, w2);
        } else if (!f4) {
            // The two words before DE differ. The nearer one is taken unless either is the known
            // sender, who then counts as the one called.
            if (r.Call2.isEmpty() || (w2 != r.Call2 && w3 != r.Call2))
                CaptureCall1(ports, channel, w2);
            else
                callSender();
        } else if (w4 == w2) {
            CaptureCall1(ports, channel, w2);
        } else if (w4 == w3) {
            CaptureCall1(ports, channel, w3);
        } else if (r.Call2.isEmpty() || (w2 != r.Call2 && w3 != r.Call2 && w4 != r.Call2)) {
            CaptureCall1(ports, channel, w2);
        } else {
            callSender();
        }
        return;
    case 1:
        if (w1 == r.PrevCall1) {
            answerFromKnown();
        } else {
            // The state advances before the capture, whose report may let the message loop run.
            r.CaptureState = 2;
            CaptureCall2(ports, channel, w1);
        }
        return;
    case 2:
        if (w1 == r.PrevCall1) {
            answerFromKnown();
        } else if (w2 == w1) {
            r.CaptureState = 0;
            CaptureCall2(ports, channel, w1);
        } else {
            r.CaptureState = 3;
        }
        return;
    default:
        if (w1 == r.PrevCall1) {
            answerFromKnown();
        } else {
            // The third word ends the call-up in any case. It counts if it equals either of the
            // two before it: K1ABC, K1ABX, K1ABC captures K1ABC again. Without agreement, whatever
            // the first word set remains.
            r.CaptureState = 0;
            if (w2 == w1 || w3 == w1)
                CaptureCall2(ports, channel, w1);
        }
        return;
    }
}

void BroadbandMonitor::CaptureCall1(const MonitorPorts &ports, qint16 channel,
                                    const QString &word)
{
    trapped("PSKXcvr.CaptureCall1", [&] {
        common::Common::DebugLog(QStringLiteral("   theChannel = ") + QString::number(channel) +
                                 QStringLiteral(", theCall = ") + word);
        MonitorChannelRecord &r = record(channel);
        // An empty word clears the call, whereas a word that is neither a callsign nor a calling
        // word leaves the former call standing.
        if (word.isEmpty()) {
            r.Call1.clear();
            ports.rows.SetCall1(channel, QString());
        } else if (common::Common::IsCallsign(word)) {
            r.Call1 = word;
            ports.rows.SetCall1(channel, word);
            // A called station is merely reinforced; the frequency on this channel belongs to the
            // sender, whom CaptureCall2 reports.
            ports.heard.ReinforceStation(word);
        } else if (isCallingWord(word)) {
            r.Call1 = word;
            ports.rows.SetCall1(channel, word);
        }
    });
}

void BroadbandMonitor::CaptureCall2(const MonitorPorts &ports, qint16 channel,
                                    const QString &word)
{
    // Declared outside the try block so that the log line can show the values reached when
    // something failed.
    int step = 0;
    double dial = 0;
    float offset = 0;
    QString frequency;
    MonitorChannelRecord &r = record(channel);
    try {
        offset = ports.inputs.pskOffsetHz();
        dial = ports.inputs.transceiverKHz(false);
        step = 1;
        if (word.isEmpty()) {
            r.Call2.clear();
            ports.rows.SetCall2(channel, QString());
            return;
        }
        // Ordinary text after DE leaves the previous sender in place, both in the record and on
        // screen.
        if (!common::Common::IsCallsign(word))
            return;
        step = 2;
        r.Call2 = word;
        ports.rows.SetCall2(channel, word);
        const qint16 sideband = ports.inputs.sideband();
        step = sideband == 1 ? 3 : 4;
        frequency = stationFrequency(channel, dial, offset, sideband);
        step = 5;
        // Call1 was settled when DE arrived, before this word, so the report names whom the
        // station was calling.
        ports.heard.ReportStation(word, frequency, QString::number(channel),
                                  QString::number(r.Quality), QString::number(r.Strength),
                                  r.Call1);
    } catch (...) {
        // The error ends here, so captureStep and the character being processed carry on.
        const int error = errorOf(std::current_exception());
        common::Common::ReportProgramError(
            error, QStringLiteral("PSKXcvr.CaptureCall2, state = ") + QString::number(step));
        common::Common::WriteLogLine(
            QStringLiteral("   theChannel = ") + QString::number(channel) +
            QStringLiteral(", theCall = ") + word +
            QStringLiteral(", MonitorChannelArray(theChannel).Frequency = ") +
            QString::number(r.Frequency) + QStringLiteral(", RigFreq = ") + QString::number(dial) +
            QStringLiteral(", thePSKOffset = ") + QString::number(double(offset)) +
            QStringLiteral(", theFreq = ") + frequency +
            QStringLiteral(", MonitorChannelArray(theChannel).Quality = ") +
            QString::number(r.Quality) +
            QStringLiteral(", MonitorChannelArray(theChannel).Strength = ") +
            QString::number(r.Strength) + QStringLiteral(", MonitorChannelArray(theChannel).Call1 = ") +
            r.Call1);
    }
}

} // namespace monitor
