#pragma once

#include "platform/CallJournal.h"

#include <QLatin1String>
#include <QStringList>

namespace display::PSKDisplay {

// The display's stand-ins record their calls until its own work fills them.
inline void record(const char *procedure, const QStringList &arguments = {})
{
    platform::CallJournal::Record(QLatin1String("PSKDisplay.") + QLatin1String(procedure),
                                  arguments);
}

} // namespace display::PSKDisplay
