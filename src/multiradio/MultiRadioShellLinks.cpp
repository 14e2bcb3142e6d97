/*
 * Holds one shared set of main-window callbacks, replaced whole by setShellLinks.
 */
#include "multiradio/MultiRadioShellLinks.h"

namespace multiradio {

namespace {

MultiRadioShellLinks &heldLinks()
{
    // Built on first use, so early callers get the do-nothing defaults.
    static MultiRadioShellLinks held;
    return held;
}

} // namespace

void setShellLinks(MultiRadioShellLinks given)
{
    heldLinks() = std::move(given);
}

const MultiRadioShellLinks &shellLinks()
{
    return heldLinks();
}

} // namespace multiradio
