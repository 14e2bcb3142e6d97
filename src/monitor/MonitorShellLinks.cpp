/*
 * Keeps one set of monitor shell links in a function-local static, replaced whole by the setter.
 */
#include "monitor/MonitorShellLinks.h"

namespace monitor {

namespace {

MonitorShellLinks &heldLinks()
{
    static MonitorShellLinks held;
    return held;
}

} // namespace

void setShellLinks(MonitorShellLinks given)
{
    heldLinks() = std::move(given);
}

const MonitorShellLinks &shellLinks()
{
    return heldLinks();
}

} // namespace monitor
