/*
 * Turns the PTT mode and the state of the RTTY engine into the port frame's caption, from its
 * argument alone and without touching the window.
 */
#include "config/PttPortCaption.h"

namespace config {

std::optional<QString> pttPortFrameCaption(const PttPortUse &use)
{
    const bool engineInRtty = use.rtty && use.engine;
    // A frame caption doubles "&": "&&" shows one.
    switch (use.pttMode) {
    case 0:
        return QStringLiteral("Port (unused)");
    case 1:
    case 2:
        return engineInRtty ? QStringLiteral("Port (unused)") : QStringLiteral("Port (PTT)");
    case 3:
        if (!engineInRtty)
            return QStringLiteral("Port (PTT)");
        if ((use.fskLsb || use.fskUsb) && !use.plugIn)
            return QStringLiteral("Port (MMTTY PTT && FSK)");
        return QStringLiteral("Port (MMTTY PTT)");
    case 4:
        // The plug-in test applies to FSK USB alone here.
        if (engineInRtty && (use.fskLsb || (use.fskUsb && !use.plugIn)))
            return QStringLiteral("Port (MMTTY FSK)");
        return QStringLiteral("Port (unused)");
    // Takes -1 and any other number outside 0 to 4; the empty result differs from "Port (unused)",
    // which is a caption to show.
    default:
        return std::nullopt;
    }
}

} // namespace config
