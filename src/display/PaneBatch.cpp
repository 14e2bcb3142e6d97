/*
 * Brackets the object's lifetime with beginEditBlock and endEditBlock on the pane's document;
 * m_cursor is set only once a pane is found, so the destructor closes just the block opened here.
 */
#include "display/PaneBatch.h"

#include "display/ReceivePanes.h"

#include <QTextEdit>

namespace display {

PaneBatch::PaneBatch(qint16 pane)
{
    ReceivePanes *panes = ReceivePanes::current();
    if (!panes || pane < 0 || std::size_t(pane) >= panes->Display.size())
        return;
    QTextEdit *edit = panes->Display[std::size_t(pane)];
    if (!edit)
        return;
    m_cursor.emplace(edit->document());
    m_cursor->beginEditBlock();
}

PaneBatch::~PaneBatch()
{
    if (m_cursor)
        m_cursor->endEditBlock();
}

} // namespace display
