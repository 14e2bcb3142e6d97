#include "mainwindow/Forms.h"

#include "common/FormRegistry.h"

namespace mainwindow {

void UnloadShutdownWindows()
{
    common::FormRegistry::unloadThrough(common::UnloadRank::MorvaneInfo);
}

void ReleaseWindows()
{
    common::FormRegistry::unloadThrough(common::UnloadRank::MorvaneMain);
}

} // namespace mainwindow
