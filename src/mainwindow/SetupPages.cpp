// Which folders bring a page to the configuration window: the shell knows
// them all, config none of them.
#include "config/SetupPage.h"
#include "cw/settings/CwTab.h"
#include "logging/LogTab.h"
#include "monitor/BroadbandTab.h"
#include "phone/PhoneTab.h"
#include "psk/settings/PskTab.h"
#include "rtty/settings/ModemTab.h"
#include "rtty/settings/RttyTab.h"

namespace config {

void registerSetupPages()
{
    phone::registerSetupPage();
    psk::registerSetupPage();
    monitor::registerSetupPage();
    rtty::registerRttySetupPage();
    rtty::registerModemSetupPage();
    cw::registerSetupPage();
    logging::registerSetupPage();
}

} // namespace config
