#pragma once

// The external modem module's state, shared by its two source files (the
// tab's model code and the lifecycle, text and PTT code). Private to them.

#include "rtty/modem/ModemModel.h"
#include "rtty/modem/ModemTextPath.h"

#include <QString>

#include <deque>

namespace rtty::RTTYModemModule::detail {

// What waits behind a reset's pause.
struct QueuedStep
{
    enum Kind { Write, Pause, Clear };
    Kind kind = Write;
    QString text;
    int pauseMs = 0;
};

struct ModemState
{
    // The model and the tab.
    QString modemsFolder;
    QString modelName;
    // The stored model name was an entry of the folder listing.
    bool modelListed = false;
    QString savedSpeed;
    QString savedShift;
    ModemModel model;
    // Set while this module sets the named controls itself.
    bool ignoreEnable = false;
    bool ignoreModel = false;
    bool ignoreSpeed = false;
    bool ignoreShift = false;
    bool ignoreUSOS = false;
    bool ignoreReverse = false;

    // Lifecycle.
    bool enabled = false;
    bool inCW = false;
    bool reset = false;
    bool listsFilled = false;
    bool tuning = false;
    // RTTY's pane until an enable in CW moves it: pane 0 belongs to the engine.
    qint16 receivePane = 1;
    qint16 xcvrMode = 0;

    // Text.
    ModemTextPath text;
    QString delayedText;

    // Writes waiting behind a pause, and whether a pause runs.
    std::deque<QueuedStep> queue;
    bool pausing = false;

    // PTT.
    qint16 pttPort = 0;
    bool abandonPTTPortAccess = false;
};

ModemState &state();

// Writes to the modem port (or queues behind a running pause); true when
// the port took the bytes or they were queued on an open port.
bool write(const QString &command);
// A pause before whatever is written next.
void pause(int ms);
// Empties the port's input and output buffers, in turn with the writes.
void clearPort();
// Drops every write still waiting behind a pause.
void dropQueue();
// The model's lower-cased name, as the tab shows it.
QString modelKey();
bool isXcvrCtrlApp();

} // namespace rtty::RTTYModemModule::detail
