/*
 * Holds one program-wide set of links; setting replaces the whole set, never merging it.
 */
#include "config/ConfigShellLinks.h"

namespace config {

namespace {

ShellLinks &stored()
{
    static ShellLinks links;
    return links;
}

} // namespace

void setShellLinks(ShellLinks links)
{
    stored() = std::move(links);
}

const ShellLinks &shellLinks()
{
    return stored();
}

} // namespace config
