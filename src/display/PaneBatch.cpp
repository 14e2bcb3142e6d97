#include "display/PaneBatch.h"

#include "display/ReceivePanes.h"
#include "mainwindow/MorvaneMain.h"

#include <QTextEdit>

namespace display {

PaneBatch::PaneBatch(qint16 pane)
{
    mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
    if (!main || pane < 0 || std::size_t(pane) >= main->panes().Display.size())
        return;
    QTextEdit *edit = main->panes().Display[std::size_t(pane)];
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
