/*
 * Decides for each character whether it is shown and whether a new line starts. EachLineEnd judges
 * the character alone; the other rules hold a line end back in m_pending until the next call, so
 * characters must come in order.
 */
#include "display/LineFolder.h"

namespace display {

namespace {
constexpr qint32 kBackspace = 8;
constexpr qint32 kLineFeed = 10;
constexpr qint32 kCarriageReturn = 13;
constexpr qint32 kFirstPrintable = 32;
} // namespace

LineFolder::Shown LineFolder::put(qint32 character, qint16 text)
{
    const bool lineEnd = character == kLineFeed || character == kCarriageReturn;
    if (m_rule == Rule::EachLineEnd)
        return lineEnd ? Shown{true, false} : Shown{false, true};

    Shown shown;
    // A change of text breaks the line itself, so a line end still waiting is dropped rather than
    // adding a second break.
    if (text != m_text) {
        shown.newline = true;
        m_text = text;
        m_pending = 0;
    }
    // CR LF gives one break, at the LF. CR CR gives one at the second CR, which keeps waiting, so
    // a following A brings another.
    if (lineEnd) {
        if (m_pending == character) {
            shown.newline = true;
        } else if (m_pending != 0) {
            shown.newline = true;
            m_pending = 0;
        } else {
            m_pending = character;
        }
    } else if (character == kBackspace) {
        // A backspace cancels a waiting line end; PairLineEnds then hides the backspace, while
        // otherwise it shows only in that case.
        const bool waited = m_pending != 0;
        m_pending = 0;
        shown.character = m_rule == Rule::PairLineEnds ? !waited : waited;
    } else if (character < kFirstPrintable) {
        m_pending = 0;
    } else {
        if (m_pending != 0) {
            shown.newline = true;
            m_pending = 0;
        }
        shown.character = true;
    }
    return shown;
}

} // namespace display
