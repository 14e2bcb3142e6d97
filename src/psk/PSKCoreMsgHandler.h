#pragma once

class QEvent;
class QObject;

namespace psk::PSKCoreMsgHandler {

// The main window's handling of the engine's posted messages 2024-2027:
// stores what each carries and enables the main window's timer that does
// the work. True for those four (consumed, result 0); every other event goes
// on to the window.
bool MessageHandler(QObject *window, QEvent *event);

} // namespace psk::PSKCoreMsgHandler
