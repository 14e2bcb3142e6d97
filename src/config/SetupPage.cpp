/*
 * Keeps the registered kinds of setup page, at most one for each tab, and passes page and check
 * box requests on to MorvaneSetup.
 */
#include "config/SetupPage.h"
#include "config/ModeLinks.h"
#include "config/MorvaneSetup.h"

#include <algorithm>

namespace config {

namespace {

QList<SetupPageKind> &kinds()
{
    // Built on first use, so registration works even during static initialisation.
    static QList<SetupPageKind> registered;
    return registered;
}

} // namespace

void registerSetupPage(SetupPageKind kind)
{
    QList<SetupPageKind> &all = kinds();
    const auto same = std::find_if(all.begin(), all.end(),
                                   [&](const SetupPageKind &k) { return k.tab == kind.tab; });
    // A second registration for a tab replaces the first in place and keeps its position.
    if (same != all.end())
        *same = std::move(kind);
    else
        all.append(std::move(kind));
}

ModeLinks &modeLinks()
{
    static ModeLinks links;
    return links;
}

const QList<SetupPageKind> &setupPageKinds()
{
    return kinds();
}

const QList<SetupPage *> &registeredSetupPages()
{
    return MorvaneSetup::instance().pages();
}

qint16 checkBoxValue(const QCheckBox *box)
{
    return MorvaneSetup::checkValue(box);
}

void setCheckBoxValue(QCheckBox *box, qint16 value)
{
    MorvaneSetup::setCheckValue(box, value);
}

} // namespace config
