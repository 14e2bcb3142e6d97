/*
 * Keeps one observer for the whole process and hands it each announced step; with no observer set,
 * a step is dropped.
 */
#include "rtty/RttyLifecycle.h"

#include <utility>

namespace rtty {

namespace {

std::function<void(const QString &)> &observer()
{
    // Built on first use, so it is ready even for calls during static initialisation.
    static std::function<void(const QString &)> held;
    return held;
}

} // namespace

void setLifecycleObserver(std::function<void(const QString &step)> given)
{
    observer() = std::move(given);
}

void announceStep(const QString &step)
{
    if (const auto &told = observer())
        told(step);
}

void announceStep(const QString &procedure, const QString &argument)
{
    announceStep(procedure + QLatin1Char('(') + argument + QLatin1Char(')'));
}

} // namespace rtty
