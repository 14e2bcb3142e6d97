/*
 * Holds one process-wide set of hooks, created with its defaults on first use and later replaced
 * whole.
 */
#include "rtty/RttyShellLinks.h"

#include <utility>

namespace rtty {

namespace {

RttyShellLinks &links()
{
    static RttyShellLinks held;
    return held;
}

} // namespace

void setShellLinks(RttyShellLinks given)
{
    links() = std::move(given);
}

const RttyShellLinks &shellLinks()
{
    return links();
}

} // namespace rtty
