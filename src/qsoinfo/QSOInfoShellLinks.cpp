/*
 * Holds the single program-wide set of links, which setShellLinks replaces whole and shellLinks
 * lends by const reference.
 */
#include "qsoinfo/QSOInfoShellLinks.h"

namespace qsoinfo {

namespace {

QSOInfoShellLinks &heldLinks()
{
    static QSOInfoShellLinks held;
    return held;
}

} // namespace

void setShellLinks(QSOInfoShellLinks given)
{
    heldLinks() = std::move(given);
}

const QSOInfoShellLinks &shellLinks()
{
    return heldLinks();
}

} // namespace qsoinfo
