#include "position/PositionModules.h"

#include "platform/CallJournal.h"
#include "position/GPSSetup.h"

namespace position {

namespace GPSModule {

void Initialize()
{
    platform::CallJournal::Record("GPSModule.Initialize", {});
    GPSSetup::instance();
}

void Terminate()
{
    platform::CallJournal::Record("GPSModule.Terminate", {});
}

void UpdateMyLocation()
{
    platform::CallJournal::Record("GPSModule.UpdateMyLocation", {});
}

} // namespace GPSModule

namespace PositionModule {

void Initialize()
{
    platform::CallJournal::Record("PositionModule.Initialize", {});
}

void Terminate()
{
    platform::CallJournal::Record("PositionModule.Terminate", {});
}

} // namespace PositionModule
} // namespace position
