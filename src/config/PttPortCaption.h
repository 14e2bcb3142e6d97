#pragma once

#include <QString>
#include <optional>

namespace config {

// What the PTT tab's port frame says the PTT port serves.
struct PttPortUse
{
    int pttMode = -1;     // 0 none, 1 RTS, 2 DTR, 3 RTS + DTR, 4 Xcvr Ctrl App; -1 none set
    bool rtty = false;    // RTTY is the operating mode
    bool engine = false;  // the MMTTY engine box is ticked
    bool fskLsb = false;  // the engine's modulation is FSK LSB
    bool fskUsb = false;  // ... or FSK USB
    bool plugIn = false;  // the FSK selector names a plug-in, not a port
};

// The frame's caption; empty (leave it) while no PTT mode is set.
std::optional<QString> pttPortFrameCaption(const PttPortUse &use);

} // namespace config
