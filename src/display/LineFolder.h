#pragma once

#include <QtGlobal>

namespace display {

// How one writer's characters become a pane's lines. A pane shows line ends,
// not the codes that made them, so CR and LF wait for what follows: a CR LF
// or LF CR pair is one line end, a doubled code two, and a backspace or other
// control code after one drops it. A change of text (another channel, sent
// text after received) starts a new line.
class LineFolder
{
public:
    enum class Rule : quint8 {
        // The received text's rules above; a backspace erases when no line end waits.
        PairLineEnds,
        // As PairLineEnds, but the keyer chip's echo erases only with a
        // backspace that takes back a waiting line end.
        PairLineEndsEraseAfterLineEnd,
        // Each CR or LF its own line end, every other code shown as it is.
        EachLineEnd,
    };

    // What one character does to the pane: a line end first, then the
    // character itself (a backspace erases the last one shown).
    struct Shown
    {
        bool newline = false;
        bool character = false;
        bool operator==(const Shown &) const = default;
    };

    explicit LineFolder(Rule rule = Rule::PairLineEnds, qint16 text = 0)
        : m_rule(rule)
        , m_text(text)
        , m_initialText(text)
    {
    }

    // `text` tells the writer's texts apart: PSK's channel or echo, RTTY's
    // received or sent.
    Shown put(qint32 character, qint16 text);
    // As at the start: the first text, no line end waiting.
    void reset()
    {
        m_pending = 0;
        m_text = m_initialText;
    }
    // 10 or 13 while a line end waits for what follows; 0 none.
    qint32 pendingLineEnd() const { return m_pending; }

private:
    Rule m_rule;
    qint16 m_text;
    qint16 m_initialText;
    qint32 m_pending = 0;
};

} // namespace display
