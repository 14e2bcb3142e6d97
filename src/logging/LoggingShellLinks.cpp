/*
 * Keeps the one set of main window hooks; before setShellLinks() replaces it, readers get the
 * struct's defaults.
 */
#include "logging/LoggingShellLinks.h"

namespace logging {

namespace {

LoggingShellLinks &heldLinks()
{
    static LoggingShellLinks held;
    return held;
}

} // namespace

void setShellLinks(LoggingShellLinks given)
{
    heldLinks() = std::move(given);
}

const LoggingShellLinks &shellLinks()
{
    return heldLinks();
}

} // namespace logging
