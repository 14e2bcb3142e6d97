/*
 * Holds the single set of main-window callbacks, which setShellLinks replaces as a whole and
 * shellLinks lends by reference.
 */
#include "position/PositionShellLinks.h"

namespace position {

namespace {

PositionShellLinks &heldLinks()
{
    static PositionShellLinks held;
    return held;
}

} // namespace

void setShellLinks(PositionShellLinks given)
{
    heldLinks() = std::move(given);
}

const PositionShellLinks &shellLinks()
{
    return heldLinks();
}

} // namespace position
