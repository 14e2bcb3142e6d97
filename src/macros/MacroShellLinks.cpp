/*
 * Keeps the single set of callbacks that macro code uses to reach the main window; setShellLinks()
 * replaces it whole.
 */
#include "macros/MacroShellLinks.h"

namespace macros {

namespace {

MacroShellLinks &heldLinks()
{
    static MacroShellLinks held;
    return held;
}

} // namespace

void setShellLinks(MacroShellLinks given)
{
    heldLinks() = std::move(given);
}

const MacroShellLinks &shellLinks()
{
    return heldLinks();
}

} // namespace macros
