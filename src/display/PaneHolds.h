#pragma once

namespace display::PSKDisplay::detail {

// The panes' start-up state: none suspended, none maximised.
void resetPaneHolds();

} // namespace display::PSKDisplay::detail
