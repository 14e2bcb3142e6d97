/*
 * Holds one process-wide set of callbacks, which setShellLinks replaces whole and shellLinks
 * returns by reference.
 */
#include "cw/CwShellLinks.h"

#include <utility>

namespace cw {

namespace {
ShellLinks &links()
{
    static ShellLinks current;
    return current;
}
} // namespace

void setShellLinks(ShellLinks value)
{
    links() = std::move(value);
}

const ShellLinks &shellLinks()
{
    return links();
}

} // namespace cw
