#pragma once

#include <QtGlobal>
#include <functional>

class QEvent;
class QObject;

namespace common {

// Replacing one of our own windows' message handling: an event filter on
// the window sees every event first. A handler returns true for an event it
// consumed; any other event reaches the window unchanged, and the window's
// own handling gives its result.
namespace MsgInterceptor {

using Handler = std::function<bool(QObject *window, QEvent *event)>;
// Stands for the handling that was replaced; 0 when nothing was installed.
using Token = quintptr;

// Installs the handler on the window, ahead of any installed before it (the
// PSK transceiver and the RTTY engine link each keep theirs). No window or no
// handler gives 0 and a program error.
Token StartInterception(QObject *window, Handler handler);
// Removes exactly the handler the token stands for; an unknown token is a
// program error.
void StopInterception(QObject *window, Token token);

} // namespace MsgInterceptor
} // namespace common
