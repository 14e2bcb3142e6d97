#pragma once

#include "common/ErrorTrap.h"

#include <QLatin1String>
#include <utility>

namespace monitor {

// No exception leaves the monitor: one that escapes is reported under the
// operation's dotted name. True when the body ran to its end.
template <typename Body> bool trapped(const char *procedure, Body &&body)
{
    return common::trapErrors(QLatin1String(procedure), std::forward<Body>(body));
}

} // namespace monitor
