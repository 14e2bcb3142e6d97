#pragma once

// The socket side of the window-message layer, inside the platform layer:
// endpoint and title file names and the connection to an endpoint.

#include "platform/WindowMessages.h"

#include <QString>

#include <sys/un.h>

namespace platform::windowsockets {

// "w" and the handle in 8 hex digits: the endpoint's socket file.
QString handleName(WindowHandle handle);
// "t." and the percent-encoded title: the title's link to its endpoint.
QString titleName(const QString &title);
bool fillAddress(const QString &path, sockaddr_un &address);
// A socket connected to the endpoint's file, or -1 when nobody listens there.
int connectTo(const QString &path);
// The handle a title's link names, or 0.
WindowHandle handleOfTarget(const QString &target);

} // namespace platform::windowsockets
