#pragma once

#include <QtGlobal>

namespace display::PSKDisplay::detail {

// The panes' start-up state: none suspended, none maximised.
void resetPaneHolds();
// The pane whose QSO info the panel shows, as SetReceivePane last made it.
qint16 currentPane();
void setCurrentPane(qint16 pane);
// The panes' previous-QSO summaries: all empty, or one pane's copied to another.
void resetPrevQSOs();
// Every pane's stored QSO context empty.
void resetPaneContexts();
void copyPrevQSOs(qint16 from, qint16 to);

// The maximised pane of share column 0 (PSK) or 1 (RTTY); -1 none.
qint16 maxPaneOfColumn(int column);
void setMaxPaneOfColumn(int column, qint16 pane);

} // namespace display::PSKDisplay::detail
