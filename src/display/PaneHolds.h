#pragma once

#include <QtGlobal>

namespace display::PSKDisplay::detail {

// The panes' start-up state: none suspended, none maximised.
void resetPaneHolds();
// The pane whose QSO info the panel shows, as SetReceivePane last made it.
qint16 currentPane();
void setCurrentPane(qint16 pane);

} // namespace display::PSKDisplay::detail
