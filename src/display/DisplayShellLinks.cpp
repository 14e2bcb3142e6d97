/*
 * Keeps one program-wide set of hooks, built on first use and replaced whole by setShellLinks.
 */
#include "display/DisplayShellLinks.h"

namespace display {

namespace {

ShellLinks &links()
{
    static ShellLinks l;
    return l;
}

} // namespace

void setShellLinks(ShellLinks l)
{
    links() = std::move(l);
}

const ShellLinks &shellLinks()
{
    return links();
}

} // namespace display
