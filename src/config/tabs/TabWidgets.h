#pragma once

#include "config/KeyFilters.h"

#include <QString>

#include <functional>

class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;

namespace config {

// The pieces every tab builds its page from.

// A handler's dotted name in log lines: the tabs' handlers are still the
// configuration window's own.
QString tabHandler(const char *name);
QLabel *tabCaption(const char *text);
QGroupBox *tabFrame(const char *caption, QLayout *content);
// A box that lets through only what the filter passes, and runs keyUp after
// every key released in it.
void tabKeys(QLineEdit *box, KeyFilter filter, std::function<void()> keyUp);

} // namespace config
