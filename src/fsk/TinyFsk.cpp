/*
 * Interprets what the TinyFSK device sends back, without touching a port itself. The set-up reply
 * is searched from left to right and turned into corrective commands and messages for the caller
 * to send and show. During a transmission the bytes are split into echo for the host and status
 * letters. The status count outlives a call and is not cleared at the end, so a new transmission
 * needs a new TinyEcho.
 */
#include "fsk/TinyFsk.h"

namespace fsk {

namespace {
constexpr int kStatusLetters = 3;
} // namespace

char TinyCharacter(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

TinySetup CheckTinyReply(std::span<const char> reply, int baudIndex, QChar markPolarity)
{
    TinySetup setup;
    QByteArray text(reply.data(), qsizetype(reply.size()));
    for (char &c : text)
        c = TinyCharacter(c);
    // Starts at the echoed question, past any text before it; without a "?" indexOf gives -1 and
    // the search starts at 0.
    const qsizetype question = std::max<qsizetype>(0, text.indexOf('?'));
    const qsizetype speed = text.indexOf("SPEED", question);
    if (speed < 0) {
        setup.messages << QStringLiteral("Sorrelin SPEED not found\n Exit configuration");
        return setup;
    }
    qsizetype digit = -1;
    for (qsizetype i = speed; i < text.size(); ++i) {
        // The first of these digits decides: "45" stops at the 4, so its 5 is not taken for 50
        // baud.
        if (text[i] == '4' || text[i] == '5' || text[i] == '7') {
            digit = i;
            break;
        }
    }
    if (digit < 0) {
        setup.messages << QStringLiteral("Sorrelin Speed data error\n quitting thread early");
        return setup;
    }
    const int deviceIndex = text[digit] == '4' ? 0 : text[digit] == '5' ? 1 : 2;
    // An index other than 1 or 2 counts as 0, that is 45.45 baud.
    const int wanted = baudIndex == 1 || baudIndex == 2 ? baudIndex : 0;
    if (deviceIndex != wanted)
        setup.commands.push_back(wanted == 0 ? "~4" : wanted == 1 ? "~5" : "~7");
    const qsizetype mark = text.indexOf("MARK", digit);
    if (mark < 0) {
        setup.messages << QStringLiteral("Sorrelin can't find MARK");
    } else if (text.indexOf("HIGH", mark) >= 0) {
        if (markPolarity == QLatin1Char('L'))
            setup.commands.push_back("~1");
    } else if (text.indexOf("LOW", mark) >= 0) {
        if (markPolarity == QLatin1Char('H'))
            setup.commands.push_back("~0");
    } else {
        setup.messages << QStringLiteral("Sorrelin can't find High or LOW");
    }
    // A missing MARK or polarity still ends as done: the speed was read, and its command, if one
    // is needed, is already in the list.
    setup.done = true;
    return setup;
}

TinyEcho::Result TinyEcho::take(std::span<const char> bytes)
{
    Result result;
    for (const char c : bytes) {
        if (c >= 'a' && c <= 'm') {
            if (++m_statusCount >= kStatusLetters) {
                result.finished = true;
                // Bytes after the third status letter are dropped: "cX" with two letters already
                // counted ends here and X is not echoed.
                return result;
            }
            continue;
        }
        // A printable character other than a status letter breaks the run; blanks and control
        // characters leave the count as it is.
        if (c >= '!' && c <= '`')
            m_statusCount = 0;
        if (c != 0)
            result.forHost.append(c);
    }
    return result;
}

} // namespace fsk
