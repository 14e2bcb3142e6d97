#pragma once

#include <functional>

class QWidget;

namespace config {

// Runs `handler` on each double-click of `widget`. A consumed double-click
// never reaches the widget itself (a combo box would open its list); one
// passed on also does the widget's own work, such as selecting a word.
enum class DoubleClickEvent { PassedOn, Consumed };
void onDoubleClick(QWidget *widget, std::function<void()> handler,
                   DoubleClickEvent event = DoubleClickEvent::PassedOn);

} // namespace config
